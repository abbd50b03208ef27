#include "ui/lists/ScrollPhysics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using ui::ScrollPhysics;
using Motion = ScrollPhysics::AxisMotion;

namespace {

// Samples a motion every frame and reports the extremes it went through.
struct Trace {
    double lowest = INFINITY;
    double highest = -INFINITY;
    double maxJump = 0;  // largest change between two 1 ms samples
};

Trace trace(const Motion& m) {
    Trace t;
    double previous = m.offsetAt(0);
    for (double time = 0; time <= m.duration() + 0.01; time += 0.001) {
        double x = m.offsetAt(time);
        t.lowest = std::min(t.lowest, x);
        t.highest = std::max(t.highest, x);
        t.maxJump = std::max(t.maxJump, std::abs(x - previous));
        previous = x;
    }
    return t;
}

}  // namespace

TEST(ScrollPhysicsTest, RubberBandResistsAndInverts) {
    const double d = 600;
    double previous = 0;
    for (double x : {1.0, 10.0, 100.0, 600.0, 5000.0}) {
        SCOPED_TRACE(x);
        double shown = ScrollPhysics::rubberBand(x, d);
        EXPECT_GT(shown, previous);  // grows with the drag
        EXPECT_LT(shown, x);         // but always less than it
        EXPECT_LT(shown, d);         // and never a whole dimension
        EXPECT_NEAR(ScrollPhysics::rubberBand(-x, d), -shown, 1e-9);
        EXPECT_NEAR(ScrollPhysics::inverseRubberBand(shown, d), x, 1e-6 * x);
        previous = shown;
    }
    // Near the edge the band follows the finger at the coefficient's rate.
    EXPECT_NEAR(ScrollPhysics::rubberBand(0.01, d) / 0.01, ScrollPhysics::RubberBandCoefficient,
                1e-4);
}

TEST(ScrollPhysicsTest, ProjectedOffsetIsTheSumOfTheMillisecondSteps) {
    for (double rate : {0.998, 0.99}) {
        SCOPED_TRACE(rate);
        double v = 2000;  // points per second
        double sum = 0;
        double step = v / 1000;
        for (int ms = 0; ms < 200000; ++ms) {
            step *= rate;
            sum += step;
        }
        EXPECT_NEAR(ScrollPhysics::projectedOffset(100, v, rate), 100 + sum, 1e-6);
        EXPECT_NEAR(ScrollPhysics::projectedOffset(100, v, rate),
                    100 + v / 1000 * rate / (1 - rate), 1e-9);
    }
}

TEST(ScrollPhysicsTest, DecelerationEndsWhereItProjects) {
    Motion m = Motion::decelerate(50, 1500, 0.998, 0, 10000, true);
    double projected = ScrollPhysics::projectedOffset(50, 1500, 0.998);
    EXPECT_DOUBLE_EQ(m.target(), projected);
    EXPECT_GT(m.duration(), 1);
    EXPECT_DOUBLE_EQ(m.offsetAt(m.duration()), projected);
    EXPECT_NEAR(m.velocityAt(0), 1500, 5);
    // Close to the end it is within the rest distance already: no visible snap.
    EXPECT_NEAR(m.offsetAt(m.duration() - 1e-6), projected, ScrollPhysics::RestDistance + 1e-3);
    Trace t = trace(m);
    EXPECT_GE(t.lowest, 50 - 1e-9);
    EXPECT_LE(t.highest, projected + 1e-9);
    // A fast rate stops sooner.
    EXPECT_LT(Motion::decelerate(50, 1500, 0.99, 0, 10000, true).duration(), m.duration());
}

TEST(ScrollPhysicsTest, EdgesBounceOrStop) {
    struct Case {
        std::string name;
        double offset, velocity;
        bool bounces;
        double target;
        bool overshoots;
    };
    const Case cases[] = {
        {"flick past the far edge bounces back", 900, 3000, true, 1000, true},
        {"flick past the near edge bounces back", 100, -3000, true, 0, true},
        {"without bounce it stops at the edge", 900, 3000, false, 1000, false},
        {"released beyond the edge springs back", -80, 0, true, 0, false},
        {"released beyond the edge moving out still returns", 1060, 400, true, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Motion m = Motion::decelerate(c.offset, c.velocity, 0.998, 0, 1000, c.bounces);
        EXPECT_DOUBLE_EQ(m.target(), c.target);
        EXPECT_DOUBLE_EQ(m.offsetAt(m.duration()), c.target);
        EXPECT_LT(m.duration(), 3);
        Trace t = trace(m);
        bool beyond = t.highest > 1000 + 1 || t.lowest < -1;
        if (c.offset >= 0 && c.offset <= 1000) {
            EXPECT_EQ(beyond, c.overshoots);
        }
        // No frame-to-frame jumps: the decay hands over to the spring smoothly.
        EXPECT_LT(t.maxJump, 4) << "jump " << t.maxJump;
    }
}

TEST(ScrollPhysicsTest, DecelerateToLandsOnTheTarget) {
    Motion m = Motion::decelerateTo(120, 390, 0.99);
    EXPECT_DOUBLE_EQ(m.target(), 390);
    EXPECT_DOUBLE_EQ(m.offsetAt(m.duration()), 390);
    EXPECT_LT(m.duration(), 1);
    Trace t = trace(m);
    EXPECT_GE(t.lowest, 120 - 1e-9);
    EXPECT_LE(t.highest, 390 + 1e-9);

    // Shifting the content under a running motion moves everything with it.
    m.shift(1000);
    EXPECT_DOUBLE_EQ(m.target(), 1390);
    EXPECT_NEAR(m.offsetAt(0), 1120, 1e-9);

    Motion still = Motion::stationary(42);
    EXPECT_EQ(still.duration(), 0);
    EXPECT_EQ(still.offsetAt(5), 42);
}
