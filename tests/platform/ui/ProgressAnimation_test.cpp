// Progress animations: frames on the clock with the curve's or the owner's
// progress, an end when the duration is over even below 1, and stopping.

#include <gtest/gtest.h>

#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "ui/animation/Animator.h"
#include "ui/animation/ProgressAnimation.h"

using namespace ui;

namespace {

class ProgressAnimationTest : public ::testing::Test {
  protected:
    // Advances the clock in frame-sized steps, running what falls due.
    void advance(double seconds) {
        // The small margin keeps rounding in the running sum from adding a frame: 0.25 seconds is
        // meant to be 15 steps, not 16.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
            clock->advance(1.0 / 60);
            base::RunLoop::main().runUntilIdle();
        }
    }
    // Time moves only when a test advances this clock, so frames do not depend on how fast the
    // machine runs.
    base::ScopedManualClock clock;
};

}  // namespace

TEST_F(ProgressAnimationTest, EndsWhenItsDurationIsOverEvenBelowOne) {
    // Never reaches 1: an animation waiting for 1 would run forever.
    auto animation = base::make<ProgressAnimation>(0.5, [](double f) { return 0.9 * f; });
    std::vector<double> seen;
    bool finished = false;
    int completions = 0;
    animation->setProgressCallback([&](ProgressAnimation&, double p) { seen.push_back(p); });
    animation->setCompletion([&](bool f) {
        finished = f;
        ++completions;
    });
    animation->start();
    ASSERT_FALSE(seen.empty());
    // The first progress arrives from start() itself, before the clock has moved.
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(Animator::shared().runningProgressAnimationCount(), 1u);
    advance(0.25);
    ASSERT_TRUE(animation->isRunning());
    // Half the duration gives 0.9 * 0.5 = 0.45. One frame is worth 0.03 of progress here, so the
    // margin is less than a frame.
    EXPECT_NEAR(seen.back(), 0.45, 0.02);
    advance(0.3);
    EXPECT_FALSE(animation->isRunning());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);
    // The clock has gone past the end, to about 0.55 seconds, yet the last progress reported is
    // the one for fraction 1 exactly.
    EXPECT_DOUBLE_EQ(seen.back(), 0.9);
    EXPECT_EQ(Animator::shared().runningProgressAnimationCount(), 0u);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
}

TEST_F(ProgressAnimationTest, ACurveGivesEasedProgressAndStoppingFinishesFalse) {
    auto animation =
        base::make<ProgressAnimation>(1.0, AnimationTiming::withCurve(ViewAnimationCurve::Linear));
    EXPECT_DOUBLE_EQ(animation->progressForFraction(0.3), 0.3);
    auto eased =
        base::make<ProgressAnimation>(1.0, AnimationTiming::withCurve(ViewAnimationCurve::EaseIn));
    // An ease-in curve starts slowly, so early on its progress lags behind the time elapsed.
    EXPECT_LT(eased->progressForFraction(0.3), 0.3);

    std::optional<bool> finished;
    int frames = 0;
    animation->setProgressCallback([&](ProgressAnimation&, double) { ++frames; });
    animation->setCompletion([&](bool f) { finished = f; });
    {
        // The animator keeps a started animation alive.
        std::weak_ptr<ProgressAnimation> weak = animation;
        animation->start();
        // This drops the test's only owning reference; the weak pointer does not count as one.
        animation.reset();
        advance(0.2);
        ASSERT_FALSE(weak.expired());
        weak.lock()->stop();
    }
    ASSERT_TRUE(finished.has_value());
    EXPECT_FALSE(*finished);
    // Counting from here shows that no frame arrives after stop(), although half a second more
    // passes.
    int before = frames;
    advance(0.5);
    EXPECT_EQ(frames, before);
    EXPECT_EQ(Animator::shared().runningProgressAnimationCount(), 0u);
}
