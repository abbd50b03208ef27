// The headless app killed with SIGKILL while it records (a new recording, an
// overdub, an append), then started again on the same data directory: the
// take keeps its audio, the list shows its length, and it plays.

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQComposition.h"
#include "recordings/MQLocalizedRecordingDuration.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "support/AppChild.h"
#include "support/ChildProcess.h"
#include "support/DumpNode.h"
#include "support/HostRun.h"
#include "support/TempDir.h"

namespace {

using testing_support::DumpNode;

// Collects the .wav files at any depth below Recordings, in whatever order the directory iterator
// gives them.
std::vector<std::filesystem::path> takeFiles(const std::filesystem::path& data) {
    std::vector<std::filesystem::path> found;
    auto recordings = data / "Recordings";
    // The iterator throws on a directory that does not exist, so a missing Recordings folder
    // answers an empty list instead.
    if (!std::filesystem::exists(recordings))
        return found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(recordings))
        if (entry.path().extension() == ".wav")
            found.push_back(entry.path());
    return found;
}

class CrashRecovery : public ::testing::Test {
  protected:
    CrashRecovery() {
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "sonadra" / "Resources");
        host.defaults = {"--device", "390x844", "--locale", "en_US"};
        host.now = "2026-05-04T10:00:00Z";
        // Thirty seconds of a sine with a peak of 0.5, one float per frame.
        std::vector<float> input(MQSampleRate * 30);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 0.02));
        // The writer answers an error, so false means the file was written.
        EXPECT_FALSE(MQWriteAudioFileAtomically(host.path("input.wav"), input));
        setenv("MQTestCaptureInputFile", host.path("input.wav").c_str(), 1);
    }
    ~CrashRecovery() override {
        unsetenv("MQTestCaptureInputFile");
        // Set in the test body but cleared here, so that a failed ASSERT, which leaves the body
        // early, does not carry it into the next test. The data directory below is reset for the
        // same reason.
        unsetenv("MQTestPlaybackOutputFile");
        base::setApplicationDataDirectory({});
        MQSavedRecordingsModel::resetSharedModels();
        base::UserDefaults::resetStandardUserDefaults();
        base::Bundle::setMainResourcePath({});
    }
    // The dump is returned even after a failed exit, so callers assert on it before using its
    // nodes.
    DumpNode runApp(const std::string& script, const std::vector<std::string>& arguments = {}) {
        auto result = host.runProgram(sonadra_testing::sonadraProgram(), script, arguments);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        return result.dump;
    }
    // Runs the script in the app as a child, then kills it once the script
    // has recorded for a while (the screenshot into the FIFO says so).
    void recordAndKill(const std::string& script, const std::vector<std::string>& arguments) {
        // The wait is the last step before the ready signal, so about two seconds of capture lie
        // behind the app when the test gets to act.
        sonadra_testing::AppChild app(host, script + "wait 2000\n", arguments,
                                      {.output = testing_support::ChildOutput::Discard});
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(app.waitUntilReady()) << "the app never got to record";
        app.process().kill(SIGKILL);
        // Shows that the app died from this signal and had not already exited by itself.
        EXPECT_EQ(app.process().termSignal(), SIGKILL);
    }
    testing_support::HostRun host;
};

