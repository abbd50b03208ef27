/*
 * Plays a composition by reading all its samples into memory and writing them to the output in
 * slices as the clock moves on. A repeating timer calls tick, which writes what lies between
 * writtenFrame_ and the frame due now; the position is derived from a start time and a start
 * uptime, not counted. Pausing, stopping, changing the controller and reaching the end all go
 * through finishPlaying.
 */
#include "recordings/MQSavedRecordingPreviewController.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/Timer.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQSavedRecordingCompositionController.h"

std::shared_ptr<MQSavedRecordingPreviewController>
MQSavedRecordingPreviewController::sharedRecordingPreviewController() {
    static auto controller = std::make_shared<MQSavedRecordingPreviewController>();
    return controller;
}

// Only the timer is ended here: finishPlaying posts with shared_from_this, which throws once the
// last owner is gone.
MQSavedRecordingPreviewController::~MQSavedRecordingPreviewController() {
    if (timer_)
        timer_->invalidate();
}

void MQSavedRecordingPreviewController::setCompositionController(
    std::shared_ptr<MQSavedRecordingCompositionController> controller) {
    // Setting the same controller again keeps both playback and position.
    if (controller == controller_)
        return;
    if (state_ != MQAVPreviewStateNotPlaying)
        finishPlaying(false);
    controller_ = std::move(controller);
    pausedTime_ = 0;
}

void MQSavedRecordingPreviewController::playWithTimeRange(MQTimeRange range,
                                                          double startTime,
                                                          const std::string& playbackContextName) {
    if (state_ != MQAVPreviewStateNotPlaying)
        finishPlaying(false);
    auto composition = controller_ ? controller_->composition() : nullptr;
    if (!composition)
        return;
    state_ = MQAVPreviewStatePreparing;
    contextName_ = playbackContextName;
    post();
    auto samples = composition->readFrames();
    // A failed read counts as an empty recording: the duration is 0 and the first tick finishes
    // playback.
    samples_ = samples ? std::move(*samples) : std::vector<float>{};
    double duration = MQSecondsForFrames(static_cast<int64_t>(samples_.size()));
    // For a 10 s recording, 3 to 3 becomes 3 to 10, and 8 to 12 becomes 8 to 10.
    range_ = range.isEmpty() ? MQTimeRange{range.begin, duration}
                             : MQTimeRange{range.begin, std::min(range.end, duration)};
    // A range that begins past the end has its end below its begin; std::clamp is undefined for
    // such bounds, hence the inner max.
    startTime_ = std::clamp(startTime, range_.begin, std::max(range_.begin, range_.end));
    writtenFrame_ = MQFramesForSeconds(startTime_);
    startUptime_ = base::Clock::current().uptime();
    output_ = MQAudioOutput::makeDefault();
    state_ = MQAVPreviewStatePlaying;
    timer_ = base::Timer::scheduledTimerWithTimeInterval(
        BlockInterval, true,
        base::weakBlock(this, [](const auto& self, base::Timer&) { self->tick(); }),
        base::RunLoopMode::Common);
    post();
    tick();
}

void MQSavedRecordingPreviewController::tick() {
    if (state_ != MQAVPreviewStatePlaying)
        return;
    double now = currentTime();
    bool atEnd = now >= range_.end;
    // Slices follow the clock, not the tick count: a tick 0.2 s after the last one writes 0.2 s of
    // audio. The limit to the sample count keeps the copy below inside samples_.
    int64_t due = std::min<int64_t>(MQFramesForSeconds(std::min(now, range_.end)),
                                    static_cast<int64_t>(samples_.size()));
    if (due > writtenFrame_ && output_) {
        output_->write(
            std::vector<float>(samples_.begin() + writtenFrame_, samples_.begin() + due));
        writtenFrame_ = due;
    }
    if (atEnd)
        finishPlaying(true);
}

void MQSavedRecordingPreviewController::pause() {
    if (state_ == MQAVPreviewStateNotPlaying)
        return;
    tick();
    // The tick above writes the audio due so far and may itself reach the end and finish, so the
    // state is checked again.
    if (state_ != MQAVPreviewStateNotPlaying)
        finishPlaying(false);
}

void MQSavedRecordingPreviewController::stop() {
    if (state_ != MQAVPreviewStateNotPlaying)
        finishPlaying(false);
    // Must follow finishPlaying, which sets pausedTime_ to the current position.
    pausedTime_ = 0;
}

void MQSavedRecordingPreviewController::finishPlaying(bool reachedEnd) {
    // Taken before state_ changes, because currentTime follows the clock only while playing.
    pausedTime_ = reachedEnd ? range_.end : currentTime();
    state_ = MQAVPreviewStateNotPlaying;
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    // At the end the output lives on until the next play, so what is queued is still heard.
    if (!reachedEnd && output_) {
        output_->stop();
        output_.reset();
    }
    samples_.clear();
    post();
}

double MQSavedRecordingPreviewController::currentTime() const {
    if (state_ != MQAVPreviewStatePlaying)
        return pausedTime_;
    double elapsed = base::Clock::current().uptime() - startUptime_;
    return std::min(range_.end, startTime_ + std::max(0.0, elapsed));
}

void MQSavedRecordingPreviewController::setCurrentTime(double time) {
    time = std::max(0.0, time);
    if (state_ == MQAVPreviewStatePlaying) {
        // Start time, uptime and written frame move together; otherwise the next tick would write
        // from the old position.
        startTime_ = std::clamp(time, range_.begin, std::max(range_.begin, range_.end));
        startUptime_ = base::Clock::current().uptime();
        writtenFrame_ = MQFramesForSeconds(startTime_);
    } else {
        pausedTime_ = time;
    }
}

MQAVState MQSavedRecordingPreviewController::AVState() const {
    MQAVState state;
    state.previewState = state_;
    return state;
}

void MQSavedRecordingPreviewController::post() {
    base::NotificationCenter::defaultCenter().post(DidChangeNotification, shared_from_this());
}
