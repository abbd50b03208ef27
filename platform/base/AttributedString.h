#pragma once
// Text with named attributes over ranges. Indexes and ranges count UTF-16
// units, as the platform's text does; the text itself goes in and out as
// UTF-8. The attributes of every character are kept as runs: maximal ranges
// with equal attributes, so run enumeration and effective ranges are exact.
//
// An attribute value is either a property-list Value (a link, a kerning
// amount, a name) or any other copyable object, such as a font or a colour
// that the drawing library attaches. Values that cannot be compared with ==
// never count as equal to another, so their runs do not merge.
//
// A value type; editing never touches copies. Ranges outside the text are a
// programming error (BASE_ASSERT).

#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Utf16.h"
#include "base/Value.h"

namespace base {

class AttributeValue {
  public:
    // Anything a Value can be made of is kept as a Value.
    AttributeValue(Value value) : object_(std::move(value)), equals_(&equalValues) {}
    template <class T>
    requires(std::is_constructible_v<Value, T> && !std::is_same_v<std::remove_cvref_t<T>, Value> &&
             !std::is_same_v<std::remove_cvref_t<T>, AttributeValue>) AttributeValue(T&& value)
        : AttributeValue(Value(std::forward<T>(value))) {}
    // Any other copyable object is kept as it is; explicit, so that only what
    // is meant to be an attribute becomes one: AttributeValue(font).
    template <class T>
    requires(
        !std::is_constructible_v<Value, T> &&
        !std::is_same_v<std::remove_cvref_t<T>, AttributeValue>) explicit AttributeValue(T&& object)
        : object_(std::forward<T>(object)), equals_(&equalObjects<std::remove_cvref_t<T>>) {}

    // The Value, when this holds one.
    const Value* value() const { return std::any_cast<Value>(&object_); }
    // The object as a T, when it is one (get<Value>() works like value()).
    template <class T>
    const T* get() const {
        return std::any_cast<T>(&object_);
    }
    const std::type_info& type() const { return object_.type(); }

    bool operator==(const AttributeValue& other) const {
        return object_.type() == other.object_.type() && equals_(object_, other.object_);
    }

  private:
    static bool equalValues(const std::any& a, const std::any& b) {
        return *std::any_cast<Value>(&a) == *std::any_cast<Value>(&b);
    }
    template <class T>
    static bool equalObjects(const std::any& a, const std::any& b) {
        if constexpr (std::equality_comparable<T>) {
            return *std::any_cast<T>(&a) == *std::any_cast<T>(&b);
        } else {
            return false;
        }
    }

    std::any object_;
    bool (*equals_)(const std::any&, const std::any&);
};

using Attributes = std::map<std::string, AttributeValue, std::less<>>;

class AttributedString {
  public:
    AttributedString() = default;
    explicit AttributedString(std::string_view text, Attributes attributes = {});

    std::string string() const;  // UTF-8
    const std::u16string& utf16() const { return text_; }
    int64_t length() const { return static_cast<int64_t>(text_.size()); }

    // --- Reading -------------------------------------------------------------------
    // The attributes at index (inside the text) and, when asked, the run's range.
    const Attributes& attributesAtIndex(int64_t index, Range* effectiveRange = nullptr) const;
    // One attribute at index, or nullptr; the effective range is the longest
    // range around index where that attribute is equal (or equally absent).
    const AttributeValue* attribute(std::string_view name,
                                    int64_t index,
                                    Range* effectiveRange = nullptr) const;

    // Calls block for each run inside range (clipped to it) until it sets stop.
    void enumerateAttributes(
        Range range,
        const std::function<void(const Attributes&, Range, bool& stop)>& block) const;
    // Calls block for each stretch of range over which one attribute is equal,
    // including stretches where it is absent (nullptr).
    void enumerateAttribute(
        std::string_view name,
        Range range,
        const std::function<void(const AttributeValue*, Range, bool& stop)>& block) const;

    AttributedString attributedSubstring(Range range) const;

    // --- Editing attributes --------------------------------------------------------
    void setAttributes(const Attributes& attributes, Range range);  // replaces all
    void addAttribute(const std::string& name, AttributeValue value, Range range);
    void addAttributes(const Attributes& attributes, Range range);
    void removeAttribute(std::string_view name, Range range);

    // --- Editing text --------------------------------------------------------------
    // The new characters take the attributes of the first replaced character;
    // replacing nothing, those of the character before the range, else of the
    // one after it.
    void replaceCharacters(Range range, std::string_view text);
    // The new characters keep their own attributes.
    void replaceCharacters(Range range, const AttributedString& text);
    void insert(const AttributedString& text, int64_t index);
    void append(const AttributedString& text);
    void deleteCharacters(Range range);

    bool operator==(const AttributedString& other) const;

    // The text with its runs, for logs and test failures: "ab{bold}c{}".
    std::string description() const;

  private:
    struct Run {
        int64_t length;
        Attributes attributes;
    };

    void checkRange(Range range) const;
    size_t splitAt(int64_t index);  // the index of the run starting at index
    size_t runAt(int64_t index, int64_t* runStart) const;
    void normalize();
    void editRuns(Range range, const std::function<void(Attributes&)>& edit);
    void replace(Range range, std::u16string_view text, std::vector<Run> runs);

    std::u16string text_;
    std::vector<Run> runs_;  // cover the text exactly; no empty runs; neighbours differ
};

}  // namespace base
