#pragma once
// References an object hands out to itself: sharedFrom(this) is
// shared_from_this() typed as the caller's own class, and weakBlock() wraps a
// block so that it holds its object weakly and runs only while it lives.
// Both keep the object's ownership; neither casts down a hierarchy.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace base {

// `self` (usually `this`) as a shared_ptr of its own type, or of `Target` when
// `Self` converts to it (an interface the class implements). Same ownership as
// shared_from_this(), so it throws std::bad_weak_ptr when no shared_ptr owns
// `self` yet (in a constructor).
template <class Target = void, class Self>
auto sharedFrom(Self* self) {
    using T = std::conditional_t<std::is_void_v<Target>, Self, Target>;
    T* target = self;
    return std::shared_ptr<T>(self->shared_from_this(), target);
}

namespace detail {

template <class Locker, class T, class Block>
class WeakBlock {
  public:
    WeakBlock(Locker locker, T* self, Block block)
        : locker_(std::move(locker)), self_(self), block_(std::move(block)) {}

    template <class... Args>
    auto operator()(Args&&... args)
        -> std::invoke_result_t<Block&, const std::shared_ptr<T>&, Args&&...> {
        return call(*this, std::forward<Args>(args)...);
    }
    template <class... Args>
    auto operator()(Args&&... args) const
        -> std::invoke_result_t<const Block&, const std::shared_ptr<T>&, Args&&...> {
        return call(*this, std::forward<Args>(args)...);
    }

  private:
    template <class Self, class... Args>
    static auto call(Self& wrapper, Args&&... args) {
        using Result =
            std::invoke_result_t<decltype((wrapper.block_)), const std::shared_ptr<T>&, Args&&...>;
        if (auto owner = wrapper.locker_.lock()) {
            const std::shared_ptr<T> self(std::move(owner), wrapper.self_);
            return std::invoke(wrapper.block_, self, std::forward<Args>(args)...);
        }
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }

    Locker locker_;
    T* self_;
    Block block_;
};

}  // namespace detail

// A block that holds `object` weakly: called after the object is gone it does
// nothing (and answers a default value when the block returns one); called
// while it lives it runs block(self, args...) with `self` a shared_ptr that
// keeps the object alive for the call.
//
//   button->setAction(base::weakBlock(this, [](const auto& self) { self->save(); }));
//
// Taking `this` works from didCreate() on, the first point where
// weak_from_this() is set.
template <class T, class Block>
auto weakBlock(T* object, Block block) {
    auto weak = object->weak_from_this();
    return detail::WeakBlock<decltype(weak), T, Block>(std::move(weak), object, std::move(block));
}

template <class T, class Block>
auto weakBlock(std::weak_ptr<T> object, Block block) {
    // Locked only to find the pointer; the block keeps the weak reference.
    T* pointer = object.lock().get();
    return detail::WeakBlock<std::weak_ptr<T>, T, Block>(std::move(object), pointer,
                                                         std::move(block));
}

template <class T, class Block>
auto weakBlock(const std::shared_ptr<T>& object, Block block) {
    return weakBlock(std::weak_ptr<T>(object), std::move(block));
}

}  // namespace base
