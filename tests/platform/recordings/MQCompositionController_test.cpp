// The composition side that screens read: decomposed fragments and their
// spans, placeholders that stand for a composition not loaded yet, the
// waveform of a fixed composition loaded ahead (held back, ended), the
// controller of a single composed file, and what the saved controller says
// about its history and the composition it is given; and the still waveform
// picture of a composition.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "base/OperationQueue.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQComposition.h"
#include "recordings/MQCompositionController.h"
#include "recordings/MQCompositionWaveformDataSource.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQTrimSavedRecordingOperation.h"
#include "recordings/MQUIConfiguration.h"
#include "recordings/MQWaveformSnapshotGenerator.h"
#include "support/RecordingsTestSupport.h"

namespace {

using namespace recordings_testing;

class CompositionSide : public RecordingsTest {};

// Equal to 8 bits a component.
bool sameColour(const gfx::Color& a, const gfx::Color& b) {
    return std::abs(a.redComponent() - b.redComponent()) < 0.01 &&
           std::abs(a.greenComponent() - b.greenComponent()) < 0.01 &&
           std::abs(a.blueComponent() - b.blueComponent()) < 0.01;
}

TEST_F(CompositionSide, DecomposedFragmentsAndPlaceholders) {
    ASSERT_FALSE(MQWriteAudioFileAtomically(dir / "a.wav", tone(2, 440, 0.5)));
    ASSERT_FALSE(MQWriteAudioFileAtomically(dir / "b.wav", tone(1, 880, 0.5)));
    // b runs to the end of its file; an empty fragment is left out.
    MQComposition composition(
        dir.path(),
        {{"a.wav", 0, 44100}, {"missing.wav", 0, std::nullopt}, {"b.wav", 22050, std::nullopt}},
        "x-mqstore://recordings/some");
    auto parts = composition.decomposedFragments();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].fragment.fileName, "a.wav");
    EXPECT_EQ(parts[0].timeRangeInComposition, MQTimeRangeMake(0, 1));
    EXPECT_EQ(parts[1].fragment.fileName, "b.wav");
    EXPECT_EQ(parts[1].fragment.frameCount, 22050);
    EXPECT_EQ(parts[1].timeRangeInComposition, MQTimeRangeMake(1, 1.5));

    MQPlaceholderComposition placeholder(composition);
    EXPECT_TRUE(placeholder.isPlaceholder());
    EXPECT_FALSE(composition.isPlaceholder());
    EXPECT_DOUBLE_EQ(placeholder.composedDuration(), 1.5);
    EXPECT_EQ(placeholder.savedRecordingURI(), composition.savedRecordingURI());
    EXPECT_TRUE(placeholder.decomposedFragments().empty());
    // A copy keeps what it stands for.
    MQComposition copy = placeholder;
    EXPECT_TRUE(copy.isPlaceholder());
    EXPECT_DOUBLE_EQ(copy.composedDuration(), 1.5);

    // Its waveform is as long and empty; it never loads.
    MQCompositionWaveformDataSource source(std::make_shared<MQPlaceholderComposition>(composition));
    source.beginLoading();
    EXPECT_FALSE(source.isLoaded());
    EXPECT_DOUBLE_EQ(source.duration(), 1.5);
    EXPECT_EQ(source.waveformSegments(3), (std::vector<float>{0, 0, 0}));
}

