// Capture from a synthesized input file, paced by the manual clock: a new
// recording, a replaced range with undo and redo, an inserted take, pause
// and resume, and a capture file that reads up to its last block while the
// take is still being written.

#include <gtest/gtest.h>

#include <sndfile.h>

#include "base/NotificationCenter.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQComposition.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "support/RecordingsTestSupport.h"

namespace {

using namespace recordings_testing;

// Runs takes through the shared capture device and checks what ends up in the recording's folder.
// Each test sets the input file first, then either lets recordTake run a whole take or opens a
// session itself, moves the clock with advance and closes it with finishRecordingWithSession.
// Results are read back through the stored manifest and audio files as well as through the
// controller. The device holds one session at a time, so a test that opens one also has to finish
// it.
class Capture : public RecordingsTest {};

// Frames of a WAV file as libsndfile reports them, in seconds.
double fileSeconds(const std::filesystem::path& path) {
    // libsndfile wants the format field zero when a file is opened for reading, hence the braces.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // -1 is far from any expected length, so a file that cannot be opened fails the caller's
    // comparison.
    if (!file)
        return -1;
    sf_close(file);
    // The cast keeps the division from being done in integers: 66150 frames at 44100 are 1.5
    // seconds, not 1.
    return static_cast<double>(info.frames) / info.samplerate;
}

TEST_F(Capture, ThreeSecondsFromAnInputFileMakeOneRecordingOfThreeSeconds) {
    // The input is longer than the take, so the three seconds must come from the clock and not
    // from the input running out.
    setCaptureInput(tone(5, 440, 0.5), "input.wav");
    int changes = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        MQSavedRecordingsModel::DidChangeNotification, nullptr, nullptr,
        [&](const base::Notification&) { ++changes; });

    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    // The controller has no recording, and so no URI, before its first take.
    EXPECT_FALSE(controller->savedRecordingURI());
    ASSERT_TRUE(recordTake(controller, {0, 0}, 3.0));

    ASSERT_EQ(model()->count(), 1u);
    auto recording = model()->recordingAtIndex(0);
    EXPECT_NEAR(recording->duration(), 3.0, 0.05);
    // Only a lower bound: how many notifications one take posts is not fixed here.
    EXPECT_GE(changes, 1);
    ASSERT_TRUE(controller->savedRecordingURI());
    EXPECT_EQ(controller->savedRecordingURI()->absoluteString(), recording->uri());

    // Measured in the file itself, and the samples are the input's.
    auto composition = MQComposition::load(recording->folder());
    ASSERT_TRUE(composition);
    ASSERT_EQ(composition->fragments().size(), 1u);
    EXPECT_NEAR(fileSeconds(recording->folder() / composition->fragments()[0].fileName), 3.0, 0.05);
    auto stored = storedSamples(recording);
    EXPECT_LT(maxDifference(stored, tone(3, 440, 0.5)), 1e-3f);
    // A finished take must leave the device free, or the next one would be refused.
    EXPECT_EQ(MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession(), nullptr);
}

