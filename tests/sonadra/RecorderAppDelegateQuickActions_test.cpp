// The quick actions the shell publishes on entering the background and what
// performing them does: the new-recording action first, then playback items
// drawn from the three newest recordings only (a recording without a title
// uses up its place), none at all while a recording is captured; a second
// new-recording action while the first is pending is ignored.

#include <gtest/gtest.h>

#include "ViewControllers/MQEditMemoViewController.h"
#include "ViewControllers/MQHorizontalRootViewController.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "support/SonadraTestSupport.h"

namespace {

using sonadra_testing::ShellTest;

class QuickActions : public ShellTest {
  protected:
    // The new-recording item is recognised by its type and listed as +new, so these lists do not
    // depend on its wording. Playback items appear by title, in the order published.
    std::vector<std::string> publishedTitles() {
        std::vector<std::string> titles;
        for (const auto& item : app->shortcutItems())
            titles.push_back(item.type() == RecorderAppDelegate::NewRecordingShortcutType
                                 ? "+new"
                                 : item.localizedTitle());
        return titles;
    }
};

TEST_F(QuickActions, FiveRecordingsWhoseNewestIsUntitledGiveTwoPlaybackItems) {
    makeRecording("oldest", 100);
    makeRecording("second", 200);
    auto third = makeRecording("third", 300);
    makeRecording("fourth", 400);
    // The newest recording has no title. The three newest are this one, fourth and third; it uses
    // up a place but gives no item, and second does not move up to fill it.
    makeRecording("", 500);
    launch();
    app->enterBackground();
    EXPECT_EQ(publishedTitles(), (std::vector<std::string>{"+new", "fourth", "third"}));
    const auto& items = app->shortcutItems();
    // Guards the fixed indexes used below.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].localizedTitle(), "New Recording");
    ASSERT_TRUE(items[0].icon());
    EXPECT_EQ(items[0].icon()->templateImageName(),
              std::optional<std::string>("ShortcutItem-StartRecording-Kvarn"));
    EXPECT_EQ(items[2].type(), RecorderAppDelegate::PlayRecordingShortcutType);
    // The item carries the address of the recording, not just its title, because titles need not
    // be unique. The lookup gives null when the key is missing, so this is checked before use.
    const auto* uri = items[2].userInfo().find(RecorderAppDelegate::RecordingURIUserInfoKey);
    ASSERT_TRUE(uri && uri->isString());
    EXPECT_EQ(uri->asString(), third->uri());
}

TEST_F(QuickActions, UndatedRecordingsComeAfterEveryDatedOne) {
    // Made first, so its place at the end comes from the missing date and not from the order of
    // making. It is still published, since two recordings fit into three places.
    makeRecording("undated", std::nullopt);
    makeRecording("dated", 10);
    launch();
    app->enterBackground();
    EXPECT_EQ(publishedTitles(), (std::vector<std::string>{"+new", "dated", "undated"}));
}

TEST_F(QuickActions, NoneWhileTheEditScreenCaptures) {
    // A titled recording that would normally give a playback item, so an empty list can only be
    // due to the capture.
    makeRecording("memo", 10);
    launch();
    app->performShortcutItem(
        ui::ShortcutItem(RecorderAppDelegate::NewRecordingShortcutType, "New Recording"));
    settle();
    auto screen = delegate->rootViewController()->presentedEditMemoViewController();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->compositionController()->activeCaptureSession());
    app->enterBackground();
    // Not even the new-recording action is offered while a capture is under way.
    EXPECT_TRUE(app->shortcutItems().empty());
}

TEST_F(QuickActions, NewRecordingResumesAnUnsavedOneAndPlayRecordingSelectsAndPlays) {
    auto memo = makeRecording("memo", 10);
    launch();
    // A new, unsaved recording on screen: the action starts capturing there.
    delegate->rootViewController()->presentEditMemoControllerWithCompositionController(
        nullptr, false, nullptr);
    settle();
    auto screen = delegate->rootViewController()->presentedEditMemoViewController();
    ASSERT_TRUE(screen);
    // Without an address the recording on screen is still unsaved, which is the condition this
    // case is about.
    ASSERT_FALSE(screen->compositionController()->savedRecordingURI());
    app->performShortcutItem(
        ui::ShortcutItem(RecorderAppDelegate::NewRecordingShortcutType, "New Recording"));
    settle();
    // The same screen object must still be there: the action starts the capture on it and does not
    // put a second one on top.
    EXPECT_EQ(delegate->rootViewController()->presentedEditMemoViewController(), screen);
    ASSERT_TRUE(screen->compositionController()->activeCaptureSession());
    // The existing memo and the recording now being captured.
    EXPECT_EQ(model()->count(), 2u);

    // Play: selects the recording and plays it; refused while capturing.
    auto playItem = ui::ShortcutItem(
        RecorderAppDelegate::PlayRecordingShortcutType, "memo", std::nullopt, std::nullopt,
        base::Value::dictionary(
            {{RecorderAppDelegate::RecordingURIUserInfoKey, base::Value(memo->uri())}}));
    // Playing is refused during a capture, so the one started above has to be finished before the
    // play item is performed.
    auto active = MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession();
    if (active)
        active->inputDevice()->finishRecordingWithSession(active);
    settle();
    app->performShortcutItem(playItem);
    settle();
    auto shown = delegate->rootViewController()->presentedEditMemoViewController();
    ASSERT_TRUE(shown);
    // The screen now shows the memo and no longer the recording just captured, so the play action
    // has changed the selection.
    EXPECT_EQ(shown->compositionController()->savedRecordingURI()->absoluteString(), memo->uri());

    // An unknown recording is logged and changes nothing.
    model()->deleteRecording(memo);
    // The item holds only the address as text, so it can still be performed after its recording is
    // gone, just as a stale item on the home screen could.
    app->performShortcutItem(playItem);
    settle();
    // One warning in all: the earlier play of the same item found its recording and logged none.
    EXPECT_EQ(logLinesContaining(
                  "WARNING: request to handle quick action failed, unable to find recording for")
                  .size(),
              1u);
}

}  // namespace
