/*
 * Holds a target fraction and draws a track with a fill whose width follows the animated value of
 * that fraction. progress_ takes a new value at once, while the value in flight lives in a custom
 * animatable property of View; draw reads the latter, accessibilityValue the former. The style
 * decides height, end shape and default track colour.
 */
#include "ui/views/ProgressView.h"

#include <algorithm>
#include <cmath>

#include "gfx/Path.h"

namespace ui {

namespace {

// One past Custom gives the fraction its own id. setProgress writes and presentationProgress reads
// under it, so both must use this constant.
constexpr AnimatableProperty kProgress =
    static_cast<AnimatableProperty>(static_cast<int>(AnimatableProperty::Custom) + 1);

}  // namespace

ProgressView::ProgressView(ProgressViewStyle style) : style_(style) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    setIsAccessibilityElement(true);
}

void ProgressView::setProgressViewStyle(ProgressViewStyle style) {
    if (style == style_)
        return;
    style_ = style;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

double ProgressView::height() const {
    return style_ == ProgressViewStyle::Bar ? BarHeight : DefaultHeight;
}

void ProgressView::setProgress(double progress, bool animated) {
    // NaN is caught first because its comparisons are false, so a clamp would not bound it. 1.7
    // becomes 1 and -0.2 becomes 0.
    progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    if (progress == progress_)
        return;
    double old = progress_;
    progress_ = progress;
    if (animated) {
        View::animate(
            AnimationDuration, 0,
            ViewAnimationOptionBeginFromCurrentState | ViewAnimationOptionAllowUserInteraction,
            [&] { setAnimatableValue(kProgress, old, progress_); });
    } else {
        // Wrapped so that the jump stays immediate even when the caller is inside an animation
        // block of its own.
        View::performWithoutAnimation([&] { setAnimatableValue(kProgress, old, progress_); });
    }
    setNeedsDisplay();
}

double ProgressView::presentationProgress() const {
    return std::get<double>(presentationValue(kProgress, progress_));
}

gfx::Color ProgressView::progressTintColor() const {
    return progressTint_.value_or(tintColor());
}

void ProgressView::setProgressTintColor(std::optional<gfx::Color> color) {
    progressTint_ = color;
    setNeedsDisplay();
}

gfx::Color ProgressView::trackTintColor() const {
    if (trackTint_)
        return *trackTint_;
    return style_ == ProgressViewStyle::Bar ? gfx::Color::clear() : gfx::Color::systemGray5();
}

void ProgressView::setTrackTintColor(std::optional<gfx::Color> color) {
    trackTint_ = color;
    setNeedsDisplay();
}

gfx::Size ProgressView::intrinsicContentSize() const {
    return {NoIntrinsicMetric, height()};
}

gfx::Size ProgressView::sizeThatFits(gfx::Size size) const {
    return {size.width > 0 ? size.width : bounds().width(), height()};
}

void ProgressView::draw(gfx::Context& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (b.isEmpty())
        return;
    // Bounds lower than the style's height squeeze the track. In default style, bounds from 0 to
    // 20 give h = 4, a top edge at 8 and a radius of 2.
    double h = std::min(height(), b.height());
    gfx::Rect track{b.minX(), b.midY() - h / 2, b.width(), h};
    double radius = style_ == ProgressViewStyle::Bar ? 0 : h / 2;
    double fraction = std::clamp(presentationProgress(), 0.0, 1.0);
    double w = track.width() * fraction;
    bool rtl = effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    // With a track from 0 to 200 and a fraction of 0.25, w is 50: the fill starts at 0, or at 150
    // right to left.
    gfx::Rect fill{rtl ? track.maxX() - w : track.minX(), track.minY(), w, h};
    context.save();
    context.clip(gfx::Path::roundedRect(track, radius));
    gfx::Color trackColor = trackTintColor();
    if (trackColor.alphaComponent() > 0) {
        context.setFillColor(trackColor);
        context.fillRect(track);
    }
    if (w > 0) {
        context.setFillColor(progressTintColor());
        // The radius is capped at half the fill's width, so a fill 1 wide gets 0.5; the clip still
        // trims it to the track's rounded end.
        context.fillPath(gfx::Path::roundedRect(fill, std::min(radius, w / 2)));
    }
    context.restore();
}

std::optional<std::string> ProgressView::accessibilityValue() const {
    if (auto value = View::accessibilityValue())
        return value;
    return std::to_string(static_cast<int>(std::lround(progress_ * 100))) + "%";
}

AccessibilityTraits ProgressView::accessibilityTraits() const {
    return View::accessibilityTraits() | AccessibilityTraitUpdatesFrequently;
}

}  // namespace ui
