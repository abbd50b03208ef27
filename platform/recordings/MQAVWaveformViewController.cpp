/*
 * Draws a recording's waveform with its time ruler, selection and playhead, and turns drags into
 * moves of the playhead or of a selection handle. The visible range fixes the scale between
 * seconds and points, on which drawing, hit testing and the number of peaks all depend. Setters
 * and drags alter the shared times and then call changed(), which redraws and tells the delegate
 * what kind of change it was. While a capture session or preview is attached, a repeating timer
 * calls follow() to copy its time and state here.
 */
#include "recordings/MQAVWaveformViewController.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/Timer.h"
#include "gfx/AttributedText.h"
#include "gfx/Context.h"
#include "gfx/Font.h"
#include "gfx/Path.h"
#include "gfx/TextLayout.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQPlaybackTime.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "recordings/MQUIConfiguration.h"
#include "recordings/MQWaveformDataSource.h"
#include "ui/animation/ViewAnimation.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/views/View.h"

namespace {

// A bar and the gap after it, in device pixels.
constexpr double kBarPixels = 2;
// How near a handle (points) a drag must start to move it.
constexpr double kHandleReach = 22;
// The smallest selection a handle leaves, in seconds.
constexpr double kMinimumSelection = 0.05;

// Seconds between labelled markers, so labels keep about 60 points apart.
double markerInterval(double pointsPerSecond) {
    // The list ascends, so the first interval wide enough is the smallest one. At 50 points per
    // second, 0.5 and 1 give 25 and 50 points, and 2 gives 100, so 2 is chosen.
    for (double interval : {0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0}) {
        if (interval * pointsPerSecond >= 60)
            return interval;
    }
    return 1200;
}

std::string markerText(double seconds) {
    // The small addition keeps a time such as 2.9999999, left by repeated adding, from being
    // labelled 00:02. Minutes are not folded into hours: 3725 seconds reads 62:05.
    long long whole = static_cast<long long>(std::floor(seconds + 1e-6));
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    return text;
}

}  // namespace

// The view reaches into its controller through a plain pointer, which does not keep the controller
// alive. The controller's destructor calls detach(), after which draw() does nothing if the view
// outlives it.
class MQAVWaveformViewController::WaveformView final : public ui::View {
  public:
    explicit WaveformView(MQAVWaveformViewController* owner) : owner_(owner) {}
    std::string className() const override { return "MQWaveformView"; }
    void detach() { owner_ = nullptr; }

