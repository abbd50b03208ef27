// The whole app headless through the host: it launches into the recordings
// list on a phone, records from an input file when Record is tapped, and
// draws its screen; and the application object's answers (suspension while
// capturing, the shake-to-undo pause).

#include <gtest/gtest.h>

#include <algorithm>

#include "Controllers/RecorderApp.h"
#include "Controllers/RecorderAppDelegate.h"
#include "base/Bundle.h"
#include "base/Make.h"
#include "base/UserDefaults.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "support/HostRun.h"
#include "support/SonadraTestSupport.h"

namespace {

using testing_support::DumpNode;

std::vector<std::string> textsOf(const DumpNode& dump) {
    std::vector<std::string> texts;
    for (const auto& node : dump.findAll([](const DumpNode& n) { return n.text().has_value(); }))
        texts.push_back(*node.text());
    return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class SonadraApp : public ::testing::Test {
  protected:
    SonadraApp() {
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "sonadra" / "Resources");
        host.defaults = {"--device", "390x844", "--locale", "en_US"};
    }
    ~SonadraApp() override {
        unsetenv("MQTestCaptureInputFile");
        MQSavedRecordingsModel::resetSharedModels();
        base::UserDefaults::resetStandardUserDefaults();
        base::Bundle::setMainResourcePath({});
    }
    // Answers the dump at the end (absent when the run failed).
    DumpNode run(const std::string& script) {
        base::UserDefaults::resetStandardUserDefaults();
        MQSavedRecordingsModel::resetSharedModels();
        auto result = host.run([] { return base::make<RecorderAppDelegate>(); }, script,
                               {"--screenshot", host.path("shot.png").string()},
                               [] { return std::make_shared<RecorderApp>(); });
        EXPECT_EQ(result.exitCode, 0);
        return result.exitCode == 0 ? result.dump : DumpNode();
    }
    testing_support::HostRun host;
};

TEST_F(SonadraApp, LaunchesIntoTheListAndRecordsFromTheInputFile) {
    std::vector<float> input(MQSampleRate * 10, 0.2f);
    ASSERT_FALSE(MQWriteAudioFileAtomically(host.path("input.wav"), input));
    setenv("MQTestCaptureInputFile", host.path("input.wav").c_str(), 1);
    DumpNode before = run("");
    ASSERT_TRUE(before);
    EXPECT_TRUE(contains(textsOf(before), "Sonadra"));
    DumpNode record = before.byText("Record", "Button");
    ASSERT_TRUE(record);

    ASSERT_TRUE(
        run(record.tapLine() + "wait 3000\ndump " + host.path("during.json").string() + "\n"));
    auto during = textsOf(host.readDump("during.json"));
    EXPECT_TRUE(contains(during, "0:03")) << ::testing::PrintToString(during);
    EXPECT_TRUE(contains(during, "Pause"));
    // The take was finished when the run ended, and the memo is in the list on the next launch.
    DumpNode afterRun = run("");
    ASSERT_TRUE(afterRun);
    auto after = textsOf(afterRun);
    EXPECT_TRUE(contains(after, "New Recording")) << ::testing::PrintToString(after);
    EXPECT_TRUE(std::filesystem::exists(host.path("shot.png")));
}

class RecorderAppTest : public sonadra_testing::ShellTest {};

TEST_F(RecorderAppTest, ShakeToUndoPausesAndCancelResumes) {
    launch();
    EXPECT_TRUE(app->applicationSuspendWithSettings());
    app->performShortcutItem(
        ui::ShortcutItem(RecorderAppDelegate::NewRecordingShortcutType, "New"));
    settle();
    auto session = MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession();
    ASSERT_TRUE(session);
    EXPECT_FALSE(app->applicationSuspendWithSettings());

    int alert = 0, other = 0;
    app->showEditAlertViewWithUndoManager(&alert);
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStatePaused);
    app->editAlertViewDidDismiss(&other, true);  // another alert: nothing
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStatePaused);
    app->editAlertViewDidDismiss(&alert, true);  // Cancel
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStateCapturing);

    app->showEditAlertViewWithUndoManager(&alert);
    app->editAlertViewDidDismiss(&alert, false);  // Undo
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStatePaused);

    // Cancel after the recording ended resumes nothing.
    session->resumeCapturing();
    app->showEditAlertViewWithUndoManager(&alert);
    session->inputDevice()->finishRecordingWithSession(session);
    app->editAlertViewDidDismiss(&alert, true);
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStateFinished);
}

}  // namespace
