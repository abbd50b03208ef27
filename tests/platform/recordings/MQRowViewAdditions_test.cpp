// The library's view helpers, text-size constraints, playback states and the
// texts the recording rows use.
#include "recordings/MQViewAdditions.h"

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "recordings/MQAVState.h"
#include "recordings/MQApplicationAdditions.h"
#include "recordings/MQContentSizeLayoutConstraint.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQLocalizedRecordingDuration.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

// Checks the view helpers against a real window, view and screen, with time under the test's
// control. The fixture puts a 100 by 100 view into a key window, because a view outside a window
// cannot animate. Animation tests move the manual clock and then drain the main loop before they
// look at completions. Other tests change process-wide state, such as the animation switch and the
// screen's traits, and put it back before they end. The playback state test at the end needs none
// of this and uses no fixture.
class MQViewAdditionsTest : public ::testing::Test {
  protected:
    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window = base::make<ui::Window>();
    std::shared_ptr<ui::View> view = base::make<ui::View>(gfx::Rect{0, 0, 100, 100});
    void SetUp() override {
        window->makeKeyAndVisible();
        window->addSubview(view);
    }
};

}  // namespace

TEST_F(MQViewAdditionsTest, ChangesAreSetUpAtOnceThenAnimated) {
    std::vector<std::string> log;
    EXPECT_TRUE(mq_canAnimate(*view));
    // The first block is applied without animation and the second is animated, which is why the
    // background color is settled at once while alpha is still moving.
    mq_performAnimateableChangesWithAnimationDuration(
        0.4, [&] { view->setBackgroundColor(gfx::Color::white()); }, [&] { view->setAlpha(0.5); },
        [&](bool finished) { log.push_back(finished ? "done" : "cut"); });
    EXPECT_FALSE(view->isAnimating(ui::AnimatableProperty::BackgroundColor));
    EXPECT_TRUE(view->isAnimating(ui::AnimatableProperty::Alpha));
    EXPECT_TRUE(log.empty());
    // 0.5 is past the 0.4 duration, so the animation has run out; draining the loop then lets the
    // completion be delivered with finished set to true.
    clock->advance(0.5);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));

    // Without a duration everything happens inside the call.
    log.clear();
    mq_performAnimateableChangesWithAnimationDuration(
        0, nullptr, [&] { view->setAlpha(1); },
        [&](bool finished) { log.push_back(finished ? "done" : "cut"); });
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
    EXPECT_FALSE(view->hasAnimations());
}

TEST_F(MQViewAdditionsTest, TheDisablingBracketNestsAndRestores) {
    mq_beginDisablingAnimations();
    mq_beginDisablingAnimations();
    EXPECT_FALSE(mq_canAnimate(*view));
    mq_endDisablingAnimations();
    // One end against two begins leaves animations off; only the matching second end turns them on
    // again.
    EXPECT_FALSE(ui::View::areAnimationsEnabled());
    mq_endDisablingAnimations();
    EXPECT_TRUE(ui::View::areAnimationsEnabled());
    EXPECT_TRUE(mq_canAnimate(*view));
    ui::View::performWithoutAnimation([&] { EXPECT_FALSE(mq_canAnimate(*view)); });
    EXPECT_FALSE(mq_canAnimate(*base::make<ui::View>()));  // in no window
}