TEST_F(CompositionSide, WaveformLoadsAheadCanBeHeldAndEnded) {
    // Long enough to load on a worker.
    auto samples = tone(MQCompositionWaveformDataSource::BackgroundLoadingDuration + 2, 440, 0.5);
    for (size_t i = 0; i < 44100; ++i)
        samples[i] = 0.1f;  // a quiet first second
    ASSERT_FALSE(MQWriteAudioFileAtomically(dir / "long.wav", samples));
    auto composition = std::make_shared<MQComposition>(
        dir.path(), std::vector<MQCompositionFragment>{{"long.wav", 0, std::nullopt}});
    auto read = composition->readFrames();
    ASSERT_TRUE(read);
    auto expected = MQWaveformDataSource::peaks(*read, 12);

    // Held before it starts: nothing is read until it is let go.
    MQCompositionWaveformDataSource held(composition);
    EXPECT_FALSE(held.setPaused(true));  // nothing running yet: no need to unpause
    held.beginLoading();
    EXPECT_FALSE(held.isLoaded());
    EXPECT_EQ(held.waveformSegments(12), expected);  // a draw reads for itself meanwhile
    held.setPaused(false);
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return held.isLoaded(); }, 20));
    EXPECT_EQ(held.waveformSegments(12), expected);
    EXPECT_NEAR(held.waveformSegments(12)[0], 0.1f, 1e-3);

    EXPECT_FALSE(held.isLoading());
    EXPECT_FALSE(held.setPaused(true));  // nothing left to hold

    // Ended while held: the worker stops and nothing is kept, draws still read.
    MQCompositionWaveformDataSource ended(composition);
    ended.setPaused(true);
    ended.beginLoading();
    EXPECT_TRUE(ended.isLoading());
    ended.terminateLoadingImmediately();
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return !ended.isLoading(); }, 20));
    EXPECT_FALSE(ended.isLoaded());
    ended.setPaused(false);
    ended.beginLoading();  // once ended, for good
    EXPECT_FALSE(ended.isLoading());
    EXPECT_EQ(ended.waveformSegments(12), expected);
}

TEST_F(CompositionSide, ControllerOfAComposedFile) {
    ASSERT_FALSE(MQWriteAudioFileAtomically(dir / "memo.wav", tone(2.5, 440, 0.5)));
    auto controller =
        MQCompositionController::compositionControllerForComposedAVURL(dir / "memo.wav");
    ASSERT_TRUE(controller->composition());
    EXPECT_NEAR(controller->composition()->composedDuration(), 2.5, 1e-6);
    EXPECT_FALSE(controller->savedRecordingURI());
    bool ready = false;
    controller->prepareToBeginEditingWithReadyBlock([&](bool r) { ready = r; });
    EXPECT_TRUE(ready);
    EXPECT_TRUE(controller->isEditing());
    controller->endEditing();
    EXPECT_FALSE(controller->isEditing());
    std::optional<bool> finalized;
    controller->finalizingComposedAssetWithCompletionHandler([&](bool ok) { finalized = ok; });
    EXPECT_FALSE(finalized);  // on the main queue, later
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(finalized, true);
    // A path that is no plain file name gives no composition.
    EXPECT_FALSE(
        MQCompositionController::compositionControllerForComposedAVURL("/")->composition());
}

