// The edit screen of the recorder: one frame at 390x844 scale 3 while a take
// is being captured (the waveform grows and the playhead rides it) beside
// the same screen idle, in the same run (goal: the capturing median within
// 8.3 ms); and a keep-trim of a 10-minute recording beside reading and
// writing its samples with libsndfile (goal: within twice that). The data
// directory is a temporary folder, removed at the end.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "ViewControllers/MQEditMemoViewController.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "gfx/ImageContext.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQAudioInput.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQComposition.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQTrimSavedRecordingOperation.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

namespace fs = std::filesystem;

// A data directory of the benchmark's own, gone when it ends.
struct Sandbox {
    // The new directory is set before the resets, so defaults and models created afterwards start
    // from the empty folder and not from state left by an earlier run.
    Sandbox() {
        folder = *base::createTemporaryDirectory("sonadra-bench");
        base::setApplicationDataDirectory(folder);
        base::UserDefaults::resetStandardUserDefaults();
        MQSavedRecordingsModel::resetSharedModels();
    }
    ~Sandbox() {
        // Shared models and defaults are let go while their folder still exists; the folder is
        // deleted last.
        MQSavedRecordingsModel::resetSharedModels();
        base::UserDefaults::resetStandardUserDefaults();
        base::setApplicationDataDirectory({});
        // With an error code the removal reports failure instead of throwing, which in a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

// A fast sine, about 203 samples a cycle, multiplied by a slow one that swells and fades about
// every 44,900 samples. The result stays within -0.5 and 0.5 and is identical on each call.
std::vector<float> speechLike(double seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * MQSampleRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 0.031) *
                                               std::sin(static_cast<double>(i) * 0.00007));
    return samples;
}

void BM_EditScreenFrame(benchmark::State& state, bool capturing) {
    // Declared first, so it is destroyed last, after the window and the controller that may still
    // use the folder.
    Sandbox sandbox;
    base::ScopedManualClock clock;
    // Installed before capturing starts, so the take is fed from memory and needs no microphone.
    MQCaptureInputDevice::setInputFactory(
        [] { return MQAudioInput::makeWithSamples(speechLike(600)); });
    auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
    ui::Screen::setMain(screen);
    auto window = base::make<ui::Window>(screen);
    auto edit = base::make<MQEditMemoViewController>(nullptr);
    window->setRootViewController(edit);
    window->makeKeyAndVisible();
    if (capturing) {
        edit->beginOrResumeCapturing();
        // The loop is drained twice: first for work queued by the start, then for work that became
        // due when the clock moved five seconds.
        base::RunLoop::main().runUntilIdle();
        clock->advance(5);  // a few seconds in, the waveform fills part of the view
        base::RunLoop::main().runUntilIdle();
    }
    gfx::ImageContext target(window->bounds().size, 3, true);
    // One untimed render, so first-time layout and drawing do not count in the frames below.
    window->render(target.context());
    for (auto _ : state) {
        // The clock step and the run loop are inside the timing, so the work a capture does
        // between frames is part of its frame cost.
        clock->advance(1.0 / 60);
        base::RunLoop::main().runUntilIdle();
        // The waveform is marked for redrawing in the idle case too, so the two cases differ by
        // what capturing adds and not by whether the waveform is drawn.
        edit->waveformViewController()->view()->setNeedsDisplay();
        window->render(target.context());
        benchmark::DoNotOptimize(target.bitmap().pixel(0, 0));
    }
    // A session still running is finished, and its queued work run, before the sandbox goes.
    // Without an active session the finish is skipped.
    auto device = MQCaptureInputDevice::sharedCaptureDevice();
    if (auto session = device->activeCaptureSession())
        device->finishRecordingWithSession(session);
    base::RunLoop::main().runUntilIdle();
    // The factory is shared by the whole process, so it is taken out again for whatever runs next.
    MQCaptureInputDevice::setInputFactory(nullptr);
}
// Only aggregates of the five repetitions are printed; the median among them is the figure for the
// goal.
BENCHMARK_CAPTURE(BM_EditScreenFrame, idle, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_EditScreenFrame, capturing, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A stored 10-minute recording.
std::shared_ptr<MQSavedRecording> tenMinutes(const std::shared_ptr<MQSavedRecordingsModel>& model) {
    // The audio file is written before the composition that names it, and the model is told last,
    // when both are stored. The composition is one piece covering the file from its first sample
    // to its last.
    auto recording = *model->createRecording("long", base::Date(0));
    auto samples = speechLike(600);
    (void)MQWriteAudioFileAtomically(recording->folder() / "take.wav", samples);
    (void)MQComposition(recording->folder(),
                        {{"take.wav", 0, static_cast<int64_t>(samples.size())}})
        .save();
    model->recordingCompositionDidChange(recording);
    return recording;
}

void BM_KeepTrimTenMinutes(benchmark::State& state) {
    Sandbox sandbox;
    auto model = MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
    auto recording = tenMinutes(model);
    for (auto _ : state) {
        auto operation = std::make_shared<MQTrimSavedRecordingOperation>(
            recording, recording, MQTimeRange{1, 599}, MQTrimModeKeepRange);
        // success() is read straight after start(), so this relies on the operation having
        // finished when start() returns.
        operation->start();
        if (!operation->success())
            state.SkipWithError("the trim failed");
        // Restoring the composition is kept out of the timing. Its length, 600 * MQSampleRate, has
        // to match what speechLike(600) produced in tenMinutes.
        state.PauseTiming();
        // The next round trims the full length again.
        (void)MQComposition(recording->folder(),
                            {{"take.wav", 0, static_cast<int64_t>(600 * MQSampleRate)}})
            .save();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeepTrimTenMinutes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Starts from the same recording as the trim. The output goes to copy.wav, so take.wav stays
// unchanged as input for the next round.
void BM_ReadAndWriteTenMinutes(benchmark::State& state) {
    Sandbox sandbox;
    auto model = MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
    auto recording = tenMinutes(model);
    for (auto _ : state) {
        auto samples = MQReadAudioFrames(recording->folder() / "take.wav");
        if (!samples)
            state.SkipWithError("cannot read");
        (void)MQWriteAudioFileAtomically(recording->folder() / "copy.wav", *samples);
    }
}
// Iterations and repetitions equal those of the trim, so the medians of the two can be compared
// directly.
BENCHMARK(BM_ReadAndWriteTenMinutes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
