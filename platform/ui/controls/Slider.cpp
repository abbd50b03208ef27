/*
 * Maps a value between a minimum and a maximum to a thumb position along a track, and back again
 * while the thumb is dragged. The value itself changes at once, while a separate animatable copy
 * of it drives the drawing, so an animated change moves the thumb gradually though value_ is
 * already final. Dragging goes through setValue, which clamps and sends no events; the tracking
 * methods compare values before and after to decide whether to send any. Position and value
 * conversions mirror each other, including right-to-left, and must be changed together.
 */
#include "ui/controls/Slider.h"

#include <algorithm>
#include <cmath>

#include "gfx/Path.h"
#include "ui/views/Touch.h"

namespace ui {

namespace {

// A property number just past Custom, used to animate the drawn value. Another custom property on
// this view would need a different number.
constexpr AnimatableProperty kShownValue =
    static_cast<AnimatableProperty>(static_cast<int>(AnimatableProperty::Custom) + 1);
// How far around the thumb a touch still grabs it.
constexpr double kThumbTouchOutset = 10;
constexpr double kAnimationDuration = 0.25;

}  // namespace

Slider::Slider() {
    commonInit();
}

Slider::Slider(const gfx::Rect& frame) : Control(frame) {
    commonInit();
}

void Slider::commonInit() {
    setOpaque(false);
    setIsAccessibilityElement(true);
}

void Slider::setValue(double value, bool animated) {
    // std::clamp requires minimum_ <= maximum_, which the two range setters maintain.
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_)
        return;
    double old = value_;
    // Stored before the animation starts, so callers, hit testing and accessibility see the final
    // value at once. Only draw follows the animated one.
    value_ = value;
    if (animated) {
        View::animate(
            kAnimationDuration, 0,
            ViewAnimationOptionBeginFromCurrentState | ViewAnimationOptionAllowUserInteraction,
            [&] { setAnimatableValue(kShownValue, old, value_); });
    } else {
        // The shown value is updated here too, or drawing could go on using the value of an
        // earlier animation.
        View::performWithoutAnimation([&] { setAnimatableValue(kShownValue, old, value_); });
    }
    setNeedsDisplay();
}

void Slider::setMinimumValue(double value) {
    minimum_ = value;
    // The new bound wins and pushes the other along: with a range of 0 to 1 and a value of 0.5, a
    // minimum of 5 makes the maximum 5 too, and the value is then clamped to 5.
    if (maximum_ < minimum_)
        maximum_ = minimum_;
    setValue(value_);
    // Needed even when the value stays the same, since setValue then returns early although the
    // thumb's place in the new range has moved.
    setNeedsDisplay();
}

void Slider::setMaximumValue(double value) {
    maximum_ = value;
    if (minimum_ > maximum_)
        minimum_ = maximum_;
    setValue(value_);
    setNeedsDisplay();
}

gfx::Color Slider::minimumTrackTintColor() const {
    return minimumTrackTint_.value_or(tintColor());
}

void Slider::setMinimumTrackTintColor(std::optional<gfx::Color> color) {
    minimumTrackTint_ = color;
    setNeedsDisplay();
}

gfx::Color Slider::maximumTrackTintColor() const {
    return maximumTrackTint_.value_or(gfx::Color::systemGray4());
}

void Slider::setMaximumTrackTintColor(std::optional<gfx::Color> color) {
    maximumTrackTint_ = color;
    setNeedsDisplay();
}

gfx::Color Slider::thumbTintColor() const {
    return thumbTint_.value_or(gfx::Color::white());
}

void Slider::setThumbTintColor(std::optional<gfx::Color> color) {
    thumbTint_ = color;
    setNeedsDisplay();
}

bool Slider::isRightToLeft() const {
    return effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
}

double Slider::shownValue() const {
    // std::get throws if the result holds another type, so this property must only ever be given
    // doubles.
    return std::get<double>(presentationValue(kShownValue, value_));
}

gfx::Rect Slider::trackRectForBounds(const gfx::Rect& b) const {
    return {b.minX(), b.midY() - TrackHeight / 2, b.width(), TrackHeight};
}

gfx::Rect Slider::thumbRectForBounds(const gfx::Rect& b,
                                     const gfx::Rect& track,
                                     double value) const {
    // An empty range puts the thumb at the leading end instead of dividing by zero.
    double span = maximum_ - minimum_;
    double t = span > 0 ? std::clamp((value - minimum_) / span, 0.0, 1.0) : 0;
    if (isRightToLeft())
        t = 1 - t;
    // The thumb stays within the track, so it travels the track's width less its own diameter.
    // With a travel of 200 and a range of 0 to 10, a value of 2.5 puts its left edge 50 along, or
    // 150 right-to-left.
    double travel = std::max(0.0, track.width() - ThumbDiameter);
    double x = track.minX() + travel * t;
    return {x, b.midY() - ThumbDiameter / 2, ThumbDiameter, ThumbDiameter};
}

