/*
 * Keeps an on/off value together with a thumb position from 0 to 1, and paints both the track
 * colour and the thumb from that position. A touch passes through beginTracking, continueTracking
 * and endTracking, which share trackingStart_, dragged_ and dragOn_, while on_ itself is written
 * only by setOn. endTracking works out the new value, calls setOn and then sends the control
 * events, so a call to setOn from code sends none.
 */
#include "ui/controls/Switch.h"

#include <algorithm>
#include <cmath>

#include "gfx/Path.h"
#include "ui/views/Touch.h"

namespace ui {

namespace {

constexpr AnimatableProperty kThumbPosition =
    static_cast<AnimatableProperty>(static_cast<int>(AnimatableProperty::Custom) + 1);
constexpr double kInset = 2;
constexpr double kThumb = 27;
// How far a touch moves before it drags the thumb rather than taps.
constexpr double kDragThreshold = 4;
// How much wider the thumb grows while pressed.
constexpr double kPressedStretch = 7;

gfx::Color offTrackColor() {
    return gfx::Color::dynamic(gfx::Color::fromHex(0xE9E9EB), gfx::Color::fromHex(0x39393D));
}

}  // namespace

Switch::Switch() {
    commonInit();
}

Switch::Switch(const gfx::Rect& frame) : Control(frame) {
    commonInit();
}

void Switch::commonInit() {
    setOpaque(false);
    setIsAccessibilityElement(true);
}

void Switch::setOn(bool on, bool animated) {
    // position_ holds the target and not the point in flight, so setting the same value again
    // leaves a running slide alone.
    if (on == on_ && position_ == (on ? 1.0 : 0.0))
        return;
    on_ = on;
    // The old end of the slide has to be read before position_ takes its final value; only the
    // presentation value moves over time.
    double old = position_;
    position_ = on ? 1 : 0;
    if (animated) {
        View::animate(
            AnimationDuration, 0,
            ViewAnimationOptionBeginFromCurrentState | ViewAnimationOptionAllowUserInteraction,
            [&] { setAnimatableValue(kThumbPosition, old, position_); });
    } else {
        View::performWithoutAnimation([&] { setAnimatableValue(kThumbPosition, old, position_); });
    }
    setNeedsDisplay();
}

gfx::Color Switch::onTintColor() const {
    return onTint_.value_or(gfx::Color::systemGreen());
}

void Switch::setOnTintColor(std::optional<gfx::Color> color) {
    onTint_ = color;
    setNeedsDisplay();
}

gfx::Color Switch::thumbTintColor() const {
    return thumbTint_.value_or(gfx::Color::white());
}

void Switch::setThumbTintColor(std::optional<gfx::Color> color) {
    thumbTint_ = color;
    setNeedsDisplay();
}

double Switch::shownPosition() const {
    // During a drag the thumb sits at one end or the other, not under the finger: it changes ends
    // as the touch crosses the middle.
    if (isTracking() && dragged_)
        return dragOn_ ? 1 : 0;
    return std::get<double>(presentationValue(kThumbPosition, position_));
}

bool Switch::isRightToLeft() const {
    return effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
}

gfx::Rect Switch::thumbRect() const {
    double t = std::clamp(shownPosition(), 0.0, 1.0);
    if (isRightToLeft())
        t = 1 - t;
    // 51 - 2 * 2 - 27 = 20 points of travel, so x runs from 2 to 22.
    double travel = DefaultSize.width - 2 * kInset - kThumb;
    double width = kThumb;
    double x = kInset + travel * t;
    if (isHighlighted()) {
        // A pressed thumb stretches towards the far side.
        width += kPressedStretch;
        // Shifting by the stretch keeps the far edge in place: at t = 1 the thumb spans 15 to 49,
        // at t = 0 it spans 2 to 36.
        x -= kPressedStretch * t;
    }
    gfx::Rect b = bounds();
    return {b.minX() + x, b.minY() + kInset, width, kThumb};
}

void Switch::draw(gfx::Context& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    gfx::Rect track{b.minX(), b.minY(), DefaultSize.width, DefaultSize.height};
    // Not mirrored as in thumbRect, since the colour follows on and off rather than left and
    // right.
    double t = std::clamp(shownPosition(), 0.0, 1.0);
    bool dark = context.isDark();
    gfx::Color off = offTrackColor().resolved(dark);
    gfx::Color onColor = onTintColor().resolved(dark);
    context.save();
    if (!isEnabled())
        context.setAlpha(context.alpha() * 0.5);
    context.setFillColor(off.interpolated(onColor, t));
    context.fillPath(gfx::Path::roundedRect(track, track.height() / 2));

    gfx::Rect thumb = thumbRect();
    context.save();
    // A close, soft shadow: the drawing is clipped to the bounds, which leave
    // little room below the thumb.
    context.setShadow({0, 1}, 2, gfx::Color::fromWhite(0, 0.25));
    context.setFillColor(thumbTintColor());
    context.fillPath(gfx::Path::roundedRect(thumb, thumb.height() / 2));
    // Drops the shadow before the hairline is stroked; the halved alpha of a disabled switch
    // belongs to the outer save and stays.
    context.restore();
    gfx::StrokeStyle hairline;
    hairline.lineWidth = 0.5;
    context.setStrokeColor(gfx::Color::fromWhite(0, 0.04));
    context.strokePath(gfx::Path::roundedRect(thumb.insetBy(0.25, 0.25), thumb.height() / 2),
                       hairline);
    context.restore();
}

// --- Tracking -----------------------------------------------------------------------------

bool Switch::onForLocation(gfx::Point point) const {
    // The middle is 25.5 points from the left edge, so x = 30 means on, or off when mirrored.
    bool right = point.x >= bounds().minX() + DefaultSize.width / 2;
    return isRightToLeft() ? !right : right;
}

bool Switch::beginTracking(const Touch& touch, const Event*) {
    trackingStart_ = touch.locationInView(this);
    dragged_ = false;
    dragOn_ = on_;
    setNeedsDisplay();
    return true;
}

bool Switch::continueTracking(const Touch& touch, const Event*) {
    gfx::Point p = touch.locationInView(this);
    // dragged_ stays set for the rest of the touch, so moving back does not make it a tap again.
    // From x = 10, 14 is still a tap and 15 is a drag.
    if (!dragged_ && std::abs(p.x - trackingStart_.x) > kDragThreshold)
        dragged_ = true;
    if (dragged_)
        dragOn_ = onForLocation(p);
    setNeedsDisplay();
    return true;
}

void Switch::endTracking(const Touch* touch, const Event*) {
    bool on = on_;
    // A drag counts wherever the touch ends, a tap only inside the control. Without a touch, an
    // undragged switch keeps its value.
    if (dragged_) {
        on = dragOn_;
    } else if (touch && isPointInsideForTracking(touch->locationInView(this))) {
        on = !on_;
    }
    bool wasDragged = dragged_;
    dragged_ = false;
    if (on != on_) {
        // A dragged thumb is already where it lands.
        setOn(on, !wasDragged);
        sendActionsForControlEvents(ControlEventValueChanged | ControlEventPrimaryActionTriggered);
    }
    setNeedsDisplay();
}

// --- Accessibility --------------------------------------------------------------------------

std::optional<std::string> Switch::accessibilityValue() const {
    if (auto value = Control::accessibilityValue())
        return value;
    return on_ ? "1" : "0";
}

AccessibilityTraits Switch::accessibilityTraits() const {
    return Control::accessibilityTraits() | AccessibilityTraitButton |
           AccessibilityTraitToggleButton;
}

}  // namespace ui
