#pragma once
// base::make<T>(args...): the one way shared objects are created. It runs
// T::didCreate() after construction, the first point where weak_from_this() works.

#include <memory>
#include <utility>

namespace base {

template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    if constexpr (requires { object->didCreate(); }) {
        object->didCreate();
    }
    return object;
}

}  // namespace base
