/*
 * Synthesizes audio as float samples and feeds it to capture through a WAV file named in the user
 * defaults, then compares what was recorded with what was put in. The fixture's constructor and
 * destructor reset the shared singletons on both sides of a test, so state does not pass from one
 * test to the next. A take follows a fixed order: set the input, begin with a time range, move the
 * manual clock, then finish and drain the main loop. The stored samples are read back from the
 * recording's folder, not from memory.
 */
#include "support/RecordingsTestSupport.h"

#include <sndfile.h>

#include <cmath>
#include <numbers>

#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQComposition.h"
#include "recordings/MQLayoutMetrics.h"
#include "recordings/MQSavedRecordingPreviewController.h"

namespace recordings_testing {

std::vector<float> tone(double seconds, double frequency, double amplitude) {
    // Rounded, not truncated, because a product such as 0.1 times the rate can land just under a
    // whole number and lose a sample. At a rate of 44100, half a second gives 22050 samples.
    std::vector<float> samples(static_cast<size_t>(std::llround(seconds * MQSampleRate)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * frequency * i / MQSampleRate));
    return samples;
}

void writeWAV(const std::filesystem::path& path, const std::vector<float>& samples, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    // Samples are stored as 16-bit integers, so what is read back differs slightly from the floats
    // passed in and needs a tolerance when compared.
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // A failed ASSERT returns from this function only, and the caller runs on. No handle exists
    // after a failed open, so the error text is asked for with a null one.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

float maxDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float worst = 0;
    // Samples past the shorter length are not looked at, and an empty input gives 0, so a caller
    // that cares about length must check it separately.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

std::vector<float> slice(const std::vector<float>& samples, double fromSeconds, double toSeconds) {
    auto from =
        std::min<size_t>(samples.size(), static_cast<size_t>(MQFramesForSeconds(fromSeconds)));
    auto to = std::min<size_t>(samples.size(), static_cast<size_t>(MQFramesForSeconds(toSeconds)));
    // Both ends are already clamped to the length, so a slice that runs past the end is shortened.
    // Taking the larger of the two makes a reversed range, such as 0.8 to 0.2, come out empty
    // instead of forming an invalid iterator pair.
    return std::vector<float>(samples.begin() + from, samples.begin() + std::max(from, to));
}

RecordingsTest::RecordingsTest() {
    // The data directory is set before the shared objects are reset, so whatever they load
    // afterwards comes from this test's own directory.
    base::setApplicationDataDirectory(dir / "data");
    EXPECT_FALSE(base::createDirectories(dir / "data"));
    base::UserDefaults::resetStandardUserDefaults();
    MQSavedRecordingsModel::resetSharedModels();
    MQLayoutMetrics::resetSharedMetrics();
    MQCaptureInputDevice::setInputFactory(nullptr);
    MQSavedRecordingPreviewController::sharedRecordingPreviewController()->setCompositionController(
        nullptr);
}

RecordingsTest::~RecordingsTest() {
    auto device = MQCaptureInputDevice::sharedCaptureDevice();
    // A test may end in the middle of a take. The session is finished and the loop drained while
    // the directory and the clock still exist, since members are destroyed after this body.
    if (auto session = device->activeCaptureSession())
        device->finishRecordingWithSession(session);
    MQSavedRecordingPreviewController::sharedRecordingPreviewController()->setCompositionController(
        nullptr);
    base::RunLoop::main().runUntilIdle();
    MQSavedRecordingsModel::resetSharedModels();
    base::UserDefaults::resetStandardUserDefaults();
    base::setApplicationDataDirectory({});
}

std::shared_ptr<MQSavedRecordingsModel> RecordingsTest::model() {
    return MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
}

void RecordingsTest::setCaptureInput(const std::vector<float>& samples, const std::string& name) {
    auto path = dir / name;
    writeWAV(path, samples);
    base::UserDefaults::standardUserDefaults()->setObject(base::Value(path.string()),
                                                          "MQTestCaptureInputFile");
}

void RecordingsTest::advance(double seconds) {
    // Small steps, so the loop's timers and posted blocks run as a live run would.
    const double step = 0.05;
    // Repeated subtraction of 0.05 can leave a tiny remainder, and the threshold keeps that from
    // becoming one more step. For 0.12 seconds the steps are 0.05, 0.05 and 0.02.
    while (seconds > 1e-9) {
        double now = std::min(step, seconds);
        // The clock moves before the loop runs, so timers that fall due within this step fire in
        // it and not one step late.
        clock->advance(now);
        base::RunLoop::main().runUntilIdle();
        seconds -= now;
    }
}

bool RecordingsTest::recordTake(
    const std::shared_ptr<MQSavedRecordingCompositionController>& controller,
    MQTimeRange range,
    double seconds) {
    auto device = MQCaptureInputDevice::sharedCaptureDevice();
    std::shared_ptr<MQCaptureSession> session;
    // The prepared session is handed over through the callback, which has to run before this call
    // returns. If it has not, session is still null and the take counts as failed.
    controller->beginRecordingWithInputDevice(
        device, range, true, range.isEmpty(),
        [&](const std::shared_ptr<MQCaptureSession>& prepared, const std::optional<base::Error>&) {
            session = prepared;
            return true;
        },
        nullptr);
    if (!session)
        return false;
    advance(seconds);
    bool success = false;
    device->finishRecordingWithSession(session,
                                       [&](bool ok, std::optional<base::Error>) { success = ok; });
    // The finish callback may be posted to the loop, so the loop is drained before its result is
    // returned. Without an answer, success stays false.
    base::RunLoop::main().runUntilIdle();
    return success;
}

std::vector<float> RecordingsTest::storedSamples(
    const std::shared_ptr<MQSavedRecording>& recording) {
    auto composition = MQComposition::load(recording->folder());
    EXPECT_TRUE(composition) << (composition ? "" : composition.error().localizedDescription());
    // A composition that does not load fails the test and gives no samples. One that loads but
    // cannot be read also gives an empty vector, without a failure of its own here.
    if (!composition)
        return {};
    auto samples = composition->readFrames();
    return samples ? *samples : std::vector<float>{};
}

}  // namespace recordings_testing
