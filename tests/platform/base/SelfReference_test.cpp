/*
 * Checks two helpers for objects owned by shared pointers: one turns a plain pointer back into an
 * owning one, the other wraps a callable so that it runs only while its object lives. Counter
 * serves both, with a shared-ownership base, an interface at an offset and a stored block. The
 * tests drop owners at chosen moments and watch a weak pointer to see who still holds the object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/Make.h"
#include "base/SelfReference.h"

namespace {

class Node : public std::enable_shared_from_this<Node> {
  public:
    virtual ~Node() = default;
};

class Listener {
  public:
    virtual ~Listener() = default;
    virtual std::string name() const = 0;
};

// A second base before the interface, so the interface lives at an offset.
class Counter : public Node, public Listener {
  public:
    std::string name() const override { return "counter"; }

    // Fills tick, which needs an owner to exist already. No test calls this directly; they rely on
    // base::make to do it.
    void didCreate() {
        // The block receives its object as an argument instead of capturing a shared pointer. As
        // it is stored in that same object, an owning capture would form a cycle and keep the
        // object alive forever.
        tick = base::weakBlock(this, [](const std::shared_ptr<Counter>& self, int by) {
            self->count += by;
            return self->count;
        });
    }

    std::function<int(int)> tick;
    int count = 0;
};

TEST(SharedFrom, IsThisAsItsOwnTypeWithTheSameOwnership) {
    auto counter = base::make<Counter>();
    std::shared_ptr<Counter> self = base::sharedFrom(counter.get());
    EXPECT_EQ(self, counter);
    // Two owners, counter and self, share one count; a separate control block would leave this at
    // 1.
    EXPECT_EQ(counter.use_count(), 2);

    const Counter* constCounter = counter.get();
    std::shared_ptr<const Counter> constSelf = base::sharedFrom(constCounter);
    EXPECT_EQ(constSelf.get(), counter.get());
}

TEST(SharedFrom, ReachesAnInterfaceAtAnOffset) {
    auto counter = base::make<Counter>();
    std::shared_ptr<Listener> listener = base::sharedFrom<Listener>(counter.get());
    // The cast adjusts the address to the Listener part, so the returned pointer must be adjusted
    // in the same way.
    EXPECT_EQ(listener.get(), static_cast<Listener*>(counter.get()));
    EXPECT_EQ(listener->name(), "counter");

    std::weak_ptr<Counter> weak = counter;
    counter.reset();
    EXPECT_FALSE(weak.expired()) << "the interface pointer owns the object";
    listener.reset();
    EXPECT_TRUE(weak.expired());
}

TEST(SharedFrom, ThrowsForAnObjectNoSharedPointerOwns) {
    Counter unowned;
    EXPECT_THROW(base::sharedFrom(&unowned), std::bad_weak_ptr);
}

TEST(WeakBlock, RunsWhileTheObjectLivesAndAnswersADefaultAfter) {
    auto counter = base::make<Counter>();
    // Copied out because the member is destroyed with the object, while the copy can still be
    // called. It answers 2, then 2 + 3 = 5, and 0 as the default int once the object is gone.
    auto tick = counter->tick;
    EXPECT_EQ(tick(2), 2);
    EXPECT_EQ(tick(3), 5);

    std::weak_ptr<Counter> weak = counter;
    counter.reset();
    EXPECT_TRUE(weak.expired()) << "the block holds its object weakly";
    EXPECT_EQ(tick(4), 0);
}

TEST(WeakBlock, KeepsTheObjectForTheWholeCall) {
    // The only owning pointer sits in a shared box, so the block can release it in the middle of
    // its own call. The object then lives on through self until the call returns.
    auto owner = std::make_shared<std::shared_ptr<Counter>>(base::make<Counter>());
    std::weak_ptr<Counter> weak = *owner;
    bool aliveAfterRelease = false;
    std::function<void()> releaseThenTouch =
        base::weakBlock(weak, [owner, &weak, &aliveAfterRelease](const auto& self) {
            owner->reset();
            aliveAfterRelease = !weak.expired();
            self->count = 1;
        });
    releaseThenTouch();
    EXPECT_TRUE(aliveAfterRelease);
    EXPECT_TRUE(weak.expired()) << "released once the call ended";
}

TEST(WeakBlock, TakesASharedPointerOrAnExpiredReference) {
    auto counter = base::make<Counter>();
    int calls = 0;
    auto viaShared = base::weakBlock(counter, [&calls](const auto& self) {
        ++calls;
        return self->name();
    });
    EXPECT_EQ(viaShared(), "counter");
    const auto& constViaShared = viaShared;
    EXPECT_EQ(constViaShared(), "counter") << "callable through a const reference";

    std::function<void()> never =
        base::weakBlock(std::weak_ptr<Counter>(), [&calls](const auto&) { ++calls; });
    never();
    EXPECT_EQ(calls, 2);

    counter.reset();
    // The block was made from a shared pointer but holds it weakly. After the reset it answers an
    // empty string and calls stays at 2.
    EXPECT_EQ(viaShared(), "");
    EXPECT_EQ(calls, 2);
}

TEST(WeakBlock, FromAConstructorNeverRuns) {
    struct Early : std::enable_shared_from_this<Early> {
        Early() {
            // The weak reference is taken here, before make_shared has set the owner. It stays
            // empty, so the block does nothing even after the object is owned.
            block = base::weakBlock(this, [this](const auto&) { ran = true; });
        }
        std::function<void()> block;
        bool ran = false;
    };
    auto early = std::make_shared<Early>();
    early->block();
    EXPECT_FALSE(early->ran) << "weak_from_this() is empty until an owner exists";
}

}  // namespace
