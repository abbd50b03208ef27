// The notification manager routes each notification and response to the
// delegate of its domain, on the main queue, and otherwise answers with badge
// and sound; posting reaches the centre; the badge goes to the store.

#include <gtest/gtest.h>

#include <future>

#include "VLNotificationManager.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "health/PVHealthStore.h"
#include "support/TempDir.h"

namespace {

// A delegate whose two optional callbacks can be switched on and off while a test runs. It counts
// the calls it gets and notes whether the last presentation arrived on the main thread.
struct DomainDelegate : VLUserNotificationCenterDelegate {
    bool implementsWillPresent = true;
    bool implementsResponse = true;
    int presented = 0;
    int responses = 0;
    bool onMain = false;
    bool respondsToWillPresent() const override { return implementsWillPresent; }
    void willPresentNotification(VLUserNotificationCenter&,
                                 const VLNotification&,
                                 PresentationCompletion completion) override {
        ++presented;
        onMain = base::DispatchQueue::isMainThread();
        // Alert is not part of the manager's default answer, so the options alone reveal whether
        // the delegate or the manager replied.
        completion(VLNotificationPresentationOptionAlert);
    }
    bool respondsToDidReceiveResponse() const override { return implementsResponse; }
    void didReceiveNotificationResponse(VLUserNotificationCenter&,
                                        const VLNotificationResponse&,
                                        std::function<void()> completion) override {
        ++responses;
        completion();
    }
};

class NotificationManagerTest : public ::testing::Test {
  protected:
    // Just the user info varies between notifications, as that is where the domain is looked up.
    VLNotification notification(base::Value userInfo) {
        VLNotification n;
        n.request.identifier = "n";
        n.request.content.userInfo = std::move(userInfo);
        return n;
    }
    // Delivers through the centre, not to the manager directly, and runs the main loop until the
    // answer arrives. After 10 seconds without one it returns an empty optional, which equals none
    // of the expected options.
    std::optional<VLNotificationPresentationOptions> present(const VLNotification& n) {
        std::optional<VLNotificationPresentationOptions> answer;
        center->deliver(n, [&](VLNotificationPresentationOptions options) { answer = options; });
        base::RunLoop::main().runUntil([&] { return answer.has_value(); }, 10);
        return answer;
    }

    // Declaration order matters: the store lives inside the directory and the manager takes both
    // store and centre. Destruction runs the other way, so the directory goes last.
    testing_support::TempDir dir;
    std::shared_ptr<health::PVHealthStore> store =
        std::make_shared<health::PVHealthStore>(dir / "s");
    std::shared_ptr<VLUserNotificationCenter> center = std::make_shared<VLUserNotificationCenter>();
    std::shared_ptr<VLNotificationManager> manager =
        base::make<VLNotificationManager>(store, center);
};

TEST_F(NotificationManagerTest, NotificationsGoToTheirDomainsDelegateElseBadgeAndSound) {
    // Constructing the manager is enough to make it the centre's delegate; no separate call is
    // needed.
    EXPECT_EQ(center->delegate(), manager);
    auto delegate = std::make_shared<DomainDelegate>();
    manager->setDelegate(delegate, 5);
    const auto defaults =
        VLNotificationPresentationOptionBadge | VLNotificationPresentationOptionSound;

    // In turn: no domain, an unrelated key, the domain as text, a domain nobody registered for,
    // and the registered one. The text "5" is not converted to the number 5, so it gets the
    // default answer too.
    struct Case {
        base::Value userInfo;
        VLNotificationPresentationOptions expected;
    } cases[] = {
        {base::Value::dictionary(), defaults},
        {base::Value::dictionary({{"other", 1}}), defaults},
        {base::Value::dictionary({{health::kPVNotificationsDomainKey, "5"}}), defaults},
        {base::Value::dictionary({{health::kPVNotificationsDomainKey, 6}}), defaults},
        {base::Value::dictionary({{health::kPVNotificationsDomainKey, 5}}),
         VLNotificationPresentationOptionAlert},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userInfo.description());
        EXPECT_EQ(present(notification(c.userInfo)), c.expected);
    }
    // One call for five notifications: the four default answers were given without asking the
    // delegate.
    EXPECT_EQ(delegate->presented, 1);
    EXPECT_TRUE(delegate->onMain);