TEST_F(Capture, ReplacingARangeKeepsTheLengthAndUndoAndRedoSwapTheSamples) {
    auto original = tone(3, 440, 0.5);
    setCaptureInput(original, "first.wav");
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    ASSERT_TRUE(recordTake(controller, {0, 0}, 3.0));
    auto recording = controller->savedRecording();

    auto replacement = tone(1, 1000, 0.3);
    setCaptureInput(replacement, "second.wav");
    // One second replaced by a one-second take, so the length stays 3. The slices below, in
    // seconds, check the part before, the take itself and the part after.
    ASSERT_TRUE(recordTake(controller, {1, 2}, 1.0));
    EXPECT_NEAR(recording->duration(), 3.0, 0.001);
    auto edited = storedSamples(recording);
    EXPECT_LT(maxDifference(slice(edited, 0, 1), slice(original, 0, 1)), 1e-3f);
    EXPECT_LT(maxDifference(slice(edited, 1, 2), replacement), 1e-3f);
    EXPECT_LT(maxDifference(slice(edited, 2, 3), slice(original, 2, 3)), 1e-3f);
    // Shows that the replaced second really changed; the 1e-3 comparisons would mean little if the
    // two tones were alike.
    EXPECT_GT(maxDifference(slice(edited, 1, 2), slice(original, 1, 2)), 0.1f);

    std::shared_ptr<MQCompositionRedoItem> redo;
    // redo is examined straight after this call without turning the run loop, so the block has to
    // run before undo returns.
    controller->performCompositionUndoWithCompletionBlock(
        [&](std::shared_ptr<MQCompositionRedoItem> item, std::optional<base::Error> error) {
            EXPECT_FALSE(error);
            redo = item;
        });
    ASSERT_TRUE(redo);
    auto undone = storedSamples(recording);
    // Undo must bring back the exact frame count, with no tolerance, as well as the samples.
    EXPECT_EQ(undone.size(), original.size());
    EXPECT_LT(maxDifference(undone, original), 1e-3f);
    EXPECT_NEAR(recording->duration(), 3.0, 0.001);

    std::optional<base::Error> redoError;
    // Redo takes the item that undo handed out. An empty redoError would also be seen if the block
    // never ran, so the samples are compared afterwards.
    controller->performCompositionRedoWithRedoItem(
        redo, [&](std::optional<base::Error> e) { redoError = e; });
    EXPECT_FALSE(redoError);
    EXPECT_LT(maxDifference(slice(storedSamples(recording), 1, 2), replacement), 1e-3f);

    // A controller made later reads the same stored composition.
    auto reopened =
        MQSavedRecordingCompositionController::compositionControllerForExistingSavedRecordingURI(
            recording->URIRepresentation());
    ASSERT_TRUE(reopened->composition());
    // The fragments themselves are compared, so both controllers must name the same files and
    // frames and not merely sound alike.
    EXPECT_EQ(reopened->composition()->fragments(), controller->composition()->fragments());
}

TEST_F(Capture, ATakeAtThePlayheadIsInsertedAndUndoTakesItOut) {
    auto original = tone(2, 440, 0.5);
    setCaptureInput(original, "first.wav");
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    ASSERT_TRUE(recordTake(controller, {0, 0}, 2.0));
    auto recording = controller->savedRecording();

    auto take = tone(1, 900, 0.25);
    setCaptureInput(take, "overdub.wav");
    // An empty range removes nothing: the one-second take goes in at 1 and the length grows from 2
    // to 3.
    ASSERT_TRUE(recordTake(controller, {1, 1}, 1.0));
    EXPECT_NEAR(recording->duration(), 3.0, 0.001);
    auto samples = storedSamples(recording);
    EXPECT_LT(maxDifference(slice(samples, 1, 2), take), 1e-3f);
    // The original's last second is pushed back by the length of the take, not overwritten.
    EXPECT_LT(maxDifference(slice(samples, 2, 3), slice(original, 1, 2)), 1e-3f);

    // Undo works without a completion block, and canRedo still reports the step although nobody
    // collected the redo item.
    controller->performCompositionUndoWithCompletionBlock(nullptr);
    EXPECT_NEAR(recording->duration(), 2.0, 0.001);
    EXPECT_TRUE(controller->canRedo());
}

TEST_F(Capture, PauseAndResumeChangeTheStateAndPausedTimeIsNotRecorded) {
    setCaptureInput(tone(5, 440, 0.5), "input.wav");
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    auto device = MQCaptureInputDevice::sharedCaptureDevice();
    std::shared_ptr<MQCaptureSession> session;
    int deviceChanges = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        MQCaptureInputDevice::CaptureSessionDidChangeNotification, nullptr, nullptr,
        [&](const base::Notification&) { ++deviceChanges; });
    controller->beginRecordingWithInputDevice(
        device, {0, 0}, true, false,
        [&](const std::shared_ptr<MQCaptureSession>& s, const std::optional<base::Error>&) {
            // The session is only handed out here, so it is kept for the test to pause, resume and
            // finish. Returning true lets the take go ahead.
            session = s;
            return true;
        },
        nullptr);
    ASSERT_TRUE(session);
    // One change for the start. The count is 2 after the finish, so pausing and resuming must not
    // post this notification.
    EXPECT_EQ(deviceChanges, 1);
    EXPECT_EQ(device->activeCaptureSession(), session);
    EXPECT_FALSE(device->canExitApplication());
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStateCapturing);
    advance(1.0);
    session->pauseCapturing();
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStatePaused);
    // The clock runs on while paused. Were these two seconds recorded, the length below would be
    // 3.5 instead of 1 + 0.5.
    advance(2.0);
    session->resumeCapturing();
    EXPECT_EQ(session->AVState().AVCaptureState(), MQAVCaptureStateCapturing);
    advance(0.5);
    // While the session is open the length may lag the clock by a little, hence 0.06; once
    // finished, the stored length must fit within 0.001.
    EXPECT_NEAR(session->captureDestinationComposedDuration(), 1.5, 0.06);
    device->finishRecordingWithSession(session);
    EXPECT_EQ(deviceChanges, 2);
    EXPECT_TRUE(device->canExitApplication());
    EXPECT_NEAR(controller->savedRecording()->duration(), 1.5, 0.001);
}

