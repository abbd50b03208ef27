#pragma once
// Small general-purpose helpers of the calculator module: comparing and
// clamping, pairing optionals, searching, reversed views, value changes,
// indexing from the end, inserting after an index and integer sub-ranges.
// Stateless templates; nothing in the app depends on them. The text helpers
// are in StringCharacterOffsets.h, the queue helpers in QueueHelpers.h.

#include <cstdint>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "base/Assert.h"
#include "base/Collation.h"

namespace utility {

// Descending when a is greater, same when equal, ascending otherwise.
template <class T>
base::ComparisonResult compare(const T& a, const T& b) {
    if (b < a)
        return base::ComparisonResult::OrderedDescending;
    if (a == b)
        return base::ComparisonResult::OrderedSame;
    return base::ComparisonResult::OrderedAscending;
}

// The larger of minVal and the smaller of x and maxVal: minVal wins when
// the bounds cross.
template <class T>
T clamp(const T& minVal, const T& x, const T& maxVal) {
    const T& smaller = maxVal < x ? maxVal : x;
    return smaller < minVal ? minVal : smaller;
}

// Both bounds included.
template <class T>
struct ClosedRange {
    T lowerBound;
    T upperBound;
};

template <class T>
T clampValue(const T& x, const ClosedRange<T>& range) {
    return clamp(range.lowerBound, x, range.upperBound);
}

// The values together when every one is present, else none.
template <class... T>
std::optional<std::tuple<T...>> unwrap(const std::optional<T>&... values) {
    if ((values && ...))
        return std::tuple<T...>(*values...);
    return std::nullopt;
}

// The first element for which the predicate holds, or none.
template <class Sequence, class Predicate>
auto findElement(const Sequence& sequence, Predicate predicate)
    -> std::optional<std::ranges::range_value_t<const Sequence>> {
    for (const auto& element : sequence) {
        if (predicate(element))
            return element;
    }
    return std::nullopt;
}

template <class T, class Predicate>
std::optional<T> find(const std::vector<T>& array, Predicate predicate) {
    return findElement(array, predicate);
}

// The elements from last to first, read from the sequence as they are
// walked; the sequence must outlive the view.
template <class Sequence>
auto reverseSequenceLazy(Sequence& sequence) {
    return std::views::reverse(std::views::all(sequence));
}

template <class T>
struct ChangedValue {
    T fromValue;
    T toValue;
    bool operator==(const ChangedValue&) const = default;
};

// None when the values are equal, else the change from the first to the second.
template <class T>
std::optional<ChangedValue<T>> diffValues(const T& value, const T& to) {
    if (value == to)
        return std::nullopt;
    return ChangedValue<T>{value, to};
}

// The index offset places from the end (1: the last), when there is one.
// An offset below 1 is a programming error.
template <class T>
std::optional<int64_t> lastIndex(const std::vector<T>& array, int64_t offset = 1) {
    BASE_ASSERT(offset >= 1);
    auto count = static_cast<int64_t>(array.size());
    if (count < offset)
        return std::nullopt;
    return count - offset;
}

template <class T>
std::optional<T> lastElement(const std::vector<T>& array, int64_t offset = 1) {
    auto index = lastIndex(array, offset);
    if (!index)
        return std::nullopt;
    return array[static_cast<size_t>(*index)];
}

// Inserts after the element at index, or at the end when index is the count.
template <class T>
void insert(std::vector<T>& array, T element, size_t afterIndex) {
    BASE_ASSERT(afterIndex <= array.size());
    size_t at = afterIndex == array.size() ? afterIndex : afterIndex + 1;
    array.insert(array.begin() + static_cast<std::ptrdiff_t>(at), std::move(element));
}

// The elements from the lower bound up to, not including, the upper, counted
// from the start; the bounds must lie inside the collection.
template <class Collection>
Collection subsequence(const Collection& collection, size_t lower, size_t upper) {
    BASE_ASSERT(lower <= upper && upper <= static_cast<size_t>(std::size(collection)));
    auto start = std::begin(collection);
    return Collection(std::next(start, static_cast<std::ptrdiff_t>(lower)),
                      std::next(start, static_cast<std::ptrdiff_t>(upper)));
}

// What a walk over elements answers after each one.
enum class EnumerationResult { Continue, Stop };

// A value, or the text of what went wrong.
template <class T>
class Result {
  public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result error(std::string message) {
        return Result(std::in_place_index<1>, std::move(message));
    }

    bool isSuccess() const { return storage_.index() == 0; }
    // The value of a success; nullptr for an error.
    const T* value() const { return std::get_if<0>(&storage_); }
    // The text of an error; nullptr for a success.
    const std::string* errorMessage() const { return std::get_if<1>(&storage_); }

  private:
    template <size_t I, class V>
    Result(std::in_place_index_t<I> index, V&& value) : storage_(index, std::forward<V>(value)) {}

    std::variant<T, std::string> storage_;
};

}  // namespace utility
