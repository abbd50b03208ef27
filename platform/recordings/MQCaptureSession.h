#pragma once
// One take being captured: samples from an input (MQAudioInput) written block
// by block into a new fragment file of the recording's folder, on a timer of
// the main run loop, so base::Clock paces a headless capture. It can pause and
// resume; it ends through its input device's finishRecordingWithSession, which
// hands the take to the composition controller. Observers hear rate changes,
// the growing duration and the finish. Main queue.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "base/Error.h"
#include "base/WeakSet.h"
#include "recordings/MQAVState.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQAudioInput.h"
#include "recordings/MQCaptureSessionObserver.h"
#include "recordings/MQComposition.h"
#include "recordings/MQTimeRange.h"

namespace base {
class Timer;
}

class MQCaptureInputDevice;
class MQSavedRecordingCompositionController;
class MQWaveformDataSource;

class MQCaptureSession : public std::enable_shared_from_this<MQCaptureSession> {
  public:
    // How often the input is drained into the file.
    static constexpr double BlockInterval = 0.05;

    MQCaptureSession(std::weak_ptr<MQCaptureInputDevice> device,
                     std::weak_ptr<MQSavedRecordingCompositionController> controller,
                     std::unique_ptr<MQAudioInput> input,
                     MQTimeRange insertionRange,
                     bool isUndoable,
                     bool isOverdub,
                     MQComposition baseComposition,
                     std::filesystem::path fragmentPath);
    ~MQCaptureSession();
    MQCaptureSession(const MQCaptureSession&) = delete;
    MQCaptureSession& operator=(const MQCaptureSession&) = delete;

    void pauseCapturing();
    void resumeCapturing();
    // Paused with its end at `time` (in the recording), so resuming continues there.
    bool canResumeCapturingAtCompositionDestinationTime(double time) const;
    MQAVState AVState() const;

    void addCaptureSessionObserver(const std::shared_ptr<MQCaptureSessionObserver>& observer);
    void removeCaptureSessionObserver(const std::shared_ptr<MQCaptureSessionObserver>& observer);

    std::shared_ptr<MQCaptureInputDevice> inputDevice() const { return device_.lock(); }
    std::shared_ptr<MQSavedRecordingCompositionController> compositionController() const {
        return controller_.lock();
    }
    std::shared_ptr<MQWaveformDataSource> captureWaveformDataSource() const;

    const MQTimeRange& captureInsertionRange() const { return range_; }
    bool isUndoable() const { return undoable_; }
    bool isOverdub() const { return overdub_; }
    const MQComposition& baseComposition() const { return base_; }
    const std::filesystem::path& fragmentPath() const { return fragmentPath_; }

    // The chime when a take ends; off for a take ended to start another at once.
    void disableCaptureEndSoundEffect() { endSoundEnabled_ = false; }
    bool isCaptureEndSoundEffectEnabled() const { return endSoundEnabled_; }
    // Plays the end chime (heard only in a window); the block runs when it is over.
    static void playCaptureDidFinishSoundEffectWithCompletionBlock(
        std::function<void()> completion);
    static constexpr double CaptureEndSoundEffectDuration = 0.25;
    // How many end chimes the process has played.
    static int64_t captureEndSoundEffectCount();

    // The length the recording may reach on a store demonstration device; 0: no limit.
    double storeDemoTimeLimit() const { return storeDemoTimeLimit_; }
    void setStoreDemoTimeLimit(double seconds) { storeDemoTimeLimit_ = seconds; }

    // Seconds of the take so far.
    double capturedDuration() const;
    // The recording's length once this take is in: the base less the replaced range plus the take.
    double captureDestinationComposedDuration() const;
    // The take as a fragment of the recording (its length as written).
    MQCompositionFragment capturedFragment() const;

    // --- For the input device ---------------------------------------------------------
    [[nodiscard]] std::optional<base::Error> start();
    // Drains the input into the file; a write failure ends the session unsuccessfully.
    void captureAvailableSamples();
    // The last samples, the file closed; answers whether every block was written.
    bool stopCapturing();
    void markFinished(bool success);

  private:
    void setRate(float rate);
    void notifyDuration();

    std::weak_ptr<MQCaptureInputDevice> device_;
    std::weak_ptr<MQSavedRecordingCompositionController> controller_;
    std::unique_ptr<MQAudioInput> input_;
    MQTimeRange range_;
    bool undoable_;
    bool overdub_;
    MQComposition base_;
    std::filesystem::path fragmentPath_;
    MQAudioFileWriter writer_;
    std::shared_ptr<base::Timer> timer_;
    base::WeakSet<MQCaptureSessionObserver> observers_;
    int64_t state_ = MQAVCaptureStateIdle;
    bool writeFailed_ = false;
    double storeDemoTimeLimit_ = 0;
    bool endSoundEnabled_ = true;
};
