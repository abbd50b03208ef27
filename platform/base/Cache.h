#pragma once
// A thread-safe key-value cache that forgets least-recently-used entries.
// Two numbers shape it:
//   countLimit   the most entries it holds (0: no limit); storing past it
//                evicts least-recently-used entries until the count is back at
//                the limit. The limit is hard: it wins over the kept minimum.
//   keptMinimum  how many of the most recently used entries survive purge(),
//                the memory-pressure clean-up, which drops everything older.
// Storing or reading an entry makes it the most recent; contains() does not.
// Not a store: anything may vanish, so callers must be able to rebuild values.

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace base {

template <class K, class V, class Hash = std::hash<K>>
class Cache {
  public:
    explicit Cache(size_t countLimit = 0, size_t keptMinimum = 0)
        : countLimit_(countLimit), keptMinimum_(keptMinimum) {}
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    size_t countLimit() const {
        std::lock_guard lock(mutex_);
        return countLimit_;
    }
    void setCountLimit(size_t limit) {
        std::lock_guard lock(mutex_);
        countLimit_ = limit;
        trimLocked();
    }
    size_t keptMinimum() const {
        std::lock_guard lock(mutex_);
        return keptMinimum_;
    }
    void setKeptMinimum(size_t minimum) {
        std::lock_guard lock(mutex_);
        keptMinimum_ = minimum;
    }

    void setObject(const K& key, V value) {
        std::lock_guard lock(mutex_);
        if (auto it = index_.find(key); it != index_.end()) {
            it->second->second = std::move(value);
            order_.splice(order_.begin(), order_, it->second);
        } else {
            order_.emplace_front(key, std::move(value));
            index_.emplace(key, order_.begin());
        }
        trimLocked();
    }

    std::optional<V> objectForKey(const K& key) {
        std::lock_guard lock(mutex_);
        auto it = index_.find(key);
        if (it == index_.end())
            return std::nullopt;
        order_.splice(order_.begin(), order_, it->second);
        return it->second->second;
    }

    bool contains(const K& key) const {
        std::lock_guard lock(mutex_);
        return index_.count(key) != 0;
    }

    void removeObjectForKey(const K& key) {
        std::lock_guard lock(mutex_);
        if (auto it = index_.find(key); it != index_.end()) {
            order_.erase(it->second);
            index_.erase(it);
        }
    }

    void removeAllObjects() {
        std::lock_guard lock(mutex_);
        order_.clear();
        index_.clear();
    }

    // Drops all but the n most recently used entries.
    void removeAllObjectsExceptMostRecent(size_t n) {
        std::lock_guard lock(mutex_);
        dropOldestLocked(n);
    }

    // The memory-pressure clean-up: keeps only the kept minimum.
    void purge() {
        std::lock_guard lock(mutex_);
        dropOldestLocked(keptMinimum_);
    }

    size_t count() const {
        std::lock_guard lock(mutex_);
        return order_.size();
    }

  private:
    using Entry = std::pair<K, V>;

    void trimLocked() {
        if (countLimit_ > 0)
            dropOldestLocked(countLimit_);
    }

    void dropOldestLocked(size_t keep) {
        while (order_.size() > keep) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
    }

    mutable std::mutex mutex_;
    size_t countLimit_;
    size_t keptMinimum_;
    std::list<Entry> order_;  // most recent first
    std::unordered_map<K, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace base