    void draw(gfx::Context& context, const gfx::Rect&) override {
        if (!owner_)
            return;
        auto configuration = MQUIConfiguration::defaultConfiguration();
        const auto b = bounds();
        const double top = TimeMarkerHeight;
        const double height = b.height() - top;
        const double mid = top + height / 2;
        context.setFillColor(configuration->waveformBackgroundColor);
        context.fillRect(b);

        // Time markers: a tick every interval, labelled, and minor ticks between.
        const double pps = owner_->pointsPerSecond();
        const double interval = markerInterval(pps);
        const double duration = owner_->duration();
        const MQTimeRange visible = owner_->visible_;
        double last = owner_->clipsMarkers_ ? std::min(visible.end, duration) : visible.end;
        gfx::TextAttributes attributes =
            gfx::TextAttributes::of(gfx::Font::monospacedDigitSystemFont(11));
        attributes.color = configuration->timeMarkerColor;
        context.setStrokeColor(configuration->timeMarkerColor);
        // One device pixel, whatever the display scale.
        context.setLineWidth(1.0 / std::max(1.0, traitCollection().displayScale()));
        // Starts at the quarter interval at or before the visible start, but not before zero. With
        // an interval of 2 and a start of 3.2, ticks are 0.5 apart and the first is at 3.0.
        for (double t = std::floor(std::max(0.0, visible.begin) / (interval / 4)) * interval / 4;
             t <= last + 1e-9; t += interval / 4) {
            double x = owner_->xForTime(t);
            // The added 1e-9 lifts a sum that fell just short of a multiple over it; otherwise its
            // remainder would be close to the interval and the label would be lost.
            bool major = std::fmod(t + 1e-9, interval) < 1e-6;
            context.strokeLine({x, top - (major ? 8 : 4)}, {x, top});
            if (major) {
                auto layout =
                    gfx::TextLayout::cached(gfx::AttributedText(markerText(t), attributes));
                layout->draw(context, gfx::Point{x + 3, 2});
            }
        }

        // Baseline, then the peaks of the visible bars, mirrored about it.
        context.setFillColor(configuration->waveformBaselineColor);
        context.fillRect({{0, mid - 0.5}, {b.width(), 1}});
        const double scale = std::max(1.0, traitCollection().displayScale());
        // Half of the bar's share, so the bar and its gap are one device pixel each.
        const double barWidth = kBarPixels / 2 / scale;
        const auto& peaks = owner_->peaksPerBar();
        // Read after peaksPerBar(), which may have just updated it; the bar positions must use the
        // same spacing as the peaks.
        const double secondsPerBar = owner_->peaksSecondsPerBar_;
        bool capturing = owner_->AVState().captureState == MQAVCaptureStateCapturing;
        if (secondsPerBar > 0 && !peaks.empty()) {
            size_t first = static_cast<size_t>(std::max(0.0, visible.begin / secondsPerBar));
            // One bar more than the range needs covers a bar cut by the right edge, and the limit
            // to the peak count keeps the index in bounds.
            size_t end = std::min(peaks.size(),
                                  static_cast<size_t>(std::ceil(visible.end / secondsPerBar)) + 1);
            for (size_t i = first; i < end; ++i) {
                double t = static_cast<double>(i) * secondsPerBar;
                double x = owner_->xForTime(t);
                // Silence still draws one device pixel on either side of the middle, while a peak
                // of 1 stops 4 points short of the edge.
                double h = std::max(1.0 / scale, peaks[i] * (height / 2 - 4));
                // Bars before the playhead take the played colour; during a capture the whole
                // waveform does.
                bool past = t < owner_->currentTime_;
                context.setFillColor(capturing || past ? configuration->waveformPlayedColor
                                                       : configuration->waveformColor);
                context.fillRect({{x, mid - h}, {barWidth, 2 * h}});
            }
        }

        // The selection overlay and its handles.
        if (owner_->selectionVisible_) {
            double x0 = owner_->xForTime(owner_->selection_.begin);
            double x1 = owner_->xForTime(owner_->selection_.end);
            context.setFillColor(configuration->selectionOverlayColor);
            context.fillRect({{x0, top}, {x1 - x0, height}});
            context.setFillColor(configuration->selectionHandleColor);
            for (double x : {x0, x1}) {
                context.fillRect({{x - 1, top}, {2, height}});
                context.fillEllipse({{x - 6, top - 6}, {12, 12}});
                context.fillEllipse({{x - 6, b.height() - 6}, {12, 12}});
            }
        }

        // The playhead.
        double px = owner_->xForTime(owner_->currentTime_);
        context.setFillColor(configuration->playheadColor);
        context.fillRect({{px - 1, top - 4}, {2, height + 4}});
        context.fillEllipse({{px - 4, top - 8}, {8, 8}});
    }

  private:
    MQAVWaveformViewController* owner_;
};

MQAVWaveformViewController::MQAVWaveformViewController(
    std::shared_ptr<MQWaveformDataSource> dataSource,
    std::weak_ptr<MQAVWaveformViewControllerDelegate> delegate)
    : dataSource_(std::move(dataSource)), delegate_(std::move(delegate)) {}

MQAVWaveformViewController::~MQAVWaveformViewController() {
    if (followTimer_)
        followTimer_->invalidate();
    if (waveformView_)
        waveformView_->detach();
}

void MQAVWaveformViewController::loadView() {
    waveformView_ = base::make<WaveformView>(this);
    waveformView_->setBackgroundColor(
        MQUIConfiguration::defaultConfiguration()->waveformBackgroundColor);
    auto pan = base::make<ui::PanGestureRecognizer>();
    // The recognizer's closure holds the controller weakly, so the gesture does not keep it alive.
    std::weak_ptr<MQAVWaveformViewController> weak = base::sharedFrom(this);
    pan->addTarget([weak](ui::GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self || !self->waveformView_)
            return;
        auto& p = static_cast<ui::PanGestureRecognizer&>(recognizer);
        auto state = p.state();
        double x = p.locationInView(self->waveformView_.get()).x;
        double dx = p.translationInView(self->waveformView_.get()).x;
        // Resetting the translation after reading it makes dx the movement since the previous
        // event, which handlePan() adds up itself. Without this, earlier movement would be counted
        // again.
        p.setTranslation({0, 0}, self->waveformView_.get());
        using State = ui::GestureRecognizer::State;
        self->handlePan(x, state == State::Began,
                        state == State::Ended || state == State::Cancelled, dx);
    });
    waveformView_->addGestureRecognizer(pan);
    setView(waveformView_);
}

void MQAVWaveformViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
}

void MQAVWaveformViewController::setWaveformDataSource(
    std::shared_ptr<MQWaveformDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // A cached duration of -1 forces peaksPerBar() to ask the source again, even when the new
    // source lasts as long as the old one.
    peaksDuration_ = -1;
    currentTime_ = std::clamp(currentTime_, 0.0, duration());
    changed(true, true, false);
}

void MQAVWaveformViewController::reloadData() {
    peaksDuration_ = -1;
    changed(true, false, false);
}

// An active capture session takes precedence over the data source, so limits and peak counts
// follow the recording being made. Without either, the duration is 0.
double MQAVWaveformViewController::duration() const {
    if (auto session = activeCaptureSession())
        return session->captureDestinationComposedDuration();
    return dataSource_ ? dataSource_->duration() : 0;
}

void MQAVWaveformViewController::setCurrentTime(double time) {
    double clamped = std::clamp(time, 0.0, std::max(0.0, duration()));
    // Setting the time it already has neither scrolls nor notifies the delegate.
    if (clamped == currentTime_)
        return;
    currentTime_ = clamped;
    scrollToCurrentTime(false);
    changed(false, true, false);
}

// Playback starts inside a visible selection. With a selection from 2 to 5, a playhead at 1 or 5
// starts at 2, while one at 3 starts where it is; a playhead within 1e-6 of the end counts as at
// the end.
double MQAVWaveformViewController::nextPreviewStartTime() const {
    if (selectionVisible_ &&
        (currentTime_ < selection_.begin || currentTime_ >= selection_.end - 1e-6))
        return selection_.begin;
    return currentTime_;
}

// An empty range is ignored and the former one stays, as the range's length sets the scale.
void MQAVWaveformViewController::setVisibleTimeRange(MQTimeRange range) {
    if (range.isEmpty())
        return;
    visible_ = range;
    changed(false, false, false);
}

// Takes effect when follow() next moves the playhead; setCurrentTime() scrolls without centring
// regardless.
void MQAVWaveformViewController::setAutocenterCurrentTimeIndicatorAlways(bool always) {
    autocenterAlways_ = always;
}

void MQAVWaveformViewController::setClipsTimeMarkersToDuration(bool clips) {
    clipsMarkers_ = clips;
    changed(false, false, false);
}

void MQAVWaveformViewController::setActiveCaptureSession(
    const std::shared_ptr<MQCaptureSession>& session) {
    if (session == session_.lock())
        return;
    // The session must be stored before updateFollowing(), which looks at it to decide whether the
    // timer runs. The peaks are dropped because duration() now depends on another session.
    session_ = session;
    peaksDuration_ = -1;
    updateFollowing();
    changed(true, true, true);
}

void MQAVWaveformViewController::setActivePreviewController(
    const std::shared_ptr<MQSavedRecordingPreviewController>& preview) {
    preview_ = preview;
    updateFollowing();
    changed(false, false, true);
}

// The capture session's state hides that of a preview attached at the same time; with neither, the
// state is idle and not playing.
MQAVState MQAVWaveformViewController::AVState() const {
    if (auto session = activeCaptureSession())
        return session->AVState();
    if (auto preview = activePreviewController())
        return preview->AVState();
    return {};
}

void MQAVWaveformViewController::setSelectedTimeRange(MQTimeRange range, double animationDuration) {
    (void)animationDuration;  // the overlay is redrawn, not animated, at this size
    double d = duration();
    // The beginning is limited first and then bounds the end, so a reversed range collapses
    // instead of staying reversed: 5 to 3 in a 10 second recording becomes 5 to 5.
    range.begin = std::clamp(range.begin, 0.0, d);
    range.end = std::clamp(range.end, range.begin, d);
    if (range == selection_)
        return;
    selection_ = range;
    changed(false, true, false);
}

void MQAVWaveformViewController::showSelectionOverlay() {
    // An earlier selection is reused if it still fits the recording; an empty one, or one reaching
    // past the end, becomes the whole duration.
    if (selection_.isEmpty() || selection_.end > duration() + 1e-6)
        selection_ = {0, duration()};
    selectionVisible_ = true;
    // A drag already under way stops moving the playhead; the next one chooses its target afresh.
    dragging_ = -1;
    changed(false, true, false);
}

