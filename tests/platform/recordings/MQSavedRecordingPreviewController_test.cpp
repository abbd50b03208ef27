// Playback paced by the manual clock: a range played from a time, the
// current time following the clock, pause, the end of the range, and the
// samples that reach the file sink.

#include <gtest/gtest.h>

#include "base/UserDefaults.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "support/RecordingsTestSupport.h"

namespace {

using namespace recordings_testing;

// Records a known tone, plays it through the shared preview controller and compares the time, the
// state and the samples written to a sink file. Playback moves only when a test advances the
// clock, so positions can be checked almost exactly. The composition controller has to be set
// before playing, and taking it away stops playback.
class Preview : public RecordingsTest {};

TEST_F(Preview, PlaysARangeFromATimeIntoTheSink) {
    auto original = tone(3, 440, 0.5);
    setCaptureInput(original, "input.wav");
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    ASSERT_TRUE(recordTake(controller, {0, 0}, 3.0));
    auto sink = dir / "played.wav";
    // The sink path is set before playback starts, so that the samples played go to this file.
    base::UserDefaults::standardUserDefaults()->setObject(base::Value(sink.string()),
                                                          "MQTestPlaybackOutputFile");

    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    preview->setCompositionController(controller);
    // The range bounds playback and the second argument is where it starts, so this begins at 1.0
    // inside 0.5 to 2.5, not at the range's start.
    preview->playWithTimeRange({0.5, 2.5}, 1.0, "previewRecording-waveform");
    EXPECT_EQ(preview->AVState().AVPreviewState(), MQAVPreviewStatePlaying);
    EXPECT_TRUE(preview->AVState().isPreviewActive());
    EXPECT_EQ(preview->playbackContextName(), "previewRecording-waveform");
    EXPECT_DOUBLE_EQ(preview->currentTime(), 1.0);
    advance(0.5);
    EXPECT_NEAR(preview->currentTime(), 1.5, 1e-6);
    preview->pause();
    EXPECT_FALSE(preview->AVState().isPreviewActive());
    // While paused the clock moves on by 1.0 but the position must stay at 1.5.
    advance(1.0);
    EXPECT_NEAR(preview->currentTime(), 1.5, 1e-6);

    // Played again from the pause, to the range's end, where it stops by itself.
    preview->playWithTimeRange({0.5, 2.5}, preview->currentTime(), "other");
    // Only 1.0 is left between 1.5 and 2.5, so advancing by 1.5 overshoots; the time must stop at
    // 2.5 and not reach 3.0.
    advance(1.5);
    EXPECT_EQ(preview->AVState().AVPreviewState(), MQAVPreviewStateNotPlaying);
    EXPECT_NEAR(preview->currentTime(), 2.5, 1e-6);
    auto played = MQReadAudioFrames(sink);
    ASSERT_TRUE(played);
    // The two plays cover 0.5 and 1.0, yet the file holds 1.0 and matches 1.5 to 2.5, so the
    // second play replaced what the first had written.
    EXPECT_NEAR(MQSecondsForFrames(static_cast<int64_t>(played->size())), 1.0, 0.001);
    EXPECT_LT(maxDifference(*played, slice(original, 1.5, 2.5)), 1e-3f);
}

TEST_F(Preview, AnEmptyRangePlaysToTheEndAndANewRecordingStopsPlayback) {
    setCaptureInput(tone(2, 440, 0.5), "input.wav");
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    ASSERT_TRUE(recordTake(controller, {0, 0}, 2.0));
    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    preview->setCompositionController(controller);
    preview->playWithTimeRange({0, 0}, 0, "other");
    // Half of the 2.0 recording has played. A range of {0, 0} taken literally would have ended at
    // once.
    advance(1.0);
    EXPECT_TRUE(preview->AVState().isPreviewActive());
    preview->setCompositionController(nullptr);
    EXPECT_FALSE(preview->AVState().isPreviewActive());
    // Without a recording nothing plays.
    preview->playWithTimeRange({0, 0}, 0, "other");
    EXPECT_FALSE(preview->AVState().isPreviewActive());
}

}  // namespace
