#pragma once
// The media framework's playback slider: a slider over a duration in seconds
// with the elapsed time at its leading end and the remaining time ("-0:42")
// at its trailing end, both in whole seconds that add up to the duration
// rounded down. Its delegate hears of value changes while the thumb
// is dragged and of tracking begin, end and cancel. Subclasses choose the
// time labels' font and colour (asked per style). A view holding a Slider;
// it does not drive a player itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/views/View.h"

namespace ui {

class Label;
class MediaTimeSlider;
class Slider;

class MediaTimeSliderDelegate {
  public:
    virtual ~MediaTimeSliderDelegate() = default;
    virtual void timeSliderValueDidChange(MediaTimeSlider& slider, float value) {
        (void)slider;
        (void)value;
    }
    virtual void timeSliderDidBeginTracking(MediaTimeSlider& slider) { (void)slider; }
    virtual void timeSliderDidEndTracking(MediaTimeSlider& slider) { (void)slider; }
    virtual void timeSliderDidCancelTracking(MediaTimeSlider& slider) { (void)slider; }
};

class MediaTimeSlider : public View {
  public:
    // Styles of the platform's numbering; 5 is the compact one-row style with
    // the labels beside the track (the only one this slider draws).
    static constexpr int64_t StyleCompact = 5;
    static constexpr double LabelSpacing = 6;

    explicit MediaTimeSlider(const gfx::Rect& frame = {}, int64_t style = StyleCompact);
    void didCreate() override;

    std::string className() const override { return "MediaTimeSlider"; }

    int64_t style() const { return style_; }
    // Seconds; the value is clamped to it.
    double duration() const { return duration_; }
    void setDuration(double duration);
    // Seconds from the start. Does not tell the delegate; animates over
    // `animationDuration` when above 0.
    double value() const;
    void setValue(double value, double animationDuration = 0);
    bool isTracking() const;

    // The least width of each time label (0: as wide as its text).
    double minimumTimeLabelWidth() const { return minimumTimeLabelWidth_; }
    void setMinimumTimeLabelWidth(double width);

    std::weak_ptr<MediaTimeSliderDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<MediaTimeSliderDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<Slider>& slider() const { return slider_; }
    const std::shared_ptr<Label>& elapsedTimeLabel() const { return elapsedLabel_; }
    const std::shared_ptr<Label>& remainingTimeLabel() const { return remainingLabel_; }

    // "m:ss", or "h:mm:ss" from an hour; whole seconds, rounded down.
    static std::string formattedTime(double seconds);

    // --- View ------------------------------------------------------------------------
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<TraitCollection>& previous) override;

  protected:
    // What the time labels are drawn with in a style.
    virtual gfx::Font timeLabelFont(int64_t style) const;
    virtual gfx::Color timeLabelColor(int64_t style) const;

  private:
    class TrackingSlider;
    friend class TrackingSlider;

    void updateLabels();
    void updateLabelAppearance();
    double labelWidth(const Label& label) const;

    int64_t style_;
    double duration_ = 0;
    double minimumTimeLabelWidth_ = 0;
    std::weak_ptr<MediaTimeSliderDelegate> delegate_;
    std::shared_ptr<Slider> slider_;
    std::shared_ptr<Label> elapsedLabel_;
    std::shared_ptr<Label> remainingLabel_;
};

}  // namespace ui