void MQAVWaveformViewController::hideSelectionOverlayWithCompletionBlock(
    std::function<void()> completion) {
    // The range itself is kept, so showing the overlay again brings it back. The completion runs
    // before this method returns, after the delegate has been told.
    selectionVisible_ = false;
    changed(false, true, false);
    if (completion)
        completion();
}

// Before the view is loaded a width of 390 stands in for its bounds. The floor of 0.01 seconds
// avoids dividing by zero; 390 points over 7.8 seconds give 50 points per second.
double MQAVWaveformViewController::pointsPerSecond() const {
    double width = waveformView_ ? waveformView_->bounds().width() : 390;
    return width / std::max(0.01, visible_.duration());
}

// The inverse of timeForX(). With the range starting at 2 and 50 points per second, time 3 lies at
// x 50; times before the range give a negative x.
double MQAVWaveformViewController::xForTime(double time) const {
    return (time - visible_.begin) * pointsPerSecond();
}

double MQAVWaveformViewController::timeForX(double x) const {
    return visible_.begin + x / pointsPerSecond();
}

const std::vector<float>& MQAVWaveformViewController::peaksPerBar() const {
    double scale =
        waveformView_ ? std::max(1.0, waveformView_->traitCollection().displayScale()) : 1.0;
    double secondsPerBar = kBarPixels / scale / pointsPerSecond();
    double d = duration();
    // The duration and the bar spacing are the cache's key: a resize, a zoom or a longer recording
    // rebuilds it. Samples that change without altering either need peaksDuration_ set to -1
    // first.
    if (d != peaksDuration_ || secondsPerBar != peaksSecondsPerBar_) {
        peaksDuration_ = d;
        peaksSecondsPerBar_ = secondsPerBar;
        size_t count = static_cast<size_t>(std::ceil(d / secondsPerBar));
        peaks_ = (dataSource_ && count > 0) ? dataSource_->waveformSegments(count)
                                            : std::vector<float>();
    }
    return peaks_;
}

std::vector<float> MQAVWaveformViewController::visiblePeaks() const {
    // Called first because it brings peaksSecondsPerBar_ up to date for the index arithmetic
    // below.
    const auto& peaks = peaksPerBar();
    if (peaksSecondsPerBar_ <= 0)
        return {};
    size_t first = static_cast<size_t>(std::max(0.0, visible_.begin / peaksSecondsPerBar_));
    size_t end =
        std::min(peaks.size(), static_cast<size_t>(std::ceil(visible_.end / peaksSecondsPerBar_)));
    if (first >= end)
        return {};
    return {peaks.begin() + static_cast<std::ptrdiff_t>(first),
            peaks.begin() + static_cast<std::ptrdiff_t>(end)};
}

// Keeps the timer running exactly while there is something to follow. Repeated calls do not start
// a second timer, and replacing one session with another keeps the first.
void MQAVWaveformViewController::updateFollowing() {
    bool follow = activeCaptureSession() || activePreviewController();
    if (follow && !followTimer_) {
        std::weak_ptr<MQAVWaveformViewController> weak = base::sharedFrom(this);
        followTimer_ =
            base::Timer::scheduledTimerWithTimeInterval(FollowInterval, true, [weak](base::Timer&) {
                if (auto self = weak.lock())
                    self->follow();
            });
    } else if (!follow && followTimer_) {
        followTimer_->invalidate();
        followTimer_.reset();
    }
}

void MQAVWaveformViewController::follow() {
    MQAVState state = AVState();
    bool stateChanged = false;
    // Packs both states into one number to compare with the last tick. Preview values stay below
    // 8, so pairs cannot collide: capturing without a preview is 16, preparing with a playing
    // preview is 10.
    int64_t combined = state.captureState * 8 + state.previewState;
    if (combined != lastState_) {
        lastState_ = combined;
        stateChanged = true;
    }
    bool data = false;
    double time = currentTime_;
    if (auto session = activeCaptureSession()) {
        if (state.captureState == MQAVCaptureStateCapturing) {
            data = true;
            // The playhead sits at the end of the newly captured sound: an insertion starting at 4
            // seconds with 1.5 captured puts it at 5.5.
            time = session->captureInsertionRange().begin + session->capturedDuration();
        }
    } else if (auto preview = activePreviewController()) {
        // A preview that is not playing leaves the time alone, so a position chosen by dragging is
        // not overwritten at the next tick.
        if (state.previewState == MQAVPreviewStatePlaying)
            time = preview->currentTime();
    }
    // Done before changed(), so the redraw and a delegate asking for peaks get the new samples
    // even if the duration is the same.
    if (data)
        peaksDuration_ = -1;
    bool moved = std::abs(time - currentTime_) > 1e-9;
    if (moved) {
        currentTime_ = std::clamp(time, 0.0, std::max(0.0, duration()));
        scrollToCurrentTime(autocenterAlways_);
    }
    if (data || moved || stateChanged)
        changed(data, moved || data, stateChanged);
}