TEST_F(CrashRecovery, ATakeKilledMidCaptureKeepsItsLengthAndPlays) {
    DumpNode first = runApp("");
    ASSERT_TRUE(first);
    // The tap line comes from this one launch and is reused in all three cases, also where the app
    // is opened on a recording.
    DumpNode record = first.byAccessibilityLabel("Record");
    ASSERT_TRUE(record);

    struct Case {
        const char* name;
        std::string script;  // before the record tap, on the opened recording
    };
    // The order matters: the first case makes the recording, and the other two reopen it through
    // the URI that case leaves behind. The append is measured against the length from the first
    // case.
    std::vector<Case> cases = {{"new recording", ""}, {"append", ""}, {"overdub", ""}};
    std::string uri;
    double lastDuration = 0;
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::string> arguments;
        if (!uri.empty())
            arguments = {"--open-url", uri};
        // An overdub needs the playhead moved back first. An extra launch is made only to read
        // where the waveform lies, so that the drag runs along its vertical centre; the drag then
        // goes before the record tap.
        if (std::string(test.name) == "overdub") {
            DumpNode opened = runApp("", arguments);
            ASSERT_TRUE(opened);
            DumpNode waveform = opened.byClass("MQWaveformView");
            ASSERT_TRUE(waveform);
            double y = waveform.frame().center().y;
            test.script = "drag 300 " + std::to_string(y) + " 200 " + std::to_string(y) + " 400\n";
        }
        recordAndKill(test.script + record.tapLine(), arguments);

        // What the killed process left: take files with audio.
        bool someAudio = false;
        // A file whose frame count cannot be read is passed over; one file with at least one frame
        // is enough.
        for (const auto& file : takeFiles(host.data()))
            if (auto frames = MQAudioFileFrameCount(file); frames && *frames > 0)
                someAudio = true;
        ASSERT_TRUE(someAudio);

        // Relaunched: the stored length is the composition's by libsndfile.
        base::setApplicationDataDirectory(host.data());
        // The shared model is dropped after the directory changes, so the one fetched next is not
        // left over from an earlier directory.
        MQSavedRecordingsModel::resetSharedModels();
        auto model = MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
        // Append and overdub must go into the existing recording, so the count stays at one in
        // every case.
        ASSERT_EQ(model->count(), 1u);
        auto memo = model->recordingAtIndex(0);
        uri = memo->uri();
        auto composition = MQComposition::load(memo->folder());
        ASSERT_TRUE(composition);
        auto samples = composition->readFrames();
        ASSERT_TRUE(samples);
        double fileDuration = MQSecondsForFrames(static_cast<int64_t>(samples->size()));
        // The model's stored length must match the frames actually read back, not merely come
        // close to it.
        EXPECT_DOUBLE_EQ(memo->duration(), fileDuration);
        // Half a second less than the 2000 ms wait, which leaves room for audio not yet written
        // when the kill came.
        EXPECT_GT(memo->duration(), 1.5);
        if (std::string(test.name) == "append") {
            // After a first take of 2.0 s, for instance, the total must exceed 3.5 s. The overdub
            // is not held to this, since it records over audio that is already there.
            EXPECT_GT(memo->duration(), lastDuration + 1.5);
        }
        lastDuration = memo->duration();

        // The relaunched app's list shows that length.
        DumpNode relaunched = runApp("");
        ASSERT_TRUE(relaunched);
        std::string shown = MQLocalizedRecordingDuration(memo->duration());
        // The row is found by its text, formatted by the same function from the length the model
        // gave.
        EXPECT_TRUE(relaunched.byText(shown)) << "no row shows " << shown;

        // And it plays those samples.
        auto sink =
            host.path(std::string("played-") + std::to_string(&test - cases.data()) + ".wav");
        setenv("MQTestPlaybackOutputFile", sink.c_str(), 1);
        // Time stands still from here except where the loop moves it. The clock goes away at the
        // end of this pass, before the next case starts its child process.
        base::ScopedManualClock clock;
        auto controller = MQSavedRecordingCompositionController::
            compositionControllerForExistingSavedRecordingURI(memo->URIRepresentation());
        auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
        preview->setCompositionController(controller);
        preview->playWithTimeRange({0, 0}, 0, "check");
        // Playback advances in steps of 0.05 s with the run loop drained after each, and half a
        // second past the end so that the last samples get out. A 2 s recording takes about 50
        // steps.
        for (double t = 0; t < memo->duration() + 0.5; t += 0.05) {
            clock->advance(0.05);
            base::RunLoop::main().runUntilIdle();
        }
        // The preview controller is shared and outlives this pass, so it lets go of the recording
        // before the output is read and the models are reset.
        preview->setCompositionController(nullptr);
        auto played = MQReadAudioFrames(sink);
        ASSERT_TRUE(played);
        // Only the number of frames is compared, not their values.
        EXPECT_EQ(played->size(), samples->size());
        base::setApplicationDataDirectory({});
        MQSavedRecordingsModel::resetSharedModels();
    }
}

}  // namespace
