/*
 * Moves samples from an audio input into one fragment file and tells observers about rate, length
 * and end. start comes first: it opens the file, then the input, then the timer whose ticks call
 * captureAvailableSamples. state_ decides what each call may do, so a pause outside capturing or a
 * resume outside a pause is ignored. A failed write sets writeFailed_, which stopCapturing later
 * turns into its answer. stopCapturing closes the file but leaves state_ alone; markFinished sets
 * the final state and notifies.
 */
#include "recordings/MQCaptureSession.h"

#include <cmath>
#include <numbers>

#include "base/DispatchQueue.h"
#include "base/SelfReference.h"
#include "base/Timer.h"
#include "recordings/MQAudioOutput.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQLog.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQWaveformDataSource.h"

namespace {
constexpr const char* kLogFile = "MQCaptureSession";
}

MQCaptureSession::MQCaptureSession(std::weak_ptr<MQCaptureInputDevice> device,
                                   std::weak_ptr<MQSavedRecordingCompositionController> controller,
                                   std::unique_ptr<MQAudioInput> input,
                                   MQTimeRange insertionRange,
                                   bool isUndoable,
                                   bool isOverdub,
                                   MQComposition baseComposition,
                                   std::filesystem::path fragmentPath)
    : device_(std::move(device)),
      controller_(std::move(controller)),
      input_(std::move(input)),
      range_(insertionRange),
      undoable_(isUndoable),
      overdub_(isOverdub),
      base_(std::move(baseComposition)),
      fragmentPath_(std::move(fragmentPath)) {}

// stopCapturing already drops the timer, so this matters for a session released without being
// stopped: its repeating timer must not go on firing.
MQCaptureSession::~MQCaptureSession() {
    if (timer_)
        timer_->invalidate();
}

std::optional<base::Error> MQCaptureSession::start() {
    // While preparing, captureAvailableSamples returns without reading; setRate(1) at the end of
    // start opens that gate.
    state_ = MQAVCaptureStatePreparing;
    if (auto error = writer_.open(fragmentPath_))
        return error;
    if (auto error = input_->start()) {
        // The file was created for a take that never began, so it is closed and removed. The
        // error_code overload does not throw, which leaves the input's own error as the one
        // returned.
        writer_.close();
        std::error_code ignored;
        std::filesystem::remove(fragmentPath_, ignored);
        return error;
    }
    // Scheduled only once file and input are both open, so no tick finds either missing.
    timer_ = base::Timer::scheduledTimerWithTimeInterval(
        BlockInterval, true,
        base::weakBlock(this,
                        [](const auto& self, base::Timer&) { self->captureAvailableSamples(); }),
        base::RunLoopMode::Common);
    setRate(1);
    return std::nullopt;
}

void MQCaptureSession::captureAvailableSamples() {
    if (state_ != MQAVCaptureStateCapturing && state_ != MQAVCaptureStatePaused)
        return;
    auto samples = input_->read();
    // Without new samples the length has not changed, so observers are not called.
    if (samples.empty())
        return;
    if (auto error = writer_.append(samples)) {
        MQLog(MQLogCategory::Default, MQLogLevelError, kLogFile,
              "capture stopped, cannot write: " + error->localizedDescription());
        // Set before the device is asked to finish, so that a stopCapturing call made on that path
        // skips the last read and answers false.
        writeFailed_ = true;
        if (auto device = device_.lock())
            device->finishRecordingWithSession(shared_from_this());
        return;
    }
    notifyDuration();
}

void MQCaptureSession::pauseCapturing() {
    if (state_ != MQAVCaptureStateCapturing)
        return;
    // Drained while the state is still capturing, because stopCapturing reads nothing more from a
    // paused session.
    captureAvailableSamples();
    input_->pause();
    setRate(0);
}

void MQCaptureSession::resumeCapturing() {
    if (state_ != MQAVCaptureStatePaused)
        return;
    input_->resume();
    setRate(1);
}

bool MQCaptureSession::stopCapturing() {
    if (state_ == MQAVCaptureStateCapturing || state_ == MQAVCaptureStatePaused) {
        // A paused session was drained by pauseCapturing, and after a failed write nothing more is
        // appended.
        if (!writeFailed_ && state_ == MQAVCaptureStateCapturing) {
            auto samples = input_->read();
            if (auto error = writer_.append(samples))
                writeFailed_ = true;
        }
    }
    if (timer_) {
        // The timer goes before the input and the writer: state_ still says capturing or paused
        // here, so a later tick would pass the check and write to a closed file.
        timer_->invalidate();
        timer_.reset();
    }
    input_->stop();
    writer_.close();
    return !writeFailed_;
}

