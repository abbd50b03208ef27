/*
 * Computes how scrolling moves by itself: the resistance beyond an edge, where a fling comes to
 * rest, and the motion there along one axis. A motion is planned once, as an exponential decay, a
 * spring, or a decay that hands over to a spring at decayEnd_. offsetAt and velocityAt then sample
 * it at a time in seconds from its start, without changing it. Rates are the share of speed kept
 * per millisecond, hence the factors of 1000.
 */
#include "ui/lists/ScrollPhysics.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Rates outside (0, 1) would never stop or would reverse.
double saneRate(double rate) {
    // Keeps 1 - rate and log(rate), both used as divisors, away from zero.
    return std::clamp(rate, 0.5, 0.9999);
}

// How long a decay with `distance` to go takes to come within RestDistance.
double decayDuration(double distance, double rate) {
    // After t ms, distance * rate^t is left; this solves for RestDistance. A distance of 100 times
    // RestDistance at rate 0.99 takes ln(0.01) / ln(0.99), about 458 ms. The early return also
    // avoids dividing by zero.
    double d = std::abs(distance);
    if (d <= ScrollPhysics::RestDistance)
        return 0;
    return std::log(ScrollPhysics::RestDistance / d) / std::log(rate) / 1000.0;
}

}  // namespace

double ScrollPhysics::rubberBand(double overshoot, double dimension) {
    if (dimension <= 0 || overshoot == 0)
        return 0;
    double x = std::abs(overshoot);
    // Grows ever more slowly and stays below dimension: when x * RubberBandCoefficient equals
    // dimension, half of it shows.
    double shown = (1.0 - 1.0 / (x * RubberBandCoefficient / dimension + 1.0)) * dimension;
    return overshoot < 0 ? -shown : shown;
}

double ScrollPhysics::inverseRubberBand(double shown, double dimension) {
    if (dimension <= 0 || shown == 0)
        return 0;
    // The band never shows a full dimension; treat anything near it as far out.
    double y = std::min(std::abs(shown), dimension * 0.999);
    // Solves rubberBand for the overshoot; half a dimension shown gives dimension /
    // RubberBandCoefficient. The cap above avoids dividing by zero at a full dimension.
    double x = dimension / RubberBandCoefficient * (1.0 / (1.0 - y / dimension) - 1.0);
    return shown < 0 ? -x : x;
}

double ScrollPhysics::projectedOffset(double offset, double velocity, double rate) {
    rate = saneRate(rate);
    // Sums the per-millisecond steps rate + rate^2 + ... as rate / (1 - rate). Velocity 1000 at
    // rate 0.998 travels 499.
    return offset + velocity / 1000.0 * rate / (1.0 - rate);
}

// --- AxisMotion ------------------------------------------------------------------------

ScrollPhysics::AxisMotion ScrollPhysics::AxisMotion::stationary(double offset) {
    AxisMotion m;
    m.start_ = offset;
    m.target_ = offset;
    return m;
}

ScrollPhysics::AxisMotion ScrollPhysics::AxisMotion::decelerateTo(double offset,
                                                                  double target,
                                                                  double rate) {
    AxisMotion m;
    m.rate_ = saneRate(rate);
    m.start_ = offset;
    m.distance_ = target - offset;
    m.target_ = target;
    // The speed follows from the distance, not from a given velocity: 499 at rate 0.998 starts at
    // about 999 per second.
    m.decayEnd_ = decayDuration(m.distance_, m.rate_);
    m.duration_ = m.decayEnd_;
    return m;
}

ScrollPhysics::AxisMotion ScrollPhysics::AxisMotion::springTo(double offset,
                                                              double velocity,
                                                              double target) {
    AxisMotion m;
    m.start_ = offset;
    m.target_ = target;
    m.addSpring(0, offset, velocity, target);
    return m;
}

