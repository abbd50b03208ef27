/*
 * Turns elapsed time into eased progress and blends two animatable values by it.
 * AnimationTiming::progress() settles the ends itself, then asks either the Bézier solver or the
 * spring formula for what lies between. interpolate() takes the resulting t and picks the blend by
 * the kinds of both values; transforms are split into parts first. Nothing here keeps state, so
 * the same input gives the same answer.
 */
#include "ui/animation/ViewAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

// The curve sits in bits 16 to 19 as a number, not as separate flags: 2u << 16 shifts down to 2,
// EaseOut. Zero and the values from 4 to 15 come out as EaseInOut.
ViewAnimationCurve curveFromOptions(ViewAnimationOptions options) {
    switch ((options >> 16) & 0xf) {
        case 1:
            return ViewAnimationCurve::EaseIn;
        case 2:
            return ViewAnimationCurve::EaseOut;
        case 3:
            return ViewAnimationCurve::Linear;
        default:
            return ViewAnimationCurve::EaseInOut;
    }
}

namespace {

// A cubic Bézier timing curve from (0,0) to (1,1) through (x1,y1), (x2,y2).
double bezier(double t, double x1, double y1, double x2, double y2) {
    // One axis of the curve at parameter s; the end points 0 and 1 are built in, which is why only
    // two control values are passed.
    auto sample = [](double s, double p1, double p2) {
        double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    auto slope = [](double s, double p1, double p2) {
        double u = 1 - s;
        return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
    };
    // Newton steps, then bisection if the slope is too flat.
    double s = t;
    // Time is the curve's x, so s must be solved from x before y can be read. For EaseIn at t =
    // 0.5, x(0.5) is 0.6575 and the slope 1.185, so the next s is about 0.367.
    for (int i = 0; i < 8; ++i) {
        double err = sample(s, x1, x2) - t;
        if (std::abs(err) < 1e-7)
            return sample(s, y1, y2);
        double d = slope(s, x1, x2);
        if (std::abs(d) < 1e-6)
            break;
        s -= err / d;
    }
    // Halving works because x rises steadily with s while x1 and x2 lie in 0 to 1; control points
    // outside that range would break it.
    double lo = 0, hi = 1;
    s = t;
    for (int i = 0; i < 60; ++i) {
        double x = sample(s, x1, x2);
        if (std::abs(x - t) < 1e-7)
            break;
        (x < t ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return sample(s, y1, y2);
}

// Remaining displacement (1 at the start, towards 0) of a damped spring tuned
// so its envelope has decayed to e^-8 by `duration`.
double springDisplacement(double t, double duration, double zeta, double v0) {
    // With damping 0.5 over 0.4 s, omega is 8 / 0.2 = 40, the decay rate 20, and 20 * 0.4 gives
    // the exponent 8. The floor on zeta keeps the divisions below finite when the ratio is zero or
    // negative.
    constexpr double kDecay = 8;
    zeta = std::max(zeta, 0.01);
    if (zeta < 1) {
        double omega = kDecay / (zeta * duration);
        double wd = omega * std::sqrt(1 - zeta * zeta);
        // Chosen so that the displacement starts out falling at v0 per second; the other two
        // branches meet the same condition.
        double b = (zeta * omega - v0) / wd;
        return std::exp(-zeta * omega * t) * (std::cos(wd * t) + b * std::sin(wd * t));
    }
    if (zeta == 1) {
        double omega = kDecay / duration;
        return std::exp(-omega * t) * (1 + (omega - v0) * t);
    }
    // Overdamped: two plain decays, with omega set so the slower one, r1, reaches e^-8 at the end.
    // Damping 1.25 over 0.4 s gives root 0.75, omega 40, r1 = -20 and r2 = -80.
    double root = std::sqrt(zeta * zeta - 1);
    double omega = kDecay / (duration * (zeta - root));
    double r1 = -omega * (zeta - root);
    double r2 = -omega * (zeta + root);
    double c2 = (-v0 - r1) / (r2 - r1);
    double c1 = 1 - c2;
    return c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
}

struct Decomposed {
    double tx, ty, angle, sx, sy, shear;
};

// Turning the second column back by the first column's angle leaves the shear and the y scale. A
// mirrored matrix shows up as a negative sy; recompose() is the exact inverse while sx is not
// zero.
Decomposed decompose(const gfx::AffineTransform& m) {
    double sx = std::hypot(m.a, m.b);
    double angle = std::atan2(m.b, m.a);
    double co = std::cos(angle), si = std::sin(angle);
    double c1 = co * m.c + si * m.d;
    double d1 = -si * m.c + co * m.d;
    return {m.tx, m.ty, angle, sx, d1, sx != 0 ? c1 / sx : 0};
}

gfx::AffineTransform recompose(const Decomposed& p) {
    double co = std::cos(p.angle), si = std::sin(p.angle);
    return {co * p.sx, si * p.sx, co * p.sx * p.shear - si * p.sy, si * p.sx * p.shear + co * p.sy,
            p.tx,      p.ty};
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

gfx::AffineTransform interpolateTransform(const gfx::AffineTransform& from,
                                          const gfx::AffineTransform& to,
                                          double t) {
    Decomposed a = decompose(from), b = decompose(to);
    // A collapsed first column has no direction to take an angle from, so the entries are blended
    // one by one.
    if (a.sx == 0 || b.sx == 0) {
        return {lerp(from.a, to.a, t), lerp(from.b, to.b, t),   lerp(from.c, to.c, t),
                lerp(from.d, to.d, t), lerp(from.tx, to.tx, t), lerp(from.ty, to.ty, t)};
    }
    // Takes the shorter way round: from 170° to -170° the difference is -340°, which becomes a
    // turn of 20°.
    double turn = b.angle - a.angle;
    while (turn > std::numbers::pi)
        turn -= 2 * std::numbers::pi;
    while (turn < -std::numbers::pi)
        turn += 2 * std::numbers::pi;
    return recompose({lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t), a.angle + turn * t,
                      lerp(a.sx, b.sx, t), lerp(a.sy, b.sy, t), lerp(a.shear, b.shear, t)});
}

struct Interpolator {
    double t;
    AnimatableValue operator()(double a, double b) const { return lerp(a, b, t); }
    AnimatableValue operator()(gfx::Point a, gfx::Point b) const {
        return gfx::Point{lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
    }
    AnimatableValue operator()(gfx::Size a, gfx::Size b) const {
        return gfx::Size{lerp(a.width, b.width, t), lerp(a.height, b.height, t)};
    }
    AnimatableValue operator()(const gfx::Rect& a, const gfx::Rect& b) const {
        return gfx::Rect{lerp(a.origin.x, b.origin.x, t), lerp(a.origin.y, b.origin.y, t),
                         lerp(a.size.width, b.size.width, t),
                         lerp(a.size.height, b.size.height, t)};
    }
    AnimatableValue operator()(const gfx::AffineTransform& a, const gfx::AffineTransform& b) const {
        return interpolateTransform(a, b, t);
    }
    AnimatableValue operator()(const gfx::Color& a, const gfx::Color& b) const {
        // Colours do not overshoot: a spring's bounce would leave 0…1.
        return a.interpolated(b, std::clamp(t, 0.0, 1.0));
    }
    // Chosen only when the kinds differ, since the exact overloads win otherwise; the value jumps
    // to the target at once, whatever t is.
    template <class A, class B>
    AnimatableValue operator()(const A&, const B& b) const {
        return b;
    }
};

}  // namespace

double AnimationTiming::progress(double elapsed, double duration) const {
    // Answering exactly 1 here cuts off the small rest a spring still has at its end, and keeps
    // zero durations away from the divisions.
    if (duration <= 0 || elapsed >= duration)
        return 1;
    if (elapsed <= 0)
        return 0;
    if (spring)
        return 1 - springDisplacement(elapsed, duration, dampingRatio, initialVelocity);
    double t = elapsed / duration;
    switch (curve) {
        case ViewAnimationCurve::Linear:
            return t;
        case ViewAnimationCurve::EaseIn:
            return bezier(t, 0.42, 0, 1, 1);
        case ViewAnimationCurve::EaseOut:
            return bezier(t, 0, 0, 0.58, 1);
        case ViewAnimationCurve::EaseInOut:
            return bezier(t, 0.42, 0, 0.58, 1);
    }
    return t;
}

AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double t) {
    return std::visit(Interpolator{t}, from, to);
}

}  // namespace ui
