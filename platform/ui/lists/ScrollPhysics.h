#pragma once
// The physics of a scroll view, one axis at a time, as plain functions of time:
// the rubber band that resists dragging beyond an edge, an exponential
// deceleration (velocity multiplied by the rate every millisecond), and a
// critically damped spring that carries an offset into its resting place.
// Pure values; ScrollView samples them on display-link frames. Not a timer
// and not an animation: nothing here reads a clock.

namespace ui {

class ScrollPhysics {
  public:
    // The rubber band's stiffness: an overshoot of x against a dimension d
    // shows as (1 - 1 / (x * c / d + 1)) * d, so it never reaches d.
    static constexpr double RubberBandCoefficient = 0.55;
    // Angular frequency (1/s) of the spring that settles bounces.
    static constexpr double SpringFrequency = 14;
    // A motion has come to rest once it is this close to its target (points)
    // and slower than RestVelocity (points per second).
    static constexpr double RestDistance = 0.5;
    static constexpr double RestVelocity = 5;

    // What the user sees for a drag `overshoot` points beyond an edge (signed),
    // against the bounds size on that axis; and back.
    static double rubberBand(double overshoot, double dimension);
    static double inverseRubberBand(double shown, double dimension);

    // Where a deceleration from `offset` at `velocity` (points per second)
    // comes to rest, with velocity multiplied by `rate` every millisecond:
    // offset + velocity / 1000 * rate / (1 - rate).
    static double projectedOffset(double offset, double velocity, double rate);

    // One axis of free motion after a release: an exponential deceleration
    // (possibly ended or turned into a bounce at an edge), or a spring to a
    // target. Times are seconds since the motion began.
    class AxisMotion {
      public:
        // At rest at `offset`.
        static AxisMotion stationary(double offset);
        // Decelerates from `offset` at `velocity` (points per second). Crossing
        // `minimum` or `maximum` on the way out, it springs back to that edge
        // when `bounces`, else stops there. Starting beyond an edge it springs
        // back unless the velocity carries it into the range.
        static AxisMotion decelerate(double offset,
                                     double velocity,
                                     double rate,
                                     double minimum,
                                     double maximum,
                                     bool bounces);
        // Decelerates with `rate` from `offset` so that it ends exactly at `target`.
        static AxisMotion decelerateTo(double offset, double target, double rate);
        // A critically damped spring from `offset` at `velocity` to `target`.
        static AxisMotion springTo(double offset, double velocity, double target);

        double target() const { return target_; }
        // Seconds until it rests at target().
        double duration() const { return duration_; }
        bool isFinishedAt(double time) const { return time >= duration_; }
        double offsetAt(double time) const;
        double velocityAt(double time) const;
        // The content moved under the motion (re-centred): everything shifts.
        void shift(double delta);

      private:
        // Decay phase: offset = start + distance * (1 - rate^(ms)) until decayEnd;
        // then the spring phase: target + (a + b t') e^(-w t'), t' = t - decayEnd.
        double start_ = 0;
        double distance_ = 0;
        double rate_ = 1;
        double decayEnd_ = 0;
        bool hasSpring_ = false;
        double springA_ = 0;
        double springB_ = 0;
        double target_ = 0;
        double duration_ = 0;

        void addSpring(double fromTime, double offset, double velocity, double target);
    };
};

}  // namespace ui
