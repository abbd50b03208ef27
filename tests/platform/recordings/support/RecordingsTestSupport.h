#pragma once
// A fixture for the recordings library: its own data directory (database,
// recordings, defaults), a manual clock, fresh shared models and metrics,
// and helpers that synthesize input files and record takes by moving the
// clock instead of waiting.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQTimeRange.h"
#include "support/TempDir.h"

namespace recordings_testing {

// A sine of the frequency and amplitude, `seconds` long, at MQSampleRate.
std::vector<float> tone(double seconds, double frequency, double amplitude);
// Written as a WAV file through libsndfile (any rate: the input converts).
void writeWAV(const std::filesystem::path& path,
              const std::vector<float>& samples,
              int rate = 44100);

// Largest absolute difference over the shorter of the two.
float maxDifference(const std::vector<float>& a, const std::vector<float>& b);
std::vector<float> slice(const std::vector<float>& samples, double fromSeconds, double toSeconds);

class RecordingsTest : public ::testing::Test {
  protected:
    RecordingsTest();
    ~RecordingsTest() override;

    std::shared_ptr<MQSavedRecordingsModel> model();
    // Capture reads this file from now on.
    void setCaptureInput(const std::vector<float>& samples, const std::string& name);
    // Advances the clock in steps, running the main loop's timers as they fall due.
    void advance(double seconds);
    // Records `seconds` into the range, then finishes; answers whether the take went in.
    bool recordTake(const std::shared_ptr<MQSavedRecordingCompositionController>& controller,
                    MQTimeRange range,
                    double seconds);
    // The composed samples of the recording's stored composition, read from disk.
    std::vector<float> storedSamples(const std::shared_ptr<MQSavedRecording>& recording);

    testing_support::TempDir dir;
    base::ScopedManualClock clock;
};

}  // namespace recordings_testing
