/*
 * Shows playback time as one slider between two text labels. The slider holds the current value,
 * this view holds the duration, and both labels are worked out from the two. A drag comes back
 * through the value-changed target and the slider subclass, which report to a weakly held
 * delegate, while setValue() only moves the slider and refreshes the text. New text asks for
 * layout, which measures the labels first and gives the track the rest. The subviews are made in
 * didCreate(), so it must have run before any method that uses them.
 */
#include "ui/controls/MediaTimeSlider.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/controls/Slider.h"
#include "ui/text/Label.h"

namespace ui {

// Tells the owner of tracking as the slider sees it, so a touch that does
// not grab the thumb begins nothing.
class MediaTimeSlider::TrackingSlider : public Slider {
  public:
    explicit TrackingSlider(MediaTimeSlider& owner) : owner_(owner) {}
    std::string className() const override { return "Slider"; }

    bool beginTracking(const Touch& touch, const Event* event) override {
        bool began = Slider::beginTracking(touch, event);
        if (began)
            notify([](auto& d, auto& s) { d.timeSliderDidBeginTracking(s); });
        return began;
    }
    void endTracking(const Touch* touch, const Event* event) override {
        Slider::endTracking(touch, event);
        notify([](auto& d, auto& s) { d.timeSliderDidEndTracking(s); });
    }
    void cancelTracking(const Event* event) override {
        Slider::cancelTracking(event);
        notify([](auto& d, auto& s) { d.timeSliderDidCancelTracking(s); });
    }

