/*
 * Fills an empty recordings database with synthesized tones. For each one it creates the recording
 * in the model, writes a WAV file into its folder, saves a composition that refers to that file,
 * and then tells the model that the composition changed.
 */
#include "recordings/MQDebugRecordingController.h"

#include <cmath>
#include <numbers>

#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQComposition.h"
#include "recordings/MQLog.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQTestSettings.h"

std::shared_ptr<MQDebugRecordingController> MQDebugRecordingController::sharedInstance() {
    static auto controller = std::make_shared<MQDebugRecordingController>();
    return controller;
}

void MQDebugRecordingController::startCreatingDebugContentIfRequested() {
    // At most 50 are made, however many are requested.
    int64_t count = std::min<int64_t>(MQTestCreateDebugRecordingCount(), 50);
    auto model = MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
    // Existing recordings stop the whole run, so a second call after a successful one adds
    // nothing.
    if (count <= 0 || model->count() > 0 || !model->isDatabaseOpen())
        return;
    auto now = base::Clock::current().now();
    for (int64_t i = 1; i <= count; ++i) {
        // Dates run up to now: with a count of 3, the first is dated 120 seconds back and the
        // third now.
        auto created = model->createRecording(
            "Recording " + std::to_string(i),
            base::Date(now.timeIntervalSinceReferenceDate() - 60.0 * (count - i)));
        if (!created)
            return;
        // Lengths cycle from 1 to 5 seconds: i = 1 gives 2 seconds, 4 gives 5 and 5 gives 1.
        std::vector<float> samples(static_cast<size_t>(MQSampleRate * (1 + i % 5)));
        for (size_t s = 0; s < samples.size(); ++s) {
            double t = static_cast<double>(s) / MQSampleRate;
            // The envelope swings between 0 and 1, 1.5 times a second, so the level peaks at 0.4.
            double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 1.5 * t);
            samples[s] = static_cast<float>(0.4 * envelope *
                                            std::sin(2 * std::numbers::pi * (220.0 + 40 * i) * t));
        }
        auto folder = (*created)->folder();
        if (MQWriteAudioFileAtomically(folder / "take-debug.wav", samples))
            continue;
        if (auto error =
                MQComposition(folder, {{"take-debug.wav", 0, static_cast<int64_t>(samples.size())}})
                    .save()) {
            MQLog(MQLogCategory::Default, MQLogLevelWarning, "MQDebugRecordingController",
                  "cannot save a debug recording: " + error->localizedDescription());
        }
        model->recordingCompositionDidChange(*created);
    }
}
