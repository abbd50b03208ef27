#pragma once
// A set of weakly held objects, for observer lists. Dead entries are pruned
// whenever the set is used; iteration order is insertion order but nobody
// should rely on it.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace base {

template <class T>
class WeakSet {
  public:
    void add(const std::shared_ptr<T>& object) {
        if (!object || contains(object))
            return;
        entries_.push_back(object);
    }

    void remove(const std::shared_ptr<T>& object) {
        prune();
        std::erase_if(entries_, [&](const std::weak_ptr<T>& w) { return w.lock() == object; });
    }

    bool contains(const std::shared_ptr<T>& object) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [&](const std::weak_ptr<T>& w) { return w.lock() == object; });
    }

    // The live objects, strongly held for the duration of a walk, so an observer
    // that removes itself mid-walk does not disturb it.
    std::vector<std::shared_ptr<T>> allObjects() {
        prune();
        std::vector<std::shared_ptr<T>> result;
        result.reserve(entries_.size());
        for (auto& w : entries_) {
            if (auto s = w.lock())
                result.push_back(std::move(s));
        }
        return result;
    }

    void forEach(const std::function<void(T&)>& body) {
        for (auto& object : allObjects())
            body(*object);
    }

    size_t count() {
        prune();
        return entries_.size();
    }
    bool empty() { return count() == 0; }
    void clear() { entries_.clear(); }

  private:
    void prune() {
        std::erase_if(entries_, [](const std::weak_ptr<T>& w) { return w.expired(); });
    }

    std::vector<std::weak_ptr<T>> entries_;
};

}  // namespace base
