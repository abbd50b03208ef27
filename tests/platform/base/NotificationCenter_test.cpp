/*
 * Covers registration, matching, threading and removal in NotificationCenter. An observer gives a
 * name, an optional sender and an optional queue: without a queue it runs on the posting thread
 * before post returns, while with one the delivery may wait for that queue. Registrations last as
 * long as their token, or until removeObserver is called for the token or the observing object.
 * Tests that post from a worker have to run the main loop before a main-queue observer is called.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"

namespace {

using base::Notification;
using base::NotificationCenter;

// Limit for waiting on work from other queues. The callers check the result of runUntil, so an
// expired wait fails the test.
constexpr double kPatience = 20;
const std::string kChanged = "ThingDidChangeNotification";
const std::string kOther = "OtherNotification";

class NotificationCenterTest : public ::testing::Test {
  protected:
    // The main loop is shared by the whole process. Draining it here keeps a block queued by one
    // test from running in the next.
    void TearDown() override { base::RunLoop::main().runUntilIdle(); }
    NotificationCenter center_;
};

TEST_F(NotificationCenterTest, DeliversMatchingNamesAndSendersWithUserInfo) {
    auto sender = std::make_shared<int>(1);
    auto stranger = std::make_shared<int>(2);
    std::vector<std::string> got;
    auto byName = center_.addObserver(kChanged, nullptr, nullptr, [&](const Notification& n) {
        // The lookup gives a null pointer when the key is absent, as in the second post, which
        // carries no user info.
        const int* count = n.userInfoValue<int>("count");
        got.push_back("name:" + (count ? std::to_string(*count) : std::string("-")));
    });
    auto bySender = center_.addObserver(kChanged, sender, nullptr,
                                        [&](const Notification&) { got.push_back("sender"); });
    auto everything = center_.addObserver(
        "", nullptr, nullptr, [&](const Notification& n) { got.push_back("all:" + n.name); });

    center_.post(kChanged, sender, {{"count", 3}});
    center_.post(kChanged, stranger);
    center_.post(kOther);
    // Observers are called in the order they registered. The first post reaches all three, the one
    // from the stranger skips the sender's observer, and the other name reaches just the last.
    EXPECT_EQ(got, (std::vector<std::string>{"name:3", "sender", "all:" + kChanged, "name:-",
                                             "all:" + kChanged, "all:" + kOther}));
}

TEST_F(NotificationCenterTest, SenderIsMatchedByOwnerAndAGoneSenderMatchesNothing) {
    struct Base {
        virtual ~Base() = default;
        int b = 0;
    };
    struct Other {
        virtual ~Other() = default;
        int o = 0;
    };
    struct Derived : Base, Other {};
    auto object = std::make_shared<Derived>();
    int got = 0;
    // The two bases lie at different addresses inside the object, so comparing pointers would miss
    // the match. Both casts share ownership with the original pointer, and that is what identifies
    // the sender.
    auto token = center_.addObserver(kChanged, std::static_pointer_cast<Base>(object), nullptr,
                                     [&](const Notification&) { ++got; });
    // Posted through another base: a different address, the same object.
    center_.post(kChanged, std::static_pointer_cast<Other>(object));
    EXPECT_EQ(got, 1);
    // A new object could be placed at the freed address, so an address alone proves nothing. A
    // post without a sender must not match the expired one either.
    object.reset();
    center_.post(kChanged, std::make_shared<Derived>());
    center_.post(kChanged);
    EXPECT_EQ(got, 1);
}

TEST_F(NotificationCenterTest, ReleasingTheTokenUnregisters) {
    int got = 0;
    auto token =
        center_.addObserver(kChanged, nullptr, nullptr, [&](const Notification&) { ++got; });
    center_.post(kChanged);
    token.reset();
    center_.post(kChanged);
    EXPECT_EQ(got, 1);

    auto removed =
        center_.addObserver(kChanged, nullptr, nullptr, [&](const Notification&) { ++got; });
    // Unlike a reset, this leaves the token object in the caller's hands, but no longer valid.
    center_.removeObserver(removed);
    EXPECT_FALSE(removed->isValid());
    center_.post(kChanged);
    EXPECT_EQ(got, 1);
}

TEST_F(NotificationCenterTest, PostFromAWorkerIsDeliveredOnTheMainQueue) {
    std::atomic<bool> got{false};
    bool onMain = false;
    std::thread::id syncThread;
    auto onMainQueue = center_.addObserver(kChanged, nullptr, base::DispatchQueue::main(),
                                           [&](const Notification&) {
                                               onMain = base::RunLoop::isMainThread();
                                               got = true;
                                           });
    auto onPoster = center_.addObserver(kChanged, nullptr, nullptr, [&](const Notification&) {
        syncThread = std::this_thread::get_id();
    });
    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        center_.post(kChanged);
    });
    // Joining makes the worker's writes to workerId and syncThread visible here, so they need no
    // atomics.
    worker.join();
    // The synchronous observer already ran on the worker; the main one waits for the loop.
    EXPECT_EQ(syncThread, workerId);
    // The test itself occupies the main thread, so the queued delivery cannot have run yet.
    EXPECT_FALSE(got);
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return got.load(); }, kPatience));
    EXPECT_TRUE(onMain);

    // Posted on the main thread, a main-queue observer is called before post returns.
    got = false;
    center_.post(kChanged);
    EXPECT_TRUE(got);
}

TEST_F(NotificationCenterTest, ReleasedObserverGetsNoDeliveryStillQueued) {
    int got = 0;
    auto token = center_.addObserver(kChanged, nullptr, base::DispatchQueue::main(),
                                     [&](const Notification&) { ++got; });
    std::thread([&] { center_.post(kChanged); }).join();
    // Confirms that a delivery really is waiting. Otherwise the zero at the end could simply mean
    // that nothing had been queued.
    EXPECT_EQ(base::RunLoop::main().pendingBlockCount(), 1u);
    // Releasing the token has to stop blocks already queued, not just later posts, since their
    // handlers may refer to things that are gone.
    token.reset();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(got, 0);
}

TEST_F(NotificationCenterTest, DeliveryOnASerialQueue) {
    auto queue = base::make<base::DispatchQueue>("observer");
    // Atomic because the handler sets it on the queue while the main thread polls it.
    std::atomic<bool> onQueue{false};
    auto token = center_.addObserver(kChanged, nullptr, queue,
                                     [&](const Notification&) { onQueue = queue->isCurrent(); });
    center_.post(kChanged);
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return onQueue.load(); }, kPatience));
}

// The observer-object form, as a screen would use it.
class Screen : public std::enable_shared_from_this<Screen> {
  public:
    explicit Screen(NotificationCenter& center) : center_(center) {}
    // Registration cannot happen in the constructor, where weak_from_this is still empty. The test
    // does not call this itself, so its counts rely on base::make doing so.
    void didCreate() {
        // Capturing a strong pointer would let the center keep the screen alive, and the
        // destructor that unregisters it would not run.
        center_.addObserver(weak_from_this(), kChanged, nullptr,
                            [weak = weak_from_this()](const Notification&) {
                                if (auto self = weak.lock())
                                    ++self->changes;
                            });
        center_.addObserver(weak_from_this(), kOther, nullptr,
                            [weak = weak_from_this()](const Notification&) {
                                if (auto self = weak.lock())
                                    ++self->others;
                            });
    }
    // Passes the raw pointer because weak_from_this has already expired during destruction.
    ~Screen() { center_.removeObserver(this); }
    void stopWatchingChanges() { center_.removeObserver(this, kChanged); }

    int changes = 0;
    int others = 0;

  private:
    // Held by reference, so the center has to outlive the screen, whose destructor still uses it.
    NotificationCenter& center_;
};

TEST_F(NotificationCenterTest, ObserverObjectsCanBeRemovedByNameOrAltogether) {
    auto screen = base::make<Screen>(center_);
    center_.post(kChanged);
    center_.post(kOther);
    // Ends just the registration for kChanged: that count stays at 1, while the second kOther post
    // still raises the other count to 2.
    screen->stopWatchingChanges();
    center_.post(kChanged);
    center_.post(kOther);
    EXPECT_EQ(screen->changes, 1);
    EXPECT_EQ(screen->others, 2);
    screen.reset();
    center_.post(kOther);  // nobody left; must not touch the freed screen
}

TEST_F(NotificationCenterTest, ObserverMayRemoveItselfOrOthersDuringDelivery) {
    int first = 0, second = 0;
    // Declared before registration because the first handler captures both by reference, including
    // the token that is assigned later.
    std::shared_ptr<base::ObserverToken> a, b;
    a = center_.addObserver(kChanged, nullptr, nullptr, [&](const Notification&) {
        ++first;
        // The handler drops its own registration while running and then still uses its captures,
        // so the center has to keep it alive until it returns. The second observer loses its token
        // before its turn and must be skipped in this same post.
        a.reset();
        b.reset();
    });
    b = center_.addObserver(kChanged, nullptr, nullptr, [&](const Notification&) { ++second; });
    center_.post(kChanged);
    center_.post(kChanged);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

}  // namespace