ScrollPhysics::AxisMotion ScrollPhysics::AxisMotion::decelerate(double offset,
                                                                double velocity,
                                                                double rate,
                                                                double minimum,
                                                                double maximum,
                                                                bool bounces) {
    rate = saneRate(rate);
    // An inverted range collapses to minimum, which then acts as both edges.
    maximum = std::max(maximum, minimum);
    constexpr double eps = 1e-9;
    double projected = projectedOffset(offset, velocity, rate);
    bool startsInside = offset >= minimum - eps && offset <= maximum + eps;
    bool endsInside = projected >= minimum - eps && projected <= maximum + eps;
    if (endsInside)
        return decelerateTo(offset, projected, rate);

    // The projection lies beyond an edge. Starting beyond the same edge (a
    // release from the rubber band) springs back; otherwise the decay runs
    // until it crosses that edge.
    double edge = projected < minimum ? minimum : maximum;
    bool beyondSameEdge = !startsInside && (offset < minimum) == (projected < minimum);
    if (beyondSameEdge)
        return springTo(offset, velocity, edge);

    AxisMotion m;
    m.rate_ = rate;
    m.start_ = offset;
    m.distance_ = projected - offset;
    m.target_ = edge;
    // start + distance * (1 - rate^ms) = edge.
    double fraction = (edge - offset) / m.distance_;
    // Keeps the logarithm's argument above zero. From 0 towards 499 with the edge at 300, the
    // fraction is 0.601, so at rate 0.998 the edge is crossed after about 459 ms.
    fraction = std::clamp(fraction, 0.0, 1.0 - 1e-12);
    double crossing = std::log(1.0 - fraction) / std::log(rate) / 1000.0;
    m.decayEnd_ = crossing;
    if (bounces) {
        // The decay's remaining speed at the edge, passed to the spring so that velocity does not
        // jump; about 398 per second in the same example.
        double speed = -m.distance_ * 1000.0 * std::log(rate) * std::pow(rate, crossing * 1000.0);
        m.addSpring(crossing, edge, speed, edge);
    } else {
        m.duration_ = crossing;
    }
    return m;
}

void ScrollPhysics::AxisMotion::addSpring(double fromTime,
                                          double offset,
                                          double velocity,
                                          double target) {
    hasSpring_ = true;
    decayEnd_ = fromTime;
    target_ = target;
    springA_ = offset - target;
    // Chosen so that the curve's speed at its start, springB_ - SpringFrequency * springA_, equals
    // the given velocity.
    springB_ = velocity + SpringFrequency * springA_;
    // (a + b t) e^(-w t) has at most one extremum and then decays; step until
    // both the distance and the speed stay under their rest thresholds.
    const double step = 0.001;
    // Starting one step below zero gives a spring already at rest no extra duration. The search
    // stops after 10 seconds at the latest.
    double lastUnsettled = -step;
    double t = 0;
    for (; t < 10.0; t += step) {
        double e = std::exp(-SpringFrequency * t);
        double x = (springA_ + springB_ * t) * e;
        double v = (springB_ - SpringFrequency * (springA_ + springB_ * t)) * e;
        if (std::abs(x) >= RestDistance || std::abs(v) >= RestVelocity) {
            lastUnsettled = t;
        } else if (t - lastUnsettled > 0.05 && SpringFrequency * t > 1) {
            break;
        }
    }
    duration_ = fromTime + lastUnsettled + step;
}

double ScrollPhysics::AxisMotion::offsetAt(double time) const {
    // Returns the exact target at the end, closing the small gap that decay and spring leave.
    if (time >= duration_)
        return target_;
    if (time < decayEnd_ || !hasSpring_) {
        double t = std::min(std::max(time, 0.0), decayEnd_);
        return start_ + distance_ * (1.0 - std::pow(rate_, t * 1000.0));
    }
    double t = time - decayEnd_;
    return target_ + (springA_ + springB_ * t) * std::exp(-SpringFrequency * t);
}

double ScrollPhysics::AxisMotion::velocityAt(double time) const {
    if (time >= duration_)
        return 0;
    if (time < decayEnd_ || !hasSpring_) {
        double t = std::max(time, 0.0);
        return -distance_ * 1000.0 * std::log(rate_) * std::pow(rate_, t * 1000.0);
    }
    double t = time - decayEnd_;
    return (springB_ - SpringFrequency * (springA_ + springB_ * t)) *
           std::exp(-SpringFrequency * t);
}

// The distance and spring terms are relative to these two, so the course and timing stay the same.
void ScrollPhysics::AxisMotion::shift(double delta) {
    start_ += delta;
    target_ += delta;
}

}  // namespace ui