TEST_F(CompositionSide, SavedControllerHistoryAndGivenCompositions) {
    setCaptureInput(tone(4, 440, 0.5), "input.wav");
    auto controller =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    ASSERT_TRUE(recordTake(controller, {0, 0}, 3.0));
    EXPECT_TRUE(controller->isTopUndoableCompositionFromCapture());
    // An in-place trim goes on top.
    std::shared_ptr<MQSavedRecording> source, destination;
    controller->beginAccessSessionToTrimAsCopy(
        false,
        [&](const std::shared_ptr<MQSavedRecording>& s, const std::shared_ptr<MQSavedRecording>& d,
            std::optional<base::Error>) { source = s, destination = d; });
    ASSERT_TRUE(source && destination);
    auto operation =
        base::make<MQTrimSavedRecordingOperation>(source, destination, MQTimeRangeMake(0, 2), 0);
    auto queue = base::make<base::OperationQueue>();
    queue->addOperation(operation);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return operation->isFinished(); }, 10));
    ASSERT_TRUE(operation->success());
    controller->endTrimAccessSession();
    EXPECT_FALSE(controller->isTopUndoableCompositionFromCapture());
    std::shared_ptr<MQCompositionRedoItem> redo;
    controller->performCompositionUndoWithCompletionBlock(
        [&](std::shared_ptr<MQCompositionRedoItem> item, std::optional<base::Error>) {
            redo = item;
        });
    ASSERT_TRUE(redo);
    EXPECT_TRUE(controller->isTopUndoableCompositionFromCapture());  // the take again
    controller->performCompositionRedoWithRedoItem(redo, nullptr);
    EXPECT_FALSE(controller->isTopUndoableCompositionFromCapture());  // the trim is back on top

    // A placeholder controller shows the recording but is not ready to edit.
    auto placeholder = MQSavedRecordingCompositionController::compositionControllerWithComposition(
        std::make_shared<MQPlaceholderComposition>(*controller->composition()));
    EXPECT_EQ(placeholder->savedRecordingURI(), controller->savedRecordingURI());
    EXPECT_NEAR(placeholder->composition()->composedDuration(), 2.0, 0.06);
    std::optional<bool> ready;
    placeholder->prepareToBeginEditingWithReadyBlock([&](bool r) { ready = r; });
    EXPECT_EQ(ready, false);
    controller->prepareToBeginEditingWithReadyBlock([&](bool r) { ready = r; });
    EXPECT_EQ(ready, true);

    // Given another recording's composition, the controller edits that one, afresh.
    auto other =
        MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
    ASSERT_TRUE(recordTake(other, {0, 0}, 1.0));
    auto loaded = MQComposition::compositionLoadedForSavedRecordingURI(
        other->savedRecordingURI()->absoluteString(), false);
    ASSERT_TRUE(loaded);
    EXPECT_NEAR(loaded->composedDuration(), 1.0, 0.06);
    controller->setComposition(loaded);
    EXPECT_EQ(controller->savedRecordingURI(), other->savedRecordingURI());
    EXPECT_FALSE(controller->canUndo());
    EXPECT_FALSE(controller->isTopUndoableCompositionFromCapture());

    // Unknown recordings load nothing; a known one without a manifest loads empty on request.
    EXPECT_FALSE(MQComposition::compositionLoadedForSavedRecordingURI(
        "x-mqstore://recordings/00000000-0000-0000-0000-000000000000", true));
    auto created = model()->createRecording("Empty", base::Date(0));
    ASSERT_TRUE(created);
    EXPECT_FALSE(MQComposition::compositionLoadedForSavedRecordingURI((*created)->uri(), false));
    auto empty = MQComposition::compositionLoadedForSavedRecordingURI((*created)->uri(), true);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->composedDuration(), 0);
    EXPECT_EQ(empty->savedRecordingURI(), (*created)->uri());
}

TEST_F(CompositionSide, SnapshotsDrawTheWholeCompositionToSize) {
    // Silent first half, loud second half.
    auto samples = tone(2, 440, 0.9);
    std::fill(samples.begin(), samples.begin() + 44100, 0.0f);
    ASSERT_FALSE(MQWriteAudioFileAtomically(dir / "half.wav", samples));
    MQComposition composition(dir.path(), {{"half.wav", 0, std::nullopt}});
    auto image = MQWaveformSnapshotGenerator::snapshotForComposition(composition, {270, 100}, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 540);
    EXPECT_EQ(image->pixelHeight(), 200);
    auto configuration = MQUIConfiguration::defaultConfiguration();
    const auto& bitmap = image->bitmap();
    // 20 points above the baseline: background on the silent side, a bar on the loud one.
    EXPECT_TRUE(sameColour(bitmap.colorAt(40, 60), configuration->waveformBackgroundColor));
    bool bar = false;
    for (int x = 300; x < 320; ++x)
        bar = bar || sameColour(bitmap.colorAt(x, 60), configuration->waveformColor);
    EXPECT_TRUE(bar);
    EXPECT_TRUE(sameColour(bitmap.colorAt(40, 100), configuration->waveformBaselineColor));
    // PNG round trip, as the panel's debugging snapshot is written.
    ASSERT_FALSE(image->writePNG((dir / "snapshot.png").string()));
    EXPECT_TRUE(gfx::Image::readPNG((dir / "snapshot.png").string()));
    EXPECT_FALSE(MQWaveformSnapshotGenerator::snapshotForComposition(composition, {0, 100}));
}

}  // namespace
