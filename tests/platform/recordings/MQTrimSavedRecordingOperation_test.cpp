// Trims on an operation queue: keeping or deleting a range in place, a trim
// into a copy that leaves the original alone, progress that ends at 1, and
// undo of an in-place trim.

#include <gtest/gtest.h>

#include "base/Make.h"
#include "base/OperationQueue.h"
#include "base/RunLoop.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQTrimSavedRecordingOperation.h"
#include "support/RecordingsTestSupport.h"

namespace {

using namespace recordings_testing;

// Trims a freshly recorded three-second tone and compares the stored samples with slices of the
// original. The helpers follow the order the code needs: record, open an access session to get
// source and destination, run the operation, then end the session. In an in-place trim the
// recording itself changes, while a copy gets its own row. The failure tests start the operation
// directly, without a queue, so its result can be read on the next line.
class Trim : public RecordingsTest {
  protected:
    // A 3 s recording of a known tone.
    std::shared_ptr<MQSavedRecordingCompositionController> makeRecording() {
        original = tone(3, 440, 0.5);
        setCaptureInput(original, "input.wav");
        auto controller =
            MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns one. The same holds for the trim helper.
        EXPECT_TRUE(recordTake(controller, {0, 0}, 3.0));
        return controller;
    }

    // Runs a trim through the access session as the edit screen does; answers the destination.
    std::shared_ptr<MQSavedRecording> trim(
        const std::shared_ptr<MQSavedRecordingCompositionController>& controller,
        bool asCopy,
        MQTimeRange range,
        int64_t mode,
        std::vector<double>* progress = nullptr) {
        std::shared_ptr<MQSavedRecording> source, destination;
        // The block must run before this call returns, since source and destination are used
        // straight after it.
        controller->beginAccessSessionToTrimAsCopy(
            asCopy,
            [&](const std::shared_ptr<MQSavedRecording>& s,
                const std::shared_ptr<MQSavedRecording>& d, std::optional<base::Error> error) {
                EXPECT_FALSE(error);
                source = s;
                destination = d;
            });
        EXPECT_TRUE(source && destination);
        // A failed EXPECT does not stop the function, so this keeps a missing source from reaching
        // the operation.
        if (!source)
            return nullptr;
        auto operation =
            base::make<MQTrimSavedRecordingOperation>(source, destination, range, mode);
        // The block must be set before the operation is queued, or early progress could be missed.
        if (progress)
            operation->setProgressUpdateBlock([progress](double f) { progress->push_back(f); });
        auto queue = base::make<base::OperationQueue>();
        queue->addOperation(operation);
        // The main loop keeps running while the queue works, so anything the operation sends to
        // the main thread can be handled, and the wait ends as soon as it finishes.
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return operation->isFinished(); }, 10));
        // Finishing can leave blocks queued on the main loop, such as late progress calls; they
        // are run before the results are read.
        base::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(operation->success());
        // Ended only after the operation has finished, because the session covers the recordings
        // it works on.
        controller->endTrimAccessSession();
        return destination;
    }

    std::vector<float> original;
};

TEST_F(Trim, KeepingOrDeletingARangeInPlace) {
    struct Case {
        const char* name;
        int64_t mode;
        double expected;
    };
    // The range 1 to 2 is the same in both cases: keeping it leaves 1.0 of the 3.0 seconds,
    // deleting it leaves 2.0.
    for (const Case& c : {Case{"keep 1-2", MQTrimModeKeepRange, 1.0},
                          Case{"delete 1-2", MQTrimModeDeleteRange, 2.0}}) {
        SCOPED_TRACE(c.name);
        // Each case records again, since the trim before it changed its recording in place.
        auto controller = makeRecording();
        auto recording = controller->savedRecording();
        trim(controller, false, {1, 2}, c.mode);
        EXPECT_NEAR(recording->duration(), c.expected, 0.001);
        auto samples = storedSamples(recording);
        EXPECT_NEAR(MQSecondsForFrames(static_cast<int64_t>(samples.size())), c.expected, 0.001);
        if (c.mode == MQTrimModeKeepRange) {
            EXPECT_LT(maxDifference(samples, slice(original, 1, 2)), 1e-3f);
        } else {
            EXPECT_LT(maxDifference(slice(samples, 0, 1), slice(original, 0, 1)), 1e-3f);
            // With 1 to 2 cut out, what follows moves up by one second, so 1 to 2 of the result
            // must be 2 to 3 of the original. This shows that the two parts were joined at the
            // right place.
            EXPECT_LT(maxDifference(slice(samples, 1, 2), slice(original, 2, 3)), 1e-3f);
        }
        // The trim is undoable like a take.
        ASSERT_TRUE(controller->canUndo());
        std::shared_ptr<MQCompositionRedoItem> redo;
        controller->performCompositionUndoWithCompletionBlock(
            [&](std::shared_ptr<MQCompositionRedoItem> item, std::optional<base::Error>) {
                redo = item;
            });
        EXPECT_NEAR(recording->duration(), 3.0, 0.001);
        // Comparing all the samples shows that undo brings back the sound itself and not just the
        // old length.
        EXPECT_LT(maxDifference(storedSamples(recording), original), 1e-3f);
    }
}

