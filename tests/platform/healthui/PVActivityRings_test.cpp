// The activity rings: ring groups' values and their animation on the clock,
// the ring view's share of each goal, and the value-of-goal texts.

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "health/PVActivitySummary.h"
#include "healthui/PVActivityDisplayStrings.h"
#include "healthui/PVActivityRingView.h"
#include "healthui/PVRingGroupController.h"

namespace healthui {
namespace {

using health::PVQuantity;
using health::PVUnit;

// Follows two numbers per ring: percentage() is the target and changes at once, while
// presentationPercentage() is what is drawn and moves with the clock. The manual clock makes the
// steps between them exact.
TEST(PVRingGroupController, ValuesAnimateOnTheClockAndNoRingIsNone) {
    base::ScopedManualClock clock;
    PVRingGroupController group(2);
    group.setDiameter(100);
    group.setThickness(10);
    group.setInterspacing(2);
    // The radius runs to the middle of the ring's band: (100 - 10) / 2 = 45. The next ring lies
    // one thickness and one gap further in: 45 - (10 + 2) = 33.
    EXPECT_EQ(group.radiusOfRing(0), 45);
    EXPECT_EQ(group.radiusOfRing(1), 33);
    EXPECT_EQ(group.presentationPercentage(0), PVRingPercentageValueNoRing);

    group.setPercentage(0.8, 0, true);
    EXPECT_EQ(group.percentage(0), 0.8);
    EXPECT_EQ(group.presentationPercentage(0), 0);  // a ring appears from 0
    EXPECT_TRUE(group.isAnimating());
    // A quarter second in, the value must be strictly under way. The next advance brings the total
    // to 0.55 s, by which time the animation has ended exactly on its target.
    clock->advance(0.25);
    EXPECT_GT(group.presentationPercentage(0), 0.1);
    EXPECT_LT(group.presentationPercentage(0), 0.8);
    clock->advance(0.3);
    EXPECT_EQ(group.presentationPercentage(0), 0.8);
    EXPECT_FALSE(group.isAnimating());

    group.setPercentage(1.4, 1, false);  // past the goal: laps itself
    EXPECT_EQ(group.presentationPercentage(1), 1.4);
    group.setPercentage(PVRingPercentageValueNoRing, 1, false);
    EXPECT_EQ(group.presentationPercentage(1), PVRingPercentageValueNoRing);
    // Rings count from 0, so a group of two has only 0 and 1; index 2 is refused by an assertion.
    EXPECT_THROW(group.setPercentage(0.5, 2, false), base::AssertionFailure);
}

TEST(PVActivityRingView, RingsShowEachGoalsShareAndDraw) {
    base::ScopedManualClock clock;
    auto view = base::make<PVActivityRingView>(gfx::Rect{0, 0, 120, 100});
    view->setRingInsetPercentage(0.1);
    view->layoutIfNeeded();
    // The inset is taken from the shorter side: 0.1 of 100 is 10 on each edge, leaving an 80 by 80
    // square. Centring it in 120 by 100 gives x = (120 - 80) / 2 = 20 and y = 10.
    EXPECT_EQ(view->ringsView()->frame(), (gfx::Rect{20, 10, 80, 80}));
    EXPECT_EQ(view->ringGroup()->diameter(), 80);

    auto summary = std::make_shared<health::PVActivitySummary>();
    summary->setActiveEnergyBurned(PVQuantity(PVUnit::kilocalorieUnit(), 300));
    summary->setActiveEnergyBurnedGoal(PVQuantity(PVUnit::kilocalorieUnit(), 400));
    summary->setQuenvarExerciseTime(PVQuantity(PVUnit::minuteUnit(), 45));
    summary->setQuenvarExerciseTimeGoal(PVQuantity(PVUnit::minuteUnit(), 30));
    view->setActivitySummary(summary, false);
    // Each share is value over goal: 300 / 400 = 0.75, and 45 / 30 = 1.5, which is not capped at
    // 1. Nothing is set for the third ring, and it reads 0, not the no-ring value.
    EXPECT_DOUBLE_EQ(view->ringGroup()->percentage(0), 0.75);
    EXPECT_DOUBLE_EQ(view->ringGroup()->percentage(1), 1.5);
    EXPECT_DOUBLE_EQ(view->ringGroup()->percentage(2), 0);

    // The move ring is drawn at the top of the outer ring; the transparent
    // view leaves the corners clear.
    view->setHasTransparentBackground(true);
    // The snapshot has two pixels per point, so point coordinates are doubled. The probe is at the
    // middle of the width and 4 points below the top of the rings' frame, pixel (120, 28), inside
    // the outer band.
    auto image = view->snapshotImage(2);
    const auto top = image->bitmap().rgba8(2 * 60, 2 * (10 + 4));
    EXPECT_GT(top.a, 200);
    EXPECT_GT(top.r, top.b);
    EXPECT_EQ(image->bitmap().rgba8(2, 2).a, 0);
}

TEST(PVActivityDisplayStrings, ValueOfGoalInTheUsersUnits) {
    base::Locale::setCurrent(base::Locale("en_US"));
    const auto kcal = [](double v) { return PVQuantity(PVUnit::kilocalorieUnit(), v); };
    EXPECT_EQ(PVLocalizedDisplayStringForEnergyBurnedInUnit(kcal(1208.4), kcal(450),
                                                            PVUnit::kilocalorieUnit()),
              "1,208/450 kcal");
    // Value and goal are converted before rounding, at 4.184 kJ per kcal: 100 becomes 418.4, shown
    // as 418, and 450 becomes 1882.8, shown as 1,883.
    EXPECT_EQ(PVLocalizedDisplayStringForEnergyBurnedInUnit(kcal(100), kcal(450),
                                                            PVUnit::unitFromString("kJ")),
              "418/1,883 kJ");
    // A missing value shows as dashes while the goal is still given; the last argument leaves out
    // the unit.
    EXPECT_EQ(PVLocalizedDisplayStringForEnergyBurnedInUnit(std::nullopt, kcal(450),
                                                            PVUnit::kilocalorieUnit(), true),
              "--/450");
    EXPECT_EQ(PVLocalizedDisplayStringForQuenvarExerciseTime(PVQuantity(PVUnit::minuteUnit(), 22),
                                                             PVQuantity(PVUnit::minuteUnit(), 30)),
              "22/30 min");
    // With both flags false, only the hours stood are shown, and the goal of 12 does not appear.
    EXPECT_EQ(
        PVLocalizedDisplayStringForQuenvarStandHours(
            PVQuantity(PVUnit::countUnit(), 3), PVQuantity(PVUnit::countUnit(), 12), false, false),
        "3 hr");
}

}  // namespace
}  // namespace healthui