// Shifts the visible range to bring the playhead into view, keeping its length and so the scale.
// With 0 to 8 visible, centring at time 5 gives 1 to 9, and without centring a time of 8.5 gives
// 0.5 to 8.5. Centring waits until the playhead has passed the middle.
void MQAVWaveformViewController::scrollToCurrentTime(bool centre) {
    double length = visible_.duration();
    if (centre && currentTime_ > visible_.begin + length / 2) {
        visible_ = {currentTime_ - length / 2, currentTime_ + length / 2};
    } else if (currentTime_ > visible_.end) {
        visible_ = {currentTime_ - length, currentTime_};
    } else if (currentTime_ < visible_.begin) {
        // Going back puts the playhead mid-range, but shows at most 0.4 seconds before zero: for a
        // length of 8, time 6 gives 2 to 10 and time 3 gives -0.4 to 7.6.
        double begin = std::min(currentTime_, std::max(-0.4, currentTime_ - length / 2));
        visible_ = {begin, begin + length};
    }
}

// The target is picked when the drag begins and held in dragging_ until it ends: 0 moves the
// playhead and content, 1 the selection's beginning, 2 its end, and -1 ignores the drag.
void MQAVWaveformViewController::handlePan(double x, bool began, bool ended, double dx) {
    if (began) {
        dragging_ = 0;
        if (selectionVisible_) {
            double d0 = std::abs(x - xForTime(selection_.begin));
            double d1 = std::abs(x - xForTime(selection_.end));
            // The nearer handle wins, the beginning on a tie. While the selection is shown, a drag
            // starting away from both handles does nothing, not even scroll.
            if (std::min(d0, d1) <= kHandleReach)
                dragging_ = d0 <= d1 ? 1 : 2;
            else
                dragging_ = -1;
        } else if (AVState().previewState == MQAVPreviewStatePlaying ||
                   AVState().captureState == MQAVCaptureStateCapturing) {
            dragging_ = -1;  // the playhead follows the audio
        }
    }
    double dt = dx / pointsPerSecond();
    switch (dragging_) {
        case 0:
            if (dt != 0) {
                // The content moves with the finger: dragging right goes back in time.
                currentTime_ = std::clamp(currentTime_ - dt, 0.0, std::max(0.0, duration()));
                // Playhead and range shift by the same amount, so the playhead keeps its place on
                // screen until its time reaches 0 or the duration. From then on the content slides
                // under it, up to the edge of the view.
                visible_ = {visible_.begin - dt, visible_.end - dt};
                double length = visible_.duration();
                visible_.begin = std::clamp(visible_.begin, currentTime_ - length,
                                            currentTime_);  // the playhead stays in view
                visible_.end = visible_.begin + length;
                changed(false, true, false);
            }
            break;
        case 1: {
            // A handle goes to the finger's position instead of adding up dx, and stops
            // kMinimumSelection short of the other: with the end at 3, the beginning gets no
            // further than 2.95.
            double begin = std::clamp(timeForX(x), 0.0, selection_.end - kMinimumSelection);
            setSelectedTimeRange({std::max(0.0, begin), selection_.end});
            break;
        }
        case 2: {
            double end = std::clamp(timeForX(x), selection_.begin + kMinimumSelection, duration());
            setSelectedTimeRange({selection_.begin, end});
            break;
        }
        default:
            break;
    }
    if (ended)
        dragging_ = selectionVisible_ ? -1 : 0;
}

// The redraw is requested even without a delegate, and three false flags mean a redraw alone. The
// delegate is locked once, which keeps it alive through the calls, made in the order data, times,
// state.
void MQAVWaveformViewController::changed(bool dataChanged, bool timesChanged, bool stateChanged) {
    if (waveformView_)
        waveformView_->setNeedsDisplay();
    auto d = delegate_.lock();
    if (!d)
        return;
    if (dataChanged)
        d->waveformViewControllerDataSourceDidChange(*this);
    if (timesChanged)
        d->waveformViewControllerTimesDidChange(*this);
    if (stateChanged)
        d->waveformViewControllerStateDidChange(*this);
}
