// The whole app headless through the host: it launches into the recordings
// list on a phone, records from an input file when Record is tapped, and
// draws its screen; and the application object's answers (suspension while
// capturing, the shake-to-undo pause).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Controllers/RecorderApp.h"
#include "Controllers/RecorderAppDelegate.h"
#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/UserDefaults.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQComposition.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "support/HostRun.h"
#include "support/SonadraTestSupport.h"
#include "ui/host/Driver.h"
#include "ui/host/Host.h"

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
    DumpNode run(const std::string& script, std::vector<std::string> arguments = {}) {
        base::UserDefaults::resetStandardUserDefaults();
        MQSavedRecordingsModel::resetSharedModels();
        arguments.push_back("--screenshot");
        arguments.push_back(host.path("shot.png").string());
        auto result = host.run([] { return base::make<RecorderAppDelegate>(); }, script, arguments,
                               [] { return std::make_shared<RecorderApp>(); });
        EXPECT_EQ(result.exitCode, 0);
        return result.exitCode == 0 ? result.dump : DumpNode();
    }
    testing_support::HostRun host;
};

TEST_F(SonadraApp, RecordsThreeSecondsSavesAndUndoesAnOverdubWithControlZ) {
    std::vector<float> input(MQSampleRate * 20);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.6f * static_cast<float>(std::sin(static_cast<double>(i) * 0.01));
    ASSERT_FALSE(MQWriteAudioFileAtomically(host.path("input.wav"), input));
    setenv("MQTestCaptureInputFile", host.path("input.wav").c_str(), 1);
    DumpNode first = run("");
    ASSERT_TRUE(first);
    EXPECT_TRUE(contains(textsOf(first), "New Recording")) << "a phone opens on a new memo";
    DumpNode record = first.byAccessibilityLabel("Record");
    DumpNode done = first.byText("Done", "Button");
    ASSERT_TRUE(record && done);

    // Record, wait 3 s, Done, and Return saves under the default name.
    ASSERT_TRUE(run(record.tapLine() + "wait 3000\n" + done.tapLine() +
                    "wait 600\nkey return\nwait 600\n"));
    base::setApplicationDataDirectory(host.data());
    MQSavedRecordingsModel::resetSharedModels();
    auto model = MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
    ASSERT_EQ(model->count(), 1u);
    auto memo = model->recordingAtIndex(0);
    EXPECT_EQ(memo->title(), "New Recording");
    auto samplesOf = [&] {
        auto composition = MQComposition::load(memo->folder());
        EXPECT_TRUE(composition);
        auto samples = composition->readFrames();  // through libsndfile
        return samples ? *samples : std::vector<float>();
    };
    auto saved = samplesOf();
    // The take runs from the record tap's lift to the Done tap's lift: the
    // wait, plus the frames the host lets pass after one event and during the other.
    double hostFrames =
        (ui::host::SettleFrames + ui::host::TapFrames) * ui::host::Driver::FrameInterval;
    EXPECT_NEAR(static_cast<double>(saved.size()) / MQSampleRate, 3.0 + hostFrames, 0.05);

    // Opened again: the playhead dragged to about 1 s, a 1 s overdub, then Ctrl+Z.
    DumpNode opened = run("", {"--open-url", memo->uri()});
    ASSERT_TRUE(opened);
    DumpNode waveform = opened.byClass("MQWaveformView");
    ASSERT_TRUE(waveform);
    double y = waveform.frame().center().y;
    std::string dragLine = "drag 300 " + std::to_string(y) + " 225 " + std::to_string(y) + " 400\n";
    DumpNode overdubbed =
        run(dragLine + record.tapLine() + "wait 1000\n" + record.tapLine() + "wait 300\ndump " +
                host.path("overdub.json").string() + "\nkey ctrl+z\nwait 600\n",
            {"--open-url", memo->uri()});
    ASSERT_TRUE(overdubbed);
    MQSavedRecordingsModel::resetSharedModels();
    model = MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
    memo = model->recordingAtIndex(0);
    EXPECT_EQ(samplesOf(), saved) << "the old samples are back";
    // The same overdub without Ctrl+Z stays (the script did record).
    ASSERT_TRUE(run(dragLine + record.tapLine() + "wait 1000\n" + record.tapLine() + "wait 300\n",
                    {"--open-url", memo->uri()}));
    MQSavedRecordingsModel::resetSharedModels();
    model = MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
    memo = model->recordingAtIndex(0);
    EXPECT_NE(samplesOf(), saved);
    base::setApplicationDataDirectory({});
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
