#pragma once
// Walks a sequence with one element of look-ahead: the next element is
// fetched when the iterator is made and after every step, so peek() can show
// it without moving on. Over a pair of iterators (begin, end) of any input
// sequence; the sequence must outlive the walk. A value.

#include <iterator>
#include <optional>
#include <utility>

namespace utility {

template <class Iterator, class Sentinel = Iterator>
class PeekIterator {
  public:
    using Element = std::iter_value_t<Iterator>;

    PeekIterator(Iterator iterator, Sentinel end) : iterator_(std::move(iterator)), end_(end) {
        fetch();
    }

    // The element fetched ahead, without advancing; none at the end.
    const std::optional<Element>& peek() const { return nextElement_; }
    // The element fetched ahead; the one after it is fetched in its place.
    std::optional<Element> next() {
        std::optional<Element> element = std::move(nextElement_);
        fetch();
        return element;
    }
    void advance() { next(); }
    const std::optional<Element>& advanceAndPeek() {
        advance();
        return peek();
    }

  private:
    void fetch() {
        if (iterator_ == end_) {
            nextElement_.reset();
            return;
        }
        nextElement_.emplace(*iterator_);
        ++iterator_;
    }

    Iterator iterator_;
    Sentinel end_;
    std::optional<Element> nextElement_;
};

// A PeekIterator over a whole range.
template <class Range>
auto makePeekIterator(Range& range) {
    return PeekIterator<decltype(std::begin(range)), decltype(std::end(range))>(std::begin(range),
                                                                                std::end(range));
}

}  // namespace utility
