/*
 * Steps a manual clock through view animations and compares what a view shows with what is
 * expected at that moment. A test changes a view inside an animation block; the model value is new
 * at once, while the presentation value moves as the clock advances. Completions come after the
 * call that starts the animation, so tests keep their result in an optional, where empty means not
 * yet called, and read it after moving the clock or running the loop. The last tests step a
 * display link and run a table of properties through the same cycle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <type_traits>
#include <variant>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "support/UiTestSupport.h"
#include "ui/animation/AnimatablePropertyInfo.h"
#include "ui/animation/Animator.h"
#include "ui/animation/DisplayLink.h"
#include "ui/views/View.h"

using namespace ui;

namespace {

class AnimationTest : public ::testing::Test {
  protected:
    // Comes before view so that the manual clock is in place for the view's whole life; members
    // are destroyed in reverse order.
    base::ScopedManualClock clock;
    std::shared_ptr<View> view = base::make<View>(gfx::Rect{0, 0, 100, 100});
};

}  // namespace

TEST_F(AnimationTest, ModelChangesAtOncePresentationInterpolatesOnTheClock) {
    View::animate(1.0, 0, ViewAnimationOptionCurveLinear, [&] {
        view->setFrame({100, 0, 200, 100});
    });
    EXPECT_EQ(view->frame(), gfx::Rect(100, 0, 200, 100)) << "model value";
    EXPECT_EQ(view->presentationFrame(), gfx::Rect(0, 0, 100, 100));

    // A quarter of the way, x is 0 + 0.25 * 100 = 25 and the width 100 + 0.25 * 100 = 125.
    clock->advance(0.25);
    EXPECT_NEAR(view->presentationFrame().x(), 25, 1e-9);
    EXPECT_NEAR(view->presentationFrame().width(), 125, 1e-9);
    clock->advance(0.25);
    EXPECT_EQ(view->presentationFrame(), gfx::Rect(50, 0, 150, 100));
    clock->advance(0.5);
    EXPECT_EQ(view->presentationFrame(), gfx::Rect(100, 0, 200, 100));
    EXPECT_FALSE(view->hasAnimations());
}

TEST_F(AnimationTest, CurvesShapeTheProgress) {
    struct Case {
        const char* name;
        ViewAnimationOptions options;
        double atQuarter;  // progress at a quarter of the duration
    };
    const Case cases[] = {
        {"linear", ViewAnimationOptionCurveLinear, 0.25},
        {"ease in", ViewAnimationOptionCurveEaseIn, 0.0935},
        {"ease out", ViewAnimationOptionCurveEaseOut, 0.3781},
        {"ease in out", ViewAnimationOptionCurveEaseInOut, 0.1291},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = base::make<View>(gfx::Rect{0, 0, 10, 10});
        View::animate(2.0, 0, c.options, [&] { v->setAlpha(0); });
        // 0.5 of 2.0 seconds is the quarter. Alpha runs from 1 to 0, so progress is 1 minus the
        // alpha shown; the tolerance leaves room for table values rounded to four places.
        clock->advance(0.5);
        EXPECT_NEAR(1 - v->presentationAlpha(), c.atQuarter, 2e-3);
        clock->advance(0.5);
        // This curve mirrors itself about its middle, so half the time gives half the change; ease
        // in is still below that point and ease out already past it.
        if (c.options == ViewAnimationOptionCurveEaseInOut) {
            EXPECT_NEAR(v->presentationAlpha(), 0.5, 1e-6) << "symmetric";
        }
        clock->advance(1.0);
        EXPECT_EQ(v->presentationAlpha(), 0);
    }
}

TEST_F(AnimationTest, CompletionRunsAfterTheEndWithFinishedTrue) {
    std::optional<bool> finished;
    View::animate(
        0.3, [&] { view->setAlpha(0.5); }, [&](bool f) { finished = f; });
    EXPECT_FALSE(finished.has_value()) << "never inside the call";
    clock->advance(0.29);
    EXPECT_FALSE(finished.has_value());
    clock->advance(0.71);
    EXPECT_EQ(finished, true);
    EXPECT_EQ(view->presentationAlpha(), 0.5);

    // A block that changes nothing still completes, on the next turn.
    std::optional<bool> empty;
    View::animate(
        0.3, [] {}, [&](bool f) { empty = f; });
    EXPECT_FALSE(empty.has_value());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(empty, true);
}

TEST_F(AnimationTest, ReplacedOrRemovedAnimationsFinishFalse) {
    std::optional<bool> first, second, removed;
    View::animate(
        1.0,
        [&] {
            view->setCenter({200, 200});
        },
        [&](bool f) { first = f; });
    // The center started at (50, 50), so by now it is shown somewhere between there and (200,
    // 200). The second block starts from the model's (200, 200) and so makes a visible jump.
    clock->advance(0.5);
    View::animate(
        1.0,
        [&] {
            view->setCenter({0, 0});
        },
        [&](bool f) { second = f; });
    // Without begin-from-current-state the new one starts from the last model value.
    EXPECT_EQ(view->presentationCenter(), gfx::Point(200, 200));
    // Replacing an animation ends it with false, but the completion isn't looked for until the
    // clock has moved. A small step is enough to see first while second still runs.
    clock->advance(0.01);
    EXPECT_EQ(first, false);
    EXPECT_FALSE(second.has_value());
    clock->advance(1.0);
    EXPECT_EQ(second, true);

    View::animate(
        1.0, [&] { view->setAlpha(0); }, [&](bool f) { removed = f; });
    clock->advance(0.2);
    view->removeAllAnimations();
    EXPECT_EQ(view->presentationAlpha(), 0);
    clock->advance(0.01);
    EXPECT_EQ(removed, false);
}

TEST_F(AnimationTest, BeginFromCurrentStatePicksUpMidFlight) {
    View::animate(1.0, 0, ViewAnimationOptionCurveLinear, [&] { view->setCenter({150, 50}); });
    clock->advance(0.5);
    EXPECT_EQ(view->presentationCenter(), gfx::Point(100, 50));
    // Half way from 50 to 150 the center shows x = 100. With begin-from-current-state that becomes
    // the start, so half a second later x is 100 + 0.5 * (0 - 100) = 50; starting from the model
    // value 150 it would be 75.
    View::animate(1.0, 0, ViewAnimationOptionCurveLinear | ViewAnimationOptionBeginFromCurrentState,
                  [&] {
                      view->setCenter({0, 50});
                  });
    EXPECT_EQ(view->presentationCenter(), gfx::Point(100, 50)) << "no jump";
    clock->advance(0.5);
    EXPECT_EQ(view->presentationCenter(), gfx::Point(50, 50));
}

TEST_F(AnimationTest, SpringOvershootsAndSettlesAtTheTarget) {
    std::optional<bool> finished;
    // The third argument is the damping and the fourth the initial velocity: 0.3 swings past the
    // target, while 1.0 further down does not.
    View::animateWithSpring(
        1.0, 0, 0.3, 0, ViewAnimationOptionNone,
        [&] {
            view->setCenter({150, 50});
        },
        [&](bool f) { finished = f; });
    double peak = 0;
    // Samples at steps of 0.04 up to 0.8 and keeps the maximum, so the test need not know when the
    // overshoot peaks.
    for (int i = 0; i < 20; ++i) {
        clock->advance(0.04);
        peak = std::max(peak, view->presentationCenter().x);
    }
    EXPECT_GT(peak, 150) << "an underdamped spring passes the target";
    clock->advance(0.2);
    EXPECT_NEAR(view->presentationCenter().x, 150, 0.5) << "nearly at rest before the end";
    clock->advance(0.2);
    EXPECT_EQ(view->presentationCenter(), gfx::Point(150, 50));
    EXPECT_EQ(finished, true);

    // Critically damped with a push: never past the target.
    auto v = base::make<View>(gfx::Rect{0, 0, 10, 10});
    View::animateWithSpring(1.0, 0, 1.0, 2.0, ViewAnimationOptionNone, [&] { v->setAlpha(0); });
    for (int i = 0; i < 25; ++i) {
        clock->advance(0.04);
        EXPECT_GE(v->presentationAlpha(), -1e-9);
    }
    EXPECT_EQ(v->presentationAlpha(), 0);
}

TEST_F(AnimationTest, DelayHoldsTheOldValueAndNestedBlocksInherit) {
    View::animate(1.0, 0.5, ViewAnimationOptionCurveLinear, [&] {
        view->setAlpha(0);
        // Inherits the outer duration, delay and curve...
        View::animate(5.0, [&] { view->setCenter({150, 50}); });
        // ...unless told otherwise.
        View::animate(2.0, 0,
                      ViewAnimationOptionOverrideInheritedDuration |
                          ViewAnimationOptionOverrideInheritedCurve |
                          ViewAnimationOptionCurveLinear,
                      [&] {
                          view->setBounds({0, 0, 300, 100});
                      });
    });
    clock->advance(0.4);
    EXPECT_EQ(view->presentationAlpha(), 1) << "still in the delay";
    // At time 1.0 the outer animation has run 0.5 of its 1.0 after the delay, so alpha is 0.5. The
    // center followed it, not its own 5.0, and is half way from 50 to 150. The bounds took 2.0
    // with no delay: 1.0 of 2.0 is half way from 100 to 300, where an inherited delay would give
    // 150.
    clock->advance(0.6);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-9);
    EXPECT_NEAR(view->presentationCenter().x, 100, 1e-9);
    EXPECT_NEAR(view->presentationBounds().width(), 200, 1e-9);
}

TEST_F(AnimationTest, WithoutAnimationAndPlainSetsDoNotAnimate) {
    View::animate(1.0, [&] {
        View::performWithoutAnimation([&] { view->setAlpha(0.5); });
        EXPECT_TRUE(View::isInAnimationBlock());
    });
    EXPECT_FALSE(view->hasAnimations());
    EXPECT_EQ(view->presentationAlpha(), 0.5);

    // Setting a value outside a block ends the animation in flight.
    View::animate(1.0, [&] { view->setAlpha(0); });
    view->setAlpha(1);
    EXPECT_EQ(view->presentationAlpha(), 1);
    EXPECT_FALSE(view->hasAnimations());
}

// A view whose constructor sets animatable values (a table's background) may be
// made inside a block; it starts with its values, unanimated.
class ColouredView : public View {
  public:
    // When the view is made inside a block, this setter runs while the block is open; on a
    // finished view the same call would start an animation.
    ColouredView() { setBackgroundColor(gfx::Color(1, 0, 0, 1)); }
};

TEST_F(AnimationTest, ViewsMadeInsideABlockTakeTheirValuesAtOnce) {
    std::shared_ptr<ColouredView> made;
    View::animate(1.0, [&] { made = base::make<ColouredView>(); });
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->hasAnimations());
}

TEST_F(AnimationTest, LayoutInsideABlockAnimatesTheFramesItSets) {
    struct Column : View {
        using View::View;
        void layoutSubviews() override {
            for (auto& sub : subviews())
                sub->setFrame({0, 0, bounds().width(), 10});
        }
    };
    auto column = base::make<Column>(gfx::Rect{0, 0, 100, 100});
    auto row = base::make<View>();
    column->addSubview(row);
    column->layoutIfNeeded();
    EXPECT_EQ(row->frame(), gfx::Rect(0, 0, 100, 10));

    // Set outside the block, so the column itself jumps. The row's frame is then the one change
    // that layoutSubviews makes inside the block, and it runs from the width of 100 settled above
    // to 200.
    column->setFrame({0, 0, 200, 100});
    View::animate(1.0, 0, ViewAnimationOptionCurveLinear, [&] { column->layoutIfNeeded(); });
    EXPECT_EQ(row->frame(), gfx::Rect(0, 0, 200, 10));
    clock->advance(0.5);
    EXPECT_NEAR(row->presentationFrame().width(), 150, 1e-9);
}

TEST_F(AnimationTest, ColoursTransformsAndAutoreverse) {
    view->setBackgroundColor(gfx::Color::red());
    View::animate(1.0, 0, ViewAnimationOptionCurveLinear, [&] {
        view->setBackgroundColor(gfx::Color::blue());
        view->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
    });
    clock->advance(0.5);
    gfx::Color mid = *view->presentationBackgroundColor();
    EXPECT_NEAR(mid.redComponent(), 0.5, 1e-9);
    EXPECT_NEAR(mid.blueComponent(), 0.5, 1e-9);
    // A turn stays a turn: half way is an eighth turn, not a shrunken matrix.
    gfx::AffineTransform t = view->presentationTransform();
    // cos(pi / 4) is about 0.707. Blending the two matrices entry by entry would give a = 0.5 and
    // b = 0.5, which also scales the view down.
    EXPECT_NEAR(t.a, std::cos(std::numbers::pi / 4), 1e-9);
    EXPECT_NEAR(t.b, std::sin(std::numbers::pi / 4), 1e-9);
    clock->advance(0.5);

    // A fade in from no background passes through the colour, not black.
    auto v = base::make<View>();
    View::animate(1.0, 0, ViewAnimationOptionCurveLinear,
                  [&] { v->setBackgroundColor(gfx::Color::white()); });
    clock->advance(0.5);
    gfx::Color fading = *v->presentationBackgroundColor();
    EXPECT_EQ(fading.redComponent(), 1);
    EXPECT_NEAR(fading.alphaComponent(), 0.5, 1e-9);

    std::optional<bool> finished;
    View::animate(
        1.0, 0, ViewAnimationOptionCurveLinear | ViewAnimationOptionAutoreverse,
        [&] { v->setAlpha(0); }, [&](bool f) { finished = f; });
    // The way out takes 1.0 and the way back another 1.0, so 1.5 is half way home and alpha is 0 +
    // 0.5 * 1 = 0.5. The run ends at 2.0, near the old alpha of 1, and the view then takes the
    // model's 0.
    clock->advance(1.5);
    EXPECT_NEAR(v->presentationAlpha(), 0.5, 1e-9) << "on the way back";
    clock->advance(0.6);
    EXPECT_EQ(finished, true);
    EXPECT_EQ(v->presentationAlpha(), 0) << "ends at the model value";
}

TEST_F(AnimationTest, AnimatedViewsIgnoreTouchesUnlessAllowed) {
    auto parent = base::make<View>(gfx::Rect{0, 0, 300, 300});
    auto child = base::make<View>(gfx::Rect{0, 0, 100, 100});
    parent->addSubview(child);
    View::animate(1.0, [&] { child->setAlpha(0.5); });
    EXPECT_EQ(parent->hitTest({10, 10}, nullptr), parent);
    // The same property as before, so this animation takes the place of the one that kept touches
    // off the child.
    View::animate(1.0, 0, ViewAnimationOptionAllowUserInteraction, [&] { child->setAlpha(0.6); });
    EXPECT_EQ(parent->hitTest({10, 10}, nullptr), child);
}

TEST_F(AnimationTest, DestroyedViewsCompleteTheirAnimationsUnfinished) {
    std::optional<bool> finished;
    {
        auto v = base::make<View>();
        View::animate(
            1.0, [&] { v->setAlpha(0); }, [&](bool f) { finished = f; });
    }
    // Closing the scope dropped the last reference to v: a count of 0 shows that the animator
    // neither keeps the view alive nor holds on to its animation. The animator is shared, so the
    // count also needs earlier tests to have left nothing running.
    EXPECT_EQ(Animator::shared().runningAnimationCount(), 0u);
    clock->advance(0.01);
    EXPECT_EQ(finished, false);
}

TEST(DisplayLink, FiresEachFrameOnTheClockUntilPausedOrInvalidated) {
    base::ScopedManualClock clock;
    int frames = 0;
    double lastTimestamp = 0, lastTarget = 0;
    auto link = DisplayLink::displayLink([&](DisplayLink& l) {
        ++frames;
        lastTimestamp = l.timestamp();
        lastTarget = l.targetTimestamp();
    });
    double start = clock->uptime();
    clock->advance(1.0);
    // One frame of slack, since the first or last frame may fall on either side of the interval's
    // edge.
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_NEAR(lastTarget - lastTimestamp, 1.0 / 60, 1e-9);
    EXPECT_LE(lastTimestamp, start + 1.0 + 1e-9);

    link->setPaused(true);
    frames = 0;
    clock->advance(1.0);
    EXPECT_EQ(frames, 0);
    link->setPaused(false);
    link->setPreferredFramesPerSecond(30);
    clock->advance(1.0);
    EXPECT_NEAR(frames, 30, 1);

    link->invalidate();
    frames = 0;
    clock->advance(1.0);
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(link->isValid());
}

TEST_F(AnimationTest, EachPropertyAnimatesItsOwnValueAndNoOther) {
    const AnimatableProperty keys[] = {
        AnimatableProperty::Center,          AnimatableProperty::Bounds,
        AnimatableProperty::Transform,       AnimatableProperty::Alpha,
        AnimatableProperty::BackgroundColor, AnimatableProperty::CornerRadius,
        AnimatableProperty::BorderWidth,     AnimatableProperty::BorderColor,
        AnimatableProperty::ShadowColor,     AnimatableProperty::ShadowOpacity,
        AnimatableProperty::ShadowOffset,    AnimatableProperty::ShadowRadius,
    };
    // A value of the same kind, away from `value`.
    auto movedFrom = [](const AnimatableValue& value) -> AnimatableValue {
        // The moved double stays within 0 to 1 for input in that range, as an alpha or opacity
        // needs: 1 becomes 0.75 and 0 becomes 0.25.
        return std::visit(
            [](const auto& v) -> AnimatableValue {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, double>)
                    return v * 0.5 + 0.25;
                else if constexpr (std::is_same_v<T, gfx::Point>)
                    return gfx::Point{v.x + 40, v.y + 20};
                else if constexpr (std::is_same_v<T, gfx::Size>)
                    return gfx::Size{v.width + 8, v.height + 4};
                else if constexpr (std::is_same_v<T, gfx::Rect>)
                    return gfx::Rect{v.x(), v.y(), v.width() + 60, v.height() + 30};
                else if constexpr (std::is_same_v<T, gfx::AffineTransform>)
                    return gfx::AffineTransform::translation(30, 10);
                else
                    return gfx::Color{0.2, 0.4, 0.8, 1};
            },
            value);
    };
    ASSERT_EQ(animatablePropertyInfo(AnimatableProperty::Custom), nullptr);
    for (AnimatableProperty key : keys) {
        SCOPED_TRACE(static_cast<int>(key));
        const AnimatablePropertyInfo* info = animatablePropertyInfo(key);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->key, key);
        auto v = base::make<View>(gfx::Rect{0, 0, 100, 100});
        v->setBackgroundColor(gfx::Color{1, 0, 0, 1});
        auto shown = [&](AnimatableProperty k) {
            return animatablePropertyInfo(k)->presented(v->presentation());
        };
        // Taken before the animation, so the loop below compares the other properties with their
        // own starting values and needs no table of defaults.
        std::map<AnimatableProperty, AnimatableValue> before;
        for (AnimatableProperty k : keys)
            before.emplace(k, shown(k));
        AnimatableValue from = info->model(*v);
        AnimatableValue to = movedFrom(from);
        View::animate(1.0, 0, ViewAnimationOptionCurveLinear, [&] { info->setModel(*v, to); });
        EXPECT_EQ(info->model(*v), to) << "model value";
        clock->advance(0.5);
        // Linear timing puts half of the 1.0 second at progress 0.5, so the shown value must equal
        // the property's own interpolation exactly.
        EXPECT_EQ(shown(key), info->interpolate(from, to, 0.5));
        // Catches a table entry wired to another property's accessor, and setters with side
        // effects: when the bounds grow, for instance, the center has to stay where it was.
        for (AnimatableProperty k : keys) {
            if (k != key) {
                EXPECT_EQ(shown(k), before.at(k)) << static_cast<int>(k);
            }
        }
        clock->advance(0.5);
        EXPECT_EQ(shown(key), to);
    }
}
