#pragma once
// The player of the process (one shared instance): plays a range of a
// composition controller's recording from a time, at the pace of base::Clock,
// into the default output (MQAudioOutput), and pauses. The current time
// follows the clock while playing and stays where a pause or the range's end
// left it. DidChangeNotification follows every change of state. Main queue.

#include <memory>
#include <string>
#include <vector>

#include "recordings/MQAVState.h"
#include "recordings/MQAudioOutput.h"
#include "recordings/MQTimeRange.h"

namespace base {
class Timer;
}

class MQSavedRecordingCompositionController;

class MQSavedRecordingPreviewController
    : public std::enable_shared_from_this<MQSavedRecordingPreviewController> {
  public:
    static constexpr const char* DidChangeNotification =
        "MQSavedRecordingPreviewControllerDidChangeNotification";
    static constexpr double BlockInterval = 0.05;

    static std::shared_ptr<MQSavedRecordingPreviewController> sharedRecordingPreviewController();

    MQSavedRecordingPreviewController() = default;
    ~MQSavedRecordingPreviewController();

    std::shared_ptr<MQSavedRecordingCompositionController> compositionController() const {
        return controller_;
    }
    // A new recording stops what plays.
    void setCompositionController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller);

    // Plays [max(range.begin, startTime), range.end) (to the end of the recording
    // when the range is empty).
    void playWithTimeRange(MQTimeRange range,
                           double startTime,
                           const std::string& playbackContextName);
    void pause();
    // Ends playback and goes back to the start (a capture needs the audio).
    void stop();
    double currentTime() const;
    // Moves the playback position (playing goes on from there).
    void setCurrentTime(double time);
    MQAVState AVState() const;
    const std::string& playbackContextName() const { return contextName_; }

  private:
    void tick();
    void finishPlaying(bool reachedEnd);
    void post();

    std::shared_ptr<MQSavedRecordingCompositionController> controller_;
    std::unique_ptr<MQAudioOutput> output_;
    std::shared_ptr<base::Timer> timer_;
    std::vector<float> samples_;  // the whole composition while playing
    MQTimeRange range_;
    std::string contextName_;
    double startTime_ = 0;
    double startUptime_ = 0;
    double pausedTime_ = 0;
    int64_t writtenFrame_ = 0;
    int64_t state_ = MQAVPreviewStateNotPlaying;
};