TEST_F(Capture, TheGrowingFileReadsUpToItsLastBlockWhileCaptureRuns) {
    setCaptureInput(tone(5, 440, 0.5), "input.wav");
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    auto device = MQCaptureInputDevice::sharedCaptureDevice();
    std::shared_ptr<MQCaptureSession> session;
    controller->beginRecordingWithInputDevice(
        device, {0, 0}, true, false,
        [&](const std::shared_ptr<MQCaptureSession>& s, const std::optional<base::Error>&) {
            session = s;
            return true;
        },
        nullptr);
    ASSERT_TRUE(session);
    advance(2.0);
    // As a reader after a crash would see it: the stored composition names the
    // growing file, and the file reads as far as it was written.
    auto recording = controller->savedRecording();
    ASSERT_TRUE(recording);
    auto composition = MQComposition::load(recording->folder());
    ASSERT_TRUE(composition);
    // Measured twice, through the manifest and by libsndfile from the file alone, so both must
    // keep up while the take is being written. The tolerance leaves room for audio not yet
    // written.
    EXPECT_NEAR(composition->composedDuration(), 2.0, 0.051);
    EXPECT_NEAR(fileSeconds(session->fragmentPath()), 2.0, 0.051);

    // A second take cannot begin while this one runs.
    auto other =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    std::optional<base::Error> refused;
    // A new controller does not help, because the limit lies with the shared device. The refusal
    // arrives through the same block, with no session and an error.
    other->beginRecordingWithInputDevice(
        device, {0, 0}, true, false,
        [&](const std::shared_ptr<MQCaptureSession>& s, const std::optional<base::Error>& error) {
            EXPECT_EQ(s, nullptr);
            refused = error;
            return false;
        },
        nullptr);
    // Also shows that the block was called, since refused would otherwise still be empty.
    EXPECT_TRUE(refused);
    device->finishRecordingWithSession(session);
}

TEST_F(Capture, AnEditOfAnExistingRecordingLeavesItUntilTheTakeIsComplete) {
    auto original = tone(2, 440, 0.5);
    setCaptureInput(original, "first.wav");
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    ASSERT_TRUE(recordTake(controller, {0, 0}, 2.0));
    auto recording = controller->savedRecording();
    // Read from disk before the edit begins, as the reference for the check in the middle of the
    // take.
    auto before = MQComposition::load(recording->folder());
    ASSERT_TRUE(before);

    setCaptureInput(tone(3, 700, 0.5), "second.wav");
    auto device = MQCaptureInputDevice::sharedCaptureDevice();
    std::shared_ptr<MQCaptureSession> session;
    // The range covers the whole recording, so if the edit were stored early none of the old audio
    // would be left to find.
    controller->beginRecordingWithInputDevice(
        device, {0, 2}, true, false,
        [&](const std::shared_ptr<MQCaptureSession>& s, const std::optional<base::Error>&) {
            session = s;
            return true;
        },
        nullptr);
    advance(1.0);
    // Mid-take the stored recording is still the old one.
    auto during = MQComposition::load(recording->folder());
    ASSERT_TRUE(during);
    EXPECT_EQ(during->fragments(), before->fragments());
    EXPECT_LT(maxDifference(storedSamples(recording), original), 1e-3f);
    // Finishing is what puts the take into the stored composition.
    device->finishRecordingWithSession(session);
    // The whole two-second range gives way to the take, however short: 2 - 2 + 1 = 1 second.
    EXPECT_NEAR(recording->duration(), 1.0, 0.001);
}

}  // namespace
