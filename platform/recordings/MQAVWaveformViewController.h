#pragma once
// The waveform of a recording as a screen part: peaks at the screen's scale
// over a baseline, time markers, the playhead, and a selection overlay whose
// two handles set the selected range. It follows a capture session or the
// shared player live (the playhead rides the end of a take, or the playing
// time) and keeps the current time in view, centring it when told to. A
// drag moves the playhead while nothing plays; with the overlay shown it
// moves the handle it starts on. Main queue. Not a player.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recordings/MQAVState.h"
#include "recordings/MQTimeRange.h"
#include "ui/controllers/ViewController.h"

class MQAVWaveformViewController;
class MQCaptureSession;
class MQSavedRecordingPreviewController;
class MQWaveformDataSource;

namespace base {
class Timer;
}

class MQAVWaveformViewControllerDelegate {
  public:
    virtual ~MQAVWaveformViewControllerDelegate() = default;
    // A new data source, or new samples in it (a take grows, a trim lands).
    virtual void waveformViewControllerDataSourceDidChange(MQAVWaveformViewController&) {}
    // The current time, the duration or the selection moved.
    virtual void waveformViewControllerTimesDidChange(MQAVWaveformViewController&) {}
    // Capture or playback started, paused or ended.
    virtual void waveformViewControllerStateDidChange(MQAVWaveformViewController&) {}
};

class MQAVWaveformViewController : public ui::ViewController {
  public:
    // The visible length a new controller shows, in seconds.
    static constexpr double DefaultVisibleDuration = 6;
    // How often the playhead follows a take or playback.
    static constexpr double FollowInterval = 1.0 / 30;
    // Points above the waveform kept for the time markers.
    static constexpr double TimeMarkerHeight = 22;

    MQAVWaveformViewController(std::shared_ptr<MQWaveformDataSource> dataSource,
                               std::weak_ptr<MQAVWaveformViewControllerDelegate> delegate);
    ~MQAVWaveformViewController() override;
    std::string className() const override { return "MQAVWaveformViewController"; }

    const std::shared_ptr<MQWaveformDataSource>& waveformDataSource() const { return dataSource_; }
    void setWaveformDataSource(std::shared_ptr<MQWaveformDataSource> dataSource);
    // Takes new samples of the same source in (its length may have changed).
    void reloadData();

    // The recording's length: a running take's destination length, else the source's.
    double duration() const;
    double currentTime() const { return currentTime_; }
    // Clamped to [0, duration]; scrolls it into view.
    void setCurrentTime(double time);
    // Where playback would start: the current time, or the selection's start
    // when the current time lies outside a shown selection.
    double nextPreviewStartTime() const;

    MQTimeRange visibleTimeRange() const { return visible_; }
    void setVisibleTimeRange(MQTimeRange range);
    bool autocenterCurrentTimeIndicatorAlways() const { return autocenterAlways_; }
    void setAutocenterCurrentTimeIndicatorAlways(bool always);
    void setClipsTimeMarkersToDuration(bool clips);

    // What the playhead follows; none stops following it.
    std::shared_ptr<MQCaptureSession> activeCaptureSession() const { return session_.lock(); }
    void setActiveCaptureSession(const std::shared_ptr<MQCaptureSession>& session);
    std::shared_ptr<MQSavedRecordingPreviewController> activePreviewController() const {
        return preview_.lock();
    }
    void setActivePreviewController(const std::shared_ptr<MQSavedRecordingPreviewController>& p);
    // The capture session's state when there is one, else the player's.
    MQAVState AVState() const;

    bool isSelectionOverlayVisible() const { return selectionVisible_; }
    MQTimeRange selectedTimeRange() const { return selection_; }
    void setSelectedTimeRange(MQTimeRange range, double animationDuration = 0);
    // Shows the overlay over the whole recording (or the range last selected).
    void showSelectionOverlay();
    void hideSelectionOverlayWithCompletionBlock(std::function<void()> completion);

    // The x of a time in the view, and back.
    double xForTime(double time) const;
    double timeForX(double x) const;
    // What the view draws, for tests: the peak of each drawn bar (0…1).
    std::vector<float> visiblePeaks() const;

    // ui::ViewController:
    void loadView() override;
    void viewWillDisappear(bool animated) override;

  private:
    class WaveformView;
    friend class WaveformView;

    void follow();
    void updateFollowing();
    void scrollToCurrentTime(bool centre);
    void handlePan(double x, bool began, bool ended, double dx);
    void changed(bool dataChanged, bool timesChanged, bool stateChanged);
    double pointsPerSecond() const;
    const std::vector<float>& peaksPerBar() const;

    std::shared_ptr<MQWaveformDataSource> dataSource_;
    std::weak_ptr<MQAVWaveformViewControllerDelegate> delegate_;
    std::weak_ptr<MQCaptureSession> session_;
    std::weak_ptr<MQSavedRecordingPreviewController> preview_;
    std::shared_ptr<base::Timer> followTimer_;
    std::shared_ptr<WaveformView> waveformView_;
    MQTimeRange visible_{0, DefaultVisibleDuration};
    MQTimeRange selection_{0, 0};
    double currentTime_ = 0;
    bool autocenterAlways_ = true;
    bool clipsMarkers_ = true;
    bool selectionVisible_ = false;
    int dragging_ = 0;  // 0 playhead, 1 selection start, 2 selection end, -1 nothing
    int64_t lastState_ = -1;
    // Peaks cached per bar: recomputed when the length or the scale changes.
    mutable std::vector<float> peaks_;
    mutable double peaksDuration_ = -1;
    mutable double peaksSecondsPerBar_ = 0;
};
