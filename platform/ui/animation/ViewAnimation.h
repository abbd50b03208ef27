#pragma once
// The vocabulary of view animations: option flags, timing curves, springs, the
// animatable properties and their values, and how values interpolate. Plain
// values and functions; the running animations live in Animator.

#include <cstdint>
#include <variant>

#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace ui {

using ViewAnimationOptions = uint32_t;
enum : ViewAnimationOptions {
    ViewAnimationOptionNone = 0,
    // Lays out the animated views' subviews inside the block (layoutIfNeeded).
    ViewAnimationOptionLayoutSubviews = 1u << 0,
    // Animated views keep taking touches while they move.
    ViewAnimationOptionAllowUserInteraction = 1u << 1,
    // A property already in flight starts from where it is now, not from its
    // last model value.
    ViewAnimationOptionBeginFromCurrentState = 1u << 2,
    ViewAnimationOptionRepeat = 1u << 3,
    ViewAnimationOptionAutoreverse = 1u << 4,
    // A nested block uses its own duration / curve instead of its parent's.
    ViewAnimationOptionOverrideInheritedDuration = 1u << 5,
    ViewAnimationOptionOverrideInheritedCurve = 1u << 6,
    ViewAnimationOptionCurveEaseInOut = 0u << 16,
    ViewAnimationOptionCurveEaseIn = 1u << 16,
    ViewAnimationOptionCurveEaseOut = 2u << 16,
    ViewAnimationOptionCurveLinear = 3u << 16,
};

enum class ViewAnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

ViewAnimationCurve curveFromOptions(ViewAnimationOptions options);

// How progress runs over an animation's duration: a curve, or a spring (damped
// harmonic motion tuned to come to rest by the end of the duration).
struct AnimationTiming {
    ViewAnimationCurve curve = ViewAnimationCurve::EaseInOut;
    bool spring = false;
    double dampingRatio = 1;     // spring: 1 is critically damped, below 1 oscillates
    double initialVelocity = 0;  // spring: 1 = the whole distance in one second

    static AnimationTiming withCurve(ViewAnimationCurve curve) { return {curve}; }
    static AnimationTiming withSpring(double dampingRatio, double initialVelocity) {
        return {ViewAnimationCurve::Linear, true, dampingRatio, initialVelocity};
    }

    // Eased progress at `elapsed` seconds of `duration`: 0 at the start, 1 from
    // the end on (a spring may overshoot 1 on the way).
    double progress(double elapsed, double duration) const;
};

// A value an animation interpolates.
using AnimatableValue =
    std::variant<double, gfx::Point, gfx::Size, gfx::Rect, gfx::AffineTransform, gfx::Color>;

// `from` towards `to` by `t` (0 … 1, beyond for overshoot). Transforms
// interpolate their translation, rotation, scale and shear, so a turn stays a
// turn. Values of different kinds answer `to`.
AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double t);

// The properties of View that animate. Subclasses animate their own values
// under keys from Custom up (see View::setAnimatableValue).
enum class AnimatableProperty : int {
    Center,
    Bounds,
    Transform,
    Alpha,
    BackgroundColor,
    CornerRadius,
    BorderWidth,
    BorderColor,
    ShadowColor,
    ShadowOpacity,
    ShadowOffset,
    ShadowRadius,
    Custom = 100,
};

}  // namespace ui