TEST_F(Trim, ATrimAsACopyLeavesTheOriginalUntouched) {
    auto controller = makeRecording();
    auto recording = controller->savedRecording();
    std::vector<double> progress;
    auto copy = trim(controller, true, {1, 2}, MQTrimModeKeepRange, &progress);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->uri(), recording->uri());
    // The original and its copy are now two separate rows.
    EXPECT_EQ(model()->count(), 2u);
    EXPECT_NEAR(copy->duration(), 1.0, 0.001);
    EXPECT_NEAR(recording->duration(), 3.0, 0.001);
    EXPECT_LT(maxDifference(storedSamples(recording), original), 1e-3f);
    // An undo may still be there from the take, so canUndo alone says nothing. The check fails
    // only when an undo exists and the composition has also become shorter, as it would after an
    // in-place trim.
    EXPECT_FALSE(controller->canUndo() && controller->composition()->composedDuration() < 2.9);
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    // Progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(Trim, AFailedTrimLeavesTheDestinationAsItWas) {
    auto controller = makeRecording();
    auto recording = controller->savedRecording();
    // Kept as the stored samples and compared exactly below, with no tolerance, because a trim
    // that did not happen must leave the sound identical.
    auto before = storedSamples(recording);
    // A mode that does not exist fails before anything is written.
    auto operation =
        base::make<MQTrimSavedRecordingOperation>(recording, recording, MQTimeRange{1, 2}, 7);
    operation->start();
    EXPECT_FALSE(operation->success());
    EXPECT_TRUE(operation->error());
    EXPECT_EQ(storedSamples(recording), before);
    // A cancelled trim does not run.
    auto cancelled = base::make<MQTrimSavedRecordingOperation>(
        recording, recording, MQTimeRange{1, 2}, MQTrimModeKeepRange);
    // Cancelled before it is started, so start has to notice this and leave without touching the
    // recording, although the mode and range are valid.
    cancelled->cancel();
    cancelled->start();
    EXPECT_FALSE(cancelled->success());
    EXPECT_EQ(storedSamples(recording), before);
}

TEST_F(Trim, ACopyWhoseTrimFailedIsNotLeftBehind) {
    auto controller = makeRecording();
    std::shared_ptr<MQSavedRecording> copy;
    controller->beginAccessSessionToTrimAsCopy(true, [&](const std::shared_ptr<MQSavedRecording>&,
                                                         const std::shared_ptr<MQSavedRecording>& d,
                                                         std::optional<base::Error>) { copy = d; });
    ASSERT_TRUE(copy);
    EXPECT_EQ(model()->count(), 2u);
    // The mode is invalid, so the trim fails after the session has already made the copy's row.
    auto failing = base::make<MQTrimSavedRecordingOperation>(controller->savedRecording(), copy,
                                                             MQTimeRange{1, 2}, 7);
    failing->start();
    EXPECT_FALSE(failing->success());
    // Ending the session is what removes the copy: the count goes from 2 back to 1 and the copy's
    // URI finds nothing, although the test still holds the object.
    controller->endTrimAccessSession();
    EXPECT_EQ(model()->count(), 1u);
    EXPECT_FALSE(model()->recordingWithURIRepresentation(copy->uri()));
}

}  // namespace