    // A delegate that does not implement the callback gets nothing.
    delegate->implementsWillPresent = false;
    // The flag changed after registration, so the manager has to ask the delegate at each delivery
    // and not remember its first answer.
    EXPECT_EQ(
        present(notification(base::Value::dictionary({{health::kPVNotificationsDomainKey, 5}}))),
        defaults);
    EXPECT_EQ(delegate->presented, 1);

    // A second delegate replaces the first; a released one is absent.
    auto replacement = std::make_shared<DomainDelegate>();
    // Domain 5 has one delegate at a time; registering again takes over the slot.
    manager->setDelegate(replacement, 5);
    present(notification(base::Value::dictionary({{health::kPVNotificationsDomainKey, 5}})));
    EXPECT_EQ(replacement->presented, 1);
    // Drops the test's own reference. The manager does not keep its delegates alive, so the domain
    // is free again and the default answer returns.
    replacement.reset();
    EXPECT_EQ(
        present(notification(base::Value::dictionary({{health::kPVNotificationsDomainKey, 5}}))),
        defaults);
}

// Uses domain 0, which has to work as an ordinary domain and not be taken for a missing one.
TEST_F(NotificationManagerTest, ResponsesArePassedOnOrCompletedAtOnce) {
    auto delegate = std::make_shared<DomainDelegate>();
    delegate->implementsResponse = false;
    manager->setDelegate(delegate, 0);
    bool completed = false;
    VLNotificationResponse response{
        notification(base::Value::dictionary({{health::kPVNotificationsDomainKey, 0}})), "open"};
    center->respond(response, [&] { completed = true; });
    // The completion has to run even though the delegate takes no responses; otherwise the sender
    // would wait for good.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return completed; }, 10));
    EXPECT_EQ(delegate->responses, 0);

    // Same delegate, same response: now it is passed on, and the completion runs through the
    // delegate.
    delegate->implementsResponse = true;
    completed = false;
    center->respond(response, [&] { completed = true; });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return completed; }, 10));
    EXPECT_EQ(delegate->responses, 1);
}

TEST_F(NotificationManagerTest, PostingAndBadgesReachTheCentreAndTheStore) {
    // Stays empty until the completion runs, which keeps "not answered yet" apart from "failed".
    std::optional<bool> posted;
    bool onMain = false;
    manager->postNotificationWithIdentifier("reminder", {"Title", "Body"}, std::nullopt,
                                            [&](bool success, std::optional<base::Error>) {
                                                posted = success;
                                                onMain = base::DispatchQueue::isMainThread();
                                            });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return posted.has_value(); }, 10));
    EXPECT_TRUE(*posted);
    EXPECT_TRUE(onMain);
    // Without a completion the request is still posted.
    manager->postNotificationWithIdentifier("second", {}, VLNotificationTrigger{60}, nullptr);
    // Two, because the first request, posted without a trigger, is still pending beside the
    // second.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return center->pendingNotificationRequests().size() == 2; }, 10));

    // Blocks this thread without running the main loop, so the completion must not depend on the
    // main queue.
    std::promise<void> set;
    // Sets domain 0 to 4 first, so the zero found later comes from the reset and not from an
    // untouched count.
    manager->setBadgeCount(4, 0, [&](bool, std::optional<base::Error>) { set.set_value(); });
    set.get_future().get();
    manager->setEmergencySOSBadgeCountToZero();
    // The reset takes no completion, so the store is polled until the zero shows up.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] {
            // A promise can be fulfilled once, hence a new one for each poll.
            std::promise<std::optional<int64_t>> count;
            store->badgeCountForDomain(0, [&](std::optional<int64_t> c,
                                              std::optional<base::Error>) { count.set_value(c); });
            // An absent count does not pass; the store has to hold an actual zero.
            return count.get_future().get() == std::optional<int64_t>(0);
        },
        10));
}

}  // namespace
