/*
 * Draws a ring of spokes whose brightest one follows a repeating animation of a phase from 0 to 1.
 * Starting and stopping change the flag, the model phase and the animated value together. Drawing
 * asks leadingSpoke for the phase as currently presented, so no frame counter is kept here.
 */
#include "ui/views/ActivityIndicatorView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/Path.h"

namespace ui {

namespace {

// The key that starting, stopping and leadingSpoke must share to reach the same animated value.
constexpr AnimatableProperty kPhase =
    static_cast<AnimatableProperty>(static_cast<int>(AnimatableProperty::Custom) + 1);

}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    // Agrees with the initial state: stopped, with hidesWhenStopped_ true.
    setHidden(true);
    double d = diameter();
    setBounds({0, 0, d, d});
}

double ActivityIndicatorView::diameter() const {
    return style_ == ActivityIndicatorViewStyle::Large ? 37 : 20;
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
    if (style == style_)
        return;
    style_ = style;
    // The bounds stay as they are; layout learns of the new diameter through the intrinsic size.
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

gfx::Color ActivityIndicatorView::color() const {
    return color_.value_or(gfx::Color::systemGray());
}

void ActivityIndicatorView::setColor(std::optional<gfx::Color> color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating() {
    // A repeated call must not restart the turn at spoke 0.
    if (animating_)
        return;
    animating_ = true;
    setHidden(false);
    // One turn a second, for ever; the spokes step by reading the turn.
    phase_ = 1;
    // The override options keep the turn linear and one second long even when started inside
    // another animation.
    View::animate(TurnDuration, 0,
                  ViewAnimationOptionRepeat | ViewAnimationOptionCurveLinear |
                      ViewAnimationOptionAllowUserInteraction |
                      ViewAnimationOptionOverrideInheritedDuration |
                      ViewAnimationOptionOverrideInheritedCurve,
                  [&] { setAnimatableValue(kPhase, 0.0, 1.0); });
}

void ActivityIndicatorView::stopAnimating() {
    if (!animating_)
        return;
    animating_ = false;
    phase_ = 0;
    View::performWithoutAnimation([&] { setAnimatableValue(kPhase, 1.0, 0.0); });
    if (hidesWhenStopped_)
        setHidden(true);
}

// While turning, only the flag is stored; stopAnimating applies it later.
void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_)
        setHidden(hides);
}

int ActivityIndicatorView::leadingSpoke() const {
    if (!animating_)
        return 0;
    double phase = std::get<double>(presentationValue(kPhase, phase_));
    // Keeps the fraction, so a finished turn (1.0) wraps to spoke 0; 0.3 gives 0.3 * 8 = 2.4,
    // spoke 2.
    phase -= std::floor(phase);
    return std::clamp(static_cast<int>(std::floor(phase * SpokeCount)), 0, SpokeCount - 1);
}

gfx::Size ActivityIndicatorView::intrinsicContentSize() const {
    double d = diameter();
    return {d, d};
}

void ActivityIndicatorView::draw(gfx::Context& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    double d = diameter();
    gfx::Point c = b.center();
    double width = d * 0.1;
    // Leaves room for the round cap: at diameter 20 the width is 2 and the line ends at 9, so the
    // cap reaches 10.
    double outer = d / 2 - width / 2;
    double inner = d * 0.24;
    gfx::StrokeStyle style;
    style.lineWidth = width;
    style.lineCap = gfx::LineCap::Round;
    gfx::Color base = color();
    int lead = leadingSpoke();
    for (int i = 0; i < SpokeCount; ++i) {
        // The leading spoke is brightest; the ones behind it fade.
        int behind = (lead - i + SpokeCount) % SpokeCount;
        // With spoke 2 leading, spoke 1 is 1 behind (alpha 0.9) and spoke 3 is 7 behind (alpha
        // 0.3).
        double alpha = 1.0 - 0.7 * behind / (SpokeCount - 1);
        double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / SpokeCount;
        gfx::Point dir{std::cos(angle), std::sin(angle)};
        context.setStrokeColor(base.multipliedAlpha(alpha));
        context.strokePath(gfx::Path::line(c + dir * inner, c + dir * outer), style);
    }
}

AccessibilityTraits ActivityIndicatorView::accessibilityTraits() const {
    return View::accessibilityTraits() | AccessibilityTraitUpdatesFrequently;
}

}  // namespace ui
