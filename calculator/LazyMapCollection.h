#pragma once
// A collection seen through a function: its positions are the underlying
// collection's, and reading a position applies the function to the element
// there at each read, so nothing is mapped ahead or kept. Iterating yields the
// mapped elements from start to end. Holds the collection by value (wrap it
// in std::ref to share it) and the function; a value.

#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>

namespace utility {

template <class Collection, class MapFunction>
class LazyMapCollection {
  public:
    using Base = std::remove_reference_t<std::unwrap_reference_t<Collection>>;
    using Index = decltype(std::cbegin(std::declval<const Base&>()));
    using Element = std::invoke_result_t<const MapFunction&, decltype(*std::declval<Index>())>;

    LazyMapCollection(Collection collection, MapFunction map)
        : collection_(std::move(collection)), mapFunction_(std::move(map)) {}

    Index startIndex() const { return std::cbegin(base()); }
    Index endIndex() const { return std::cend(base()); }
    Index indexAfter(Index index) const { return std::next(index); }
    // The position must lie before the end.
    Element operator[](Index index) const { return mapFunction_(*index); }

    class iterator {
      public:
        using value_type = std::remove_cvref_t<Element>;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        iterator(const LazyMapCollection* owner, Index index) : owner_(owner), index_(index) {}
        Element operator*() const { return (*owner_)[index_]; }
        iterator& operator++() {
            index_ = owner_->indexAfter(index_);
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }

      private:
        const LazyMapCollection* owner_ = nullptr;
        Index index_{};
    };

    iterator begin() const { return iterator(this, startIndex()); }
    iterator end() const { return iterator(this, endIndex()); }

  private:
    const Base& base() const { return collection_; }

    Collection collection_;
    MapFunction mapFunction_;
};

}  // namespace utility