void MQCaptureSession::markFinished(bool success) {
    // Changed before the observers run, so one that asks for AVState sees the finished state.
    state_ = MQAVCaptureStateFinished;
    for (auto& observer : observers_.allObjects())
        observer->captureSessionDidFinish(*this, success);
}

bool MQCaptureSession::canResumeCapturingAtCompositionDestinationTime(double time) const {
    if (state_ != MQAVCaptureStatePaused)
        return false;
    // With a range beginning at 10 s and 2.5 s captured, the take ends at 12.5 s: 12.505 is
    // accepted, 12.52 is not.
    return std::abs(time - (range_.begin + capturedDuration())) < 0.01;
}

MQAVState MQCaptureSession::AVState() const {
    MQAVState state;
    state.captureState = state_;
    return state;
}

void MQCaptureSession::addCaptureSessionObserver(
    const std::shared_ptr<MQCaptureSessionObserver>& observer) {
    observers_.add(observer);
}

void MQCaptureSession::removeCaptureSessionObserver(
    const std::shared_ptr<MQCaptureSessionObserver>& observer) {
    observers_.remove(observer);
}

std::shared_ptr<MQWaveformDataSource> MQCaptureSession::captureWaveformDataSource() const {
    auto controller = controller_.lock();
    return controller ? controller->waveformDataSource() : nullptr;
}

double MQCaptureSession::capturedDuration() const {
    // Counted from frames written, not from elapsed time, so pauses add nothing.
    return MQSecondsForFrames(writer_.framesWritten());
}

double MQCaptureSession::captureDestinationComposedDuration() const {
    double base = base_.composedDuration();
    // Both ends are limited to the base length. A 60 s base with range 10 to 20 and 4 s captured
    // gives 60 - 10 + 4 = 54; a range lying wholly past the end replaces nothing and gives 64.
    double replaced = std::min(range_.end, base) - std::min(range_.begin, base);
    return std::max(0.0, base - std::max(0.0, replaced)) + capturedDuration();
}

MQCompositionFragment MQCaptureSession::capturedFragment() const {
    return {fragmentPath_.filename().string(), 0, writer_.framesWritten()};
}

void MQCaptureSession::setRate(float rate) {
    state_ = rate > 0 ? MQAVCaptureStateCapturing : MQAVCaptureStatePaused;
    // Requires a shared_ptr to own the session already; otherwise shared_from_this throws, so
    // start, pause and resume cannot run from a constructor.
    auto self = shared_from_this();
    for (auto& observer : observers_.allObjects())
        observer->captureSessionRateDidChange(*self, rate);
}

void MQCaptureSession::notifyDuration() {
    double duration = captureDestinationComposedDuration();
    for (auto& observer : observers_.allObjects())
        observer->captureSessionDestinationFragmentDurationDidChange(*this, duration);
}

namespace {

int64_t endSoundCount = 0;

// Two short falling tones, faded in and out.
std::vector<float> endChime() {
    const int64_t total = MQFramesForSeconds(MQCaptureSession::CaptureEndSoundEffectDuration);
    std::vector<float> samples(static_cast<size_t>(total));
    for (int64_t i = 0; i < total; ++i) {
        double t = MQSecondsForFrames(i);
        double frequency = i < total / 2 ? 880 : 660;
        // Time within the current tone: at 0.125 s it starts again from zero, just as the
        // frequency drops from 880 to 660.
        double local = std::fmod(t, MQCaptureSession::CaptureEndSoundEffectDuration / 2);
        // Half a sine wave per tone, zero at both ends and full in the middle, so the change of
        // frequency falls where the sound is silent and does not click.
        double envelope = std::sin(std::numbers::pi * local /
                                   (MQCaptureSession::CaptureEndSoundEffectDuration / 2));
        samples[static_cast<size_t>(i)] =
            static_cast<float>(0.3 * envelope * std::sin(2 * std::numbers::pi * frequency * t));
    }
    return samples;
}

}  // namespace

void MQCaptureSession::playCaptureDidFinishSoundEffectWithCompletionBlock(
    std::function<void()> completion) {
    // Shared by all sessions and counted per call, whether or not a completion was given.
    ++endSoundCount;
    std::shared_ptr<MQAudioOutput> output = MQAudioOutput::makeForSoundEffects();
    output->write(endChime());
    // The output lives until the chime is over.
    base::DispatchQueue::main()->asyncAfter(CaptureEndSoundEffectDuration, [output, completion] {
        if (completion)
            completion();
    });
}

int64_t MQCaptureSession::captureEndSoundEffectCount() {
    return endSoundCount;
}
