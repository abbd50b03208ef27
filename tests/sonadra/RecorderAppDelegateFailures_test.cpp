// The shell's mended failures: the database-failure alert ends the process
// with a failure status when the app leaves the foreground under it; a
// recording still running when the background time runs out is finished and
// saved and its background task ended; the Delete confirmation deletes the
// recording it asked about even when the selection changed meanwhile.

#include <gtest/gtest.h>

#include <fstream>

#include "ViewControllers/MQEditMemoViewController.h"
#include "ViewControllers/MQHorizontalRootViewController.h"
#include "recordings/MQApplicationMain.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "support/SonadraTestSupport.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"

namespace {

using sonadra_testing::ShellTest;

// The handler is a free function that cannot reach the fixture, so the statuses are kept at
// namespace scope. They outlive a single test, and the fixture empties them before each one.
std::vector<int> exitStatuses;
void recordExit(int status) {
    exitStatuses.push_back(status);
}

class Failures : public ShellTest {
  protected:
    Failures() {
        exitStatuses.clear();
        // With the handler in place an exit request is only recorded, and the test process lives
        // on to check it.
        MQSetExitHandler(&recordExit);
    }
    // Takes the handler out again so that later tests do not write into this list.
    ~Failures() override { MQSetExitHandler(nullptr); }
};

TEST_F(Failures, LeavingUnderTheDatabaseAlertEndsWithAFailureStatus) {
    // A file where the recordings folder should be: the database cannot be made.
    std::ofstream(dir / "data" / "Recordings") << "in the way";
    // The file has to be in the way before the launch, because that is when the app tries to open
    // its recordings.
    launch();
    settle();
    auto alert = delegate->fatalErrorAlertController();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), std::optional<std::string>("Unable to Record"));
    EXPECT_EQ(alert->message(),
              std::optional<std::string>(
                  "Your recordings could not be opened. Quit the app and try again."));
    app->enterBackground();
    // One request and no more. The next line accepts any status but zero, as only the failure
    // matters and not its number.
    ASSERT_EQ(exitStatuses.size(), 1u);
    EXPECT_NE(exitStatuses[0], 0);
}

TEST_F(Failures, OKOnTheDatabaseAlertLeavesTheForegroundWithoutEnding) {
    std::ofstream(dir / "data" / "Recordings") << "in the way";
    launch();
    settle();
    auto alert = delegate->fatalErrorAlertController();
    ASSERT_TRUE(alert);
    // Gives the alert time to finish appearing before a button is chosen; the second after the
    // choice covers its dismissal and what follows.
    advance(1);
    alert->chooseAction(alert->actions().front());
    advance(1);
    // The app reaches the background here as well, but by then the alert is gone. That is what
    // separates this case from the one above, where leaving under the alert ends the process.
    EXPECT_FALSE(delegate->fatalErrorAlertController());
    EXPECT_EQ(app->applicationState(), ui::ApplicationState::Background);
    EXPECT_TRUE(exitStatuses.empty());
}

TEST_F(Failures, ARecordingOutlastingTheBackgroundTimeIsFinishedAndSaved) {
    launch();
    app->performShortcutItem(
        ui::ShortcutItem(RecorderAppDelegate::NewRecordingShortcutType, "New"));
    settle();
    auto device = MQCaptureInputDevice::sharedCaptureDevice();
    ASSERT_TRUE(device->activeCaptureSession());
    // The background task is taken while the app is still in front, so the recording is already
    // covered when the app leaves.
    EXPECT_NE(delegate->backgroundTaskIdentifier(), ui::BackgroundTaskInvalid);
    EXPECT_TRUE(delegate->doubleHeightStatusBarAssertion());
    advance(2);
    app->enterBackground();
    // One second past the allowance, so the time has surely run out. What follows must happen
    // without any action by the user.
    advance(ui::Application::BackgroundTaskAllowance + 1);
    EXPECT_FALSE(device->activeCaptureSession());
    EXPECT_EQ(delegate->backgroundTaskIdentifier(), ui::BackgroundTaskInvalid);
    // The app's own list is checked too: clearing the identifier in the delegate alone would leave
    // the task open.
    EXPECT_TRUE(app->backgroundTaskNames().empty());
    EXPECT_FALSE(delegate->isRecordingActiveOrPaused());
    EXPECT_FALSE(delegate->doubleHeightStatusBarAssertion());
    // Checked with an assertion because the next step reads the recording at index 0.
    ASSERT_EQ(model()->count(), 1u);
    // Two seconds in the foreground and the whole allowance in the background.
    EXPECT_NEAR(model()->recordingAtIndex(0)->duration(),
                2 + ui::Application::BackgroundTaskAllowance, 0.1);
}

TEST_F(Failures, DeleteConfirmationDeletesTheRecordingItAskedAbout) {
    // The second argument is the date, so the other recording is the newer one.
    auto asked = makeRecording("asked about", 10);
    auto other = makeRecording("arrived later", 20);
    launch();
    auto root = delegate->rootViewController();
    root->selectRecordingWithCompositionController(
        MQSavedRecordingCompositionController::compositionControllerForExistingSavedRecordingURI(
            asked->URIRepresentation()),
        false, nullptr);
    settle();
    auto alert = root->deleteSelectedRecordingAction();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), std::optional<std::string>(
                                    "Are you sure you want to delete \u201Casked about\u201D?"));
    // A URL arrives while the alert is up and selects another recording.
    app->openIncomingURL(other->URIRepresentation());
    settle();
    // Makes sure that the selection has really moved. If it had not, deleting the selected
    // recording and deleting the one asked about would look the same.
    ASSERT_EQ(root->selectedRecordingCompositionController()->savedRecordingURI()->absoluteString(),
              other->uri());
    advance(1);
    // Delete is the first action and Cancel the last. The alert must act on the recording it was
    // made for, so the one selected meanwhile has to survive.
    alert->chooseAction(alert->actions().front());
    advance(1);
    EXPECT_FALSE(model()->recordingWithURIRepresentation(asked->uri()));
    EXPECT_TRUE(model()->recordingWithURIRepresentation(other->uri()));
}

TEST_F(Failures, AnUntitledRecordingIsDeletedWithTheNoLabelQuestion) {
    auto untitled = makeRecording("", 10);
    launch();
    auto root = delegate->rootViewController();
    root->selectRecordingWithCompositionController(
        MQSavedRecordingCompositionController::compositionControllerForExistingSavedRecordingURI(
            untitled->URIRepresentation()),
        false, nullptr);
    settle();
    auto alert = root->deleteSelectedRecordingAction();
    ASSERT_TRUE(alert);
    // An empty title would leave a pair of empty quotation marks in the usual question, so this
    // wording leaves the title out.
    EXPECT_EQ(alert->message(),
              std::optional<std::string>("Are you sure you want to delete this recording?"));
    // Cancel deletes nothing.
    advance(1);
    alert->chooseAction(alert->actions().back());
    advance(1);
    EXPECT_TRUE(model()->recordingWithURIRepresentation(untitled->uri()));
}

}  // namespace