// The inverse of thumbRectForBounds, taking the thumb's left edge rather than the finger's
// position. With the same travel of 200, an edge at 50 gives 2.5 again, and positions beyond
// either end clamp to the range.
double Slider::valueForLocation(double thumbMinX) const {
    gfx::Rect track = trackRectForBounds(bounds());
    double travel = std::max(0.0, track.width() - ThumbDiameter);
    double t = travel > 0 ? std::clamp((thumbMinX - track.minX()) / travel, 0.0, 1.0) : 0;
    if (isRightToLeft())
        t = 1 - t;
    return minimum_ + t * (maximum_ - minimum_);
}

// --- Tracking -----------------------------------------------------------------------------

bool Slider::beginTracking(const Touch& touch, const Event*) {
    gfx::Rect b = bounds();
    gfx::Rect thumb = thumbRectForBounds(b, trackRectForBounds(b), value_);
    gfx::Point p = touch.locationInView(this);
    // Only a touch on or near the thumb starts a drag; one elsewhere on the track is refused and
    // does not move the value.
    if (!thumb.insetBy(-kThumbTouchOutset, -kThumbTouchOutset).contains(p))
        return false;
    // Remembers where on the thumb the finger landed, so the thumb doesn't jump to it on the first
    // move. It can be negative, as touches just outside the thumb count.
    grabOffset_ = p.x - thumb.minX();
    valueAtTouchDown_ = value_;
    return true;
}

bool Slider::continueTracking(const Touch& touch, const Event*) {
    double before = value_;
    setValue(valueForLocation(touch.locationInView(this).x - grabOffset_));
    // Compared after clamping, so dragging on past an end sends no repeated events.
    if (continuous_ && value_ != before) {
        sendActionsForControlEvents(ControlEventValueChanged | ControlEventPrimaryActionTriggered);
    }
    return true;
}

void Slider::endTracking(const Touch* touch, const Event*) {
    double before = value_;
    if (touch)
        setValue(valueForLocation(touch->locationInView(this).x - grabOffset_));
    // A continuous slider has already reported earlier moves, so only the final step counts.
    // Otherwise the whole drag is compared with its start: going from 0.2 to 0.7 and back to 0.2
    // sends nothing.
    bool changed = continuous_ ? value_ != before : value_ != valueAtTouchDown_;
    if (changed) {
        sendActionsForControlEvents(ControlEventValueChanged | ControlEventPrimaryActionTriggered);
    }
}

// --- View -----------------------------------------------------------------------------------

gfx::Size Slider::intrinsicContentSize() const {
    return {NoIntrinsicMetric, DefaultHeight};
}

gfx::Size Slider::sizeThatFits(gfx::Size size) const {
    // Takes the width on offer, or keeps the current one when none is given; the height is fixed.
    return {size.width > 0 ? size.width : bounds().width(), DefaultHeight};
}

void Slider::draw(gfx::Context& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (b.isEmpty())
        return;
    gfx::Rect track = trackRectForBounds(b);
    gfx::Rect thumb = thumbRectForBounds(b, track, shownValue());
    context.save();
    if (!isEnabled())
        context.setAlpha(context.alpha() * 0.5);
    gfx::Path trackShape = gfx::Path::roundedRect(track, track.height() / 2);
    context.save();
    // Rounds the ends of the two plain rectangles filled below, which meet under the middle of the
    // thumb.
    context.clip(trackShape);
    double split = thumb.midX();
    gfx::Rect leading{track.minX(), track.minY(), split - track.minX(), track.height()};
    gfx::Rect trailing{split, track.minY(), track.maxX() - split, track.height()};
    // Right-to-left the minimum lies on the right, so the parts trade places and the minimum's
    // colour stays on its side of the thumb.
    if (isRightToLeft())
        std::swap(leading, trailing);
    context.setFillColor(minimumTrackTintColor());
    context.fillRect(leading);
    context.setFillColor(maximumTrackTintColor());
    context.fillRect(trailing);
    context.restore();

    context.save();
    // A close, soft shadow: the drawing is clipped to the bounds, which leave
    // little room below the thumb.
    context.setShadow({0, 1}, 2, gfx::Color::fromWhite(0, 0.25));
    context.setFillColor(thumbTintColor());
    context.fillEllipse(thumb);
    // Ends the shadow here, so that the outline below is drawn without one.
    context.restore();
    gfx::StrokeStyle hairline;
    hairline.lineWidth = 0.5;
    context.setStrokeColor(gfx::Color::fromWhite(0, 0.1));
    // Inset by half the line's width, which keeps the stroke inside the thumb's edge.
    context.strokePath(gfx::Path::oval(thumb.insetBy(0.25, 0.25)), hairline);
    context.restore();
}

std::optional<std::string> Slider::accessibilityValue() const {
    if (auto value = Control::accessibilityValue())
        return value;
    double span = maximum_ - minimum_;
    double t = span > 0 ? (value_ - minimum_) / span : 0;
    // Reports the position in the range, not the value itself: 2.5 in a range of 0 to 10 reads
    // "25%".
    return std::to_string(static_cast<int>(std::lround(t * 100))) + "%";
}

AccessibilityTraits Slider::accessibilityTraits() const {
    return Control::accessibilityTraits() | AccessibilityTraitAdjustable;
}

}  // namespace ui
