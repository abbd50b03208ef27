// Captures cut short: the files a capture leaves at any moment are copied to
// another data directory, as a crash would leave them, and the model loaded
// there must keep every recorded frame and store the length the files hold.
#include <gtest/gtest.h>

#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQComposition.h"
#include "recordings/MQPendingTake.h"
#include "recordings/MQSavedRecording.h"
#include "support/RecordingsTestSupport.h"

namespace {

using namespace recordings_testing;

class CaptureRecovery : public RecordingsTest {
  protected:
    // Starts a take into the range and lets it run; the session stays open.
    std::shared_ptr<MQCaptureSession> startTake(
        const std::shared_ptr<MQSavedRecordingCompositionController>& controller,
        MQTimeRange range,
        double seconds) {
        std::shared_ptr<MQCaptureSession> session;
        controller->beginRecordingWithInputDevice(
            MQCaptureInputDevice::sharedCaptureDevice(), range, true, range.isEmpty(),
            [&](const std::shared_ptr<MQCaptureSession>& prepared,
                const std::optional<base::Error>&) {
                session = prepared;
                return true;
            },
            nullptr);
        advance(seconds);
        return session;
    }
    // The data directory as the process would leave it if killed now, loaded again.
    std::shared_ptr<MQSavedRecordingsModel> relaunchOnCopy() {
        auto copy = dir / "after-crash";
        std::filesystem::copy(dir / "data", copy, std::filesystem::copy_options::recursive);
        base::setApplicationDataDirectory(copy);
        MQSavedRecordingsModel::resetSharedModels();
        return model();
    }
};

TEST_F(CaptureRecovery, ATakeCutShortKeepsItsAudioAndTheStoredLength) {
    struct Case {
        const char* name;
        bool existing;      // a 2 s recording first
        MQTimeRange range;  // where the take goes
    };
    const Case cases[] = {
        {"new recording", false, {0, 0}},
        {"overdub", true, {0.5, 1.5}},
        {"append", true, {2, 2}},
    };
    auto input = tone(10, 440, 0.5);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto controller =
            MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
        std::vector<float> before;
        if (test.existing) {
            setCaptureInput(tone(2, 220, 0.3), "first.wav");
            ASSERT_TRUE(recordTake(controller, {0, 0}, 2.0));
            before = storedSamples(controller->savedRecording());
        }
        setCaptureInput(input, "take.wav");
        auto session = startTake(controller, test.range, 1.5);
        ASSERT_TRUE(session);
        auto takeFrames = MQAudioFileFrameCount(session->fragmentPath());
        ASSERT_TRUE(takeFrames);
        ASSERT_GT(*takeFrames, 0);
        auto uuid = controller->savedRecording()->uuid();
        EXPECT_EQ(
            base::fileExists(controller->savedRecording()->folder() / MQPendingTake::FileName),
            test.existing);

        auto relaunched = relaunchOnCopy();
        auto recording =
            relaunched->recordingWithURIRepresentation(MQSavedRecording::uriForUUID(uuid));
        ASSERT_TRUE(recording);
        auto samples = storedSamples(recording);
        auto take = MQReadAudioFrames(recording->folder() / session->fragmentPath().filename());
        ASSERT_TRUE(take);
        // What was there, less the replaced range, with every captured frame in place.
        std::vector<float> expected = before;
        auto begin = static_cast<size_t>(MQFramesForSeconds(test.range.begin));
        auto end = static_cast<size_t>(MQFramesForSeconds(test.range.end));
        if (!expected.empty()) {
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(begin),
                           expected.begin() + static_cast<std::ptrdiff_t>(end));
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(begin), take->begin(),
                            take->end());
        } else {
            expected = *take;
        }
        EXPECT_EQ(samples.size(), expected.size());
        EXPECT_LT(maxDifference(samples, expected), 1e-6f);
        EXPECT_DOUBLE_EQ(recording->duration(),
                         MQSecondsForFrames(static_cast<int64_t>(expected.size())));
        EXPECT_FALSE(base::fileExists(recording->folder() / MQPendingTake::FileName));
        // Closed for good: the manifest no longer follows the file.
        auto manifest = MQComposition::load(recording->folder());
        ASSERT_TRUE(manifest);
        for (const auto& fragment : manifest->fragments())
            EXPECT_TRUE(fragment.frameCount.has_value());
        // Loaded once more, the stored length is the same.
        MQSavedRecordingsModel::resetSharedModels();
        EXPECT_DOUBLE_EQ(
            model()->recordingWithURIRepresentation(MQSavedRecording::uriForUUID(uuid))->duration(),
            recording->duration());

        base::setApplicationDataDirectory(dir / "data");
        MQSavedRecordingsModel::resetSharedModels();
        MQCaptureInputDevice::sharedCaptureDevice()->finishRecordingWithSession(session);
        base::RunLoop::main().runUntilIdle();
        std::filesystem::remove_all(dir / "after-crash");
    }
}

TEST_F(CaptureRecovery, AFinishedTakeLeavesNoRecordAndAnUntrustedOneIsIgnored) {
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    setCaptureInput(tone(3, 220, 0.3), "first.wav");
    ASSERT_TRUE(recordTake(controller, {0, 0}, 1.0));
    ASSERT_TRUE(recordTake(controller, {1, 1}, 1.0));
    auto recording = controller->savedRecording();
    auto folder = recording->folder();
    EXPECT_FALSE(base::fileExists(folder / MQPendingTake::FileName));
    auto samples = storedSamples(recording);

    // A record whose take is empty, and one that names a file outside the folder.
    ASSERT_FALSE(MQWriteAudioFileAtomically(folder / "empty.wav", {}));
    for (const char* name : {"empty.wav", "../elsewhere.wav"}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE((MQPendingTake{name, 0, 0}.save(folder)));
        MQSavedRecordingsModel::resetSharedModels();
        auto reloaded = model()->recordingWithURIRepresentation(recording->uri());
        ASSERT_TRUE(reloaded);
        EXPECT_EQ(storedSamples(reloaded), samples);
        EXPECT_DOUBLE_EQ(reloaded->duration(), 2.0);
        EXPECT_FALSE(base::fileExists(folder / MQPendingTake::FileName));
    }
}

}  // namespace