  private:
    template <typename F>
    void notify(F f) {
        // Locking keeps the delegate alive for the length of the call; with no delegate set, or
        // one already gone, nothing is sent.
        if (auto delegate = owner_.delegate_.lock())
            f(*delegate, owner_);
    }
    MediaTimeSlider& owner_;  // the owner holds this slider
};

MediaTimeSlider::MediaTimeSlider(const gfx::Rect& frame, int64_t style)
    : View(frame), style_(style) {}

void MediaTimeSlider::didCreate() {
    View::didCreate();
    slider_ = base::make<TrackingSlider>(*this);
    // Matches the initial duration_ of 0. setDuration(0) returns early as unchanged, so the slider
    // has to start with the same maximum.
    slider_->setMaximumValue(0);
    // The slider belongs to this view, so the block holds the view weakly to avoid a cycle. The
    // labels are refreshed first, so a delegate that reads them sees the new time.
    slider_->addTarget(base::weakBlock(this,
                                       [](const auto& self, Control&) {
                                           self->updateLabels();
                                           if (auto delegate = self->delegate_.lock()) {
                                               delegate->timeSliderValueDidChange(
                                                   *self, static_cast<float>(self->value()));
                                           }
                                       }),
                       ControlEventValueChanged);
    elapsedLabel_ = base::make<Label>();
    remainingLabel_ = base::make<Label>();
    for (const auto& label : {elapsedLabel_, remainingLabel_}) {
        label->setUserInteractionEnabled(false);
        addSubview(label);
    }
    addSubview(slider_);
    updateLabelAppearance();
    updateLabels();
}

void MediaTimeSlider::setDuration(double duration) {
    // Negative durations become 0, and so does NaN, because std::max keeps its first argument when
    // the comparison is false.
    duration = std::max(0.0, duration);
    if (duration == duration_)
        return;
    duration_ = duration;
    // The new maximum goes in before updateLabels(), which reads the value back from the slider.
    slider_->setMaximumValue(duration);
    updateLabels();
    setNeedsLayout();
}

double MediaTimeSlider::value() const {
    return slider_->value();
}

void MediaTimeSlider::setValue(double value, double animationDuration) {
    if (animationDuration > 0)
        View::animate(animationDuration, [&] { slider_->setValue(value, true); });
    else
        slider_->setValue(value, false);
    // The text is taken from what the slider kept, not from the argument.
    updateLabels();
}

bool MediaTimeSlider::isTracking() const {
    return slider_->isTracking();
}

void MediaTimeSlider::setMinimumTimeLabelWidth(double width) {
    if (width == minimumTimeLabelWidth_)
        return;
    minimumTimeLabelWidth_ = width;
    setNeedsLayout();
}

std::string MediaTimeSlider::formattedTime(double seconds) {
    auto total = static_cast<int64_t>(std::floor(std::max(0.0, seconds)));
    // For example 3725.9 becomes 3725 whole seconds, then 1 hour, 62 % 60 = 2 minutes and 5
    // seconds: "1:02:05". 59.9 gives "0:59".
    int64_t hours = total / 3600, minutes = total / 60 % 60, secs = total % 60;
    if (hours > 0)
        return fmt::format("{}:{:02}:{:02}", hours, minutes, secs);
    return fmt::format("{}:{:02}", minutes, secs);
}

void MediaTimeSlider::updateLabels() {
    // Both sides in whole seconds rounded down, as the length is: they add up
    // to the length, so the remaining time at the start reads as the length.
    double elapsed = std::floor(value());
    elapsedLabel_->setText(formattedTime(elapsed));
    // With a duration of 90.7 and a value of 30.5 the labels read "0:30" and "-1:00", which add up
    // to 1:30.
    remainingLabel_->setText("-" + formattedTime(std::max(0.0, std::floor(duration_) - elapsed)));
    setNeedsLayout();
}

void MediaTimeSlider::updateLabelAppearance() {
    for (const auto& label : {elapsedLabel_, remainingLabel_}) {
        // Asks the virtual hooks, so this must not move to the constructor, where a subclass's
        // overrides would not be reached.
        label->setFont(timeLabelFont(style_));
        label->setTextColor(timeLabelColor(style_));
    }
    setNeedsLayout();
}

gfx::Font MediaTimeSlider::timeLabelFont(int64_t) const {
    // Digits of equal width keep a label from changing size at each tick.
    return gfx::Font::monospacedDigitSystemFont(12);
}

gfx::Color MediaTimeSlider::timeLabelColor(int64_t) const {
    return gfx::Color::secondaryLabel();
}

double MediaTimeSlider::labelWidth(const Label& label) const {
    return std::max(minimumTimeLabelWidth_, std::ceil(label.sizeThatFits({1e6, 1e6}).width));
}

gfx::Size MediaTimeSlider::intrinsicContentSize() const {
    return {NoIntrinsicMetric, Slider::DefaultHeight};
}

gfx::Size MediaTimeSlider::sizeThatFits(gfx::Size size) const {
    return {size.width, Slider::DefaultHeight};
}

void MediaTimeSlider::layoutSubviews() {
    gfx::Rect b = bounds();
    // The remaining label is sized for the whole duration, so the track does
    // not move as the time counts down.
    double leading = labelWidth(*elapsedLabel_);
    Label widest;
    widest.setFont(remainingLabel_->font());
    widest.setText("-" + formattedTime(duration_));
    // A subclass may choose a font with uneven digits, in which "-0:58" can be wider than "-1:11",
    // so the current text counts too.
    double trailing = std::max(labelWidth(*remainingLabel_), labelWidth(widest));
    bool rightToLeft =
        effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    auto place = [&](Label& label, double x, double width, TextAlignment alignment) {
        double height = std::ceil(label.sizeThatFits({width, 1e6}).height);
        label.setTextAlignment(alignment);
        label.setFrame({b.minX() + x, b.minY() + (b.height() - height) / 2, width, height});
    };
    double trackX = leading + LabelSpacing;
    // With a width of 320 and labels of 30 and 38, the track is 320 - 30 - 38 - 12 = 240 wide and
    // starts at 36. A view too narrow for its labels gets a track of 0.
    double trackWidth = std::max(0.0, b.width() - leading - trailing - 2 * LabelSpacing);
    if (rightToLeft) {
        place(*elapsedLabel_, b.width() - leading, leading, TextAlignment::Right);
        place(*remainingLabel_, 0, trailing, TextAlignment::Left);
        // Mirrored, the track starts after the remaining label, at 44 in the same example; its
        // width does not change.
        trackX = trailing + LabelSpacing;
    } else {
        place(*elapsedLabel_, 0, leading, TextAlignment::Left);
        place(*remainingLabel_, b.width() - trailing, trailing, TextAlignment::Right);
    }
    slider_->setFrame({b.minX() + trackX, b.minY() + (b.height() - Slider::DefaultHeight) / 2,
                       trackWidth, Slider::DefaultHeight});
}

void MediaTimeSlider::traitCollectionDidChange(const std::optional<TraitCollection>& previous) {
    View::traitCollectionDidChange(previous);
    // Asks the font and colour hooks again, as a subclass's answer may depend on the traits.
    updateLabelAppearance();
}

}  // namespace ui