TEST_F(MQViewAdditionsTest, SizingReplacingAndLabels) {
    auto inner = mq_autolayoutView(base::make<ui::View>());
    EXPECT_FALSE(inner->translatesAutoresizingMaskIntoConstraints());
    view->addSubview(inner);
    // The helper returns one constraint for each dimension and leaves them inactive, so the caller
    // decides when they take effect.
    auto sizing = mq_constraintsBySizingView(inner, {16, 16});
    ASSERT_EQ(sizing.size(), 2u);
    EXPECT_FALSE(sizing[0]->isActive());
    // Size alone does not place the view. Two 16-point sizes plus leading and top offsets of 4
    // determine the frame {4, 4, 16, 16} checked below.
    auto place = std::vector<std::shared_ptr<ui::LayoutConstraint>>{
        inner->leadingAnchor()->constraintEqualToAnchor(view->leadingAnchor(), 4),
        inner->topAnchor()->constraintEqualToAnchor(view->topAnchor(), 4)};
    sizing.insert(sizing.end(), place.begin(), place.end());
    // The first list is switched off and the second switched on, so an empty first list only
    // activates and an empty second list only deactivates.
    EXPECT_TRUE(mq_replaceConstraints({}, sizing));
    mq_updateConstraintsAndLayoutSubtree(*view);
    EXPECT_EQ(inner->frame(), (gfx::Rect{4, 4, 16, 16}));
    EXPECT_TRUE(mq_replaceConstraints(sizing, {}));
    EXPECT_FALSE(sizing[0]->isActive());

    mq_setAccessibilityLabel(*inner, "trim.pause.button");
    EXPECT_EQ(inner->accessibilityLabel(), "Pause");
    EXPECT_EQ(MQFrameworkString("SAVING_IN_PROGRESS_TITLE"), "Saving\u2026");
    // Seconds are cut, not rounded: 59.9 gives "0:59", where rounding would give "1:00".
    EXPECT_EQ(MQLocalizedDurationWithStyle(59.9, MQLocalizedDurationStylePositional), "0:59");
    EXPECT_EQ(MQMonospacedDigitSubheadlineFont().textStyle(), gfx::TextStyle::Subheadline);
}

TEST_F(MQViewAdditionsTest, ContentSizeConstraintsFollowTheTextSize) {
    auto screen = ui::Screen::main();
    // The main screen is shared by the whole process, so its traits are kept here and put back
    // below.
    auto before = screen->systemTraits();
    auto spacing = MQContentSizeLayoutConstraint::constraintForAutoitem(
        view, ui::LayoutAttribute::Height, ui::LayoutRelation::Equal, nullptr,
        ui::LayoutAttribute::NotAnAttribute, 1, 20);
    EXPECT_EQ(spacing->constant(), 20);
    // The constraint already exists when the text size changes, so a larger constant shows that it
    // follows the traits without being rebuilt.
    screen->updateSystemTraits(ui::TraitCollection::withPreferredContentSizeCategory(
        gfx::ContentSizeCategory::AccessibilityExtraLarge));
    double large = spacing->constant();
    EXPECT_GT(large, 30);
    // The default constant is the value before scaling. Halving it from 20 to 10 under the same
    // text size must halve the scaled constant too, within a tolerance of 1.
    spacing->setDefaultConstant(10);
    EXPECT_NEAR(spacing->constant(), large / 2, 1);
    screen->setSystemTraits(before);
    EXPECT_EQ(spacing->constant(), 10);
    // The caller gives no first attribute; this variant fills in the first baseline itself.
    auto baseline = MQContentSizeLayoutConstraint::baselineConstraintForAutoitem(
        view, ui::LayoutRelation::Equal, view, ui::LayoutAttribute::Top, 13);
    EXPECT_EQ(baseline->firstAttribute(), ui::LayoutAttribute::FirstBaseline);
}

TEST(MQAVStateTest, InactiveToggledAndCompared) {
    MQAVState inactive = MQAVState::inactiveState();
    EXPECT_EQ(inactive.AVPreviewState(), MQAVPreviewStateNotPlaying);
    MQAVState toggled = inactive.assetStateByTogglingPreview();
    // Toggling from not playing leads to preparing, not straight to playing. Toggling either
    // preparing or playing leads back to not playing.
    EXPECT_EQ(toggled.AVPreviewState(), MQAVPreviewStatePreparing);
    EXPECT_NE(toggled, inactive);
    // Two toggles give a separate object that compares equal to the first, so states are compared
    // by value.
    EXPECT_EQ(toggled.assetStateByTogglingPreview(), inactive);
    MQAVState playing{MQAVCaptureStateIdle, MQAVPreviewStatePlaying};
    EXPECT_EQ(playing.assetStateByTogglingPreview().AVPreviewState(), MQAVPreviewStateNotPlaying);
}
