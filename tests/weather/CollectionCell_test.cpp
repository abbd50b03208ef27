// The city cell: the card background's parallax, the page stagger, the
// swipe that reveals the delete button, reconfiguring after reuse, and the
// conditions a performance-test run cycles through.

#include <gtest/gtest.h>

#include <limits>

#include "XEDeleteConfirmationButton.h"
#include "XEWeatherCityView.h"
#include "XEWeatherCollectionViewCell.h"
#include "base/Make.h"
#include "support/CityViewFixture.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"
#include "weatherui/BQXDynamicWeatherBackground.h"
#include "weatherui/BQXWeatherCondition.h"

namespace {

using weather_testing::CityViewFixture;
using weatherui::BQXDynamicWeatherBackground;

// A delegate whose transition mode the test can set. The cell asks it whether a transition is
// running; configuring from layout attributes does nothing here.
class ModeDelegate : public XEWeatherCollectionViewCellLayoutDelegate {
  public:
    void configureCellWithLayoutAttributes(XEWeatherCollectionViewCell&,
                                           const ui::CollectionViewLayoutAttributes&) override {}
    uint64_t transitionMode() override { return mode; }
    uint64_t mode = XETransitionModeNone;
};

// Hosts one card-sized cell, 390 by 96, in the window. It has no city until a test gives it one,
// so each test picks the mode itself.
class CollectionCellTest : public CityViewFixture {
  protected:
    void SetUp() override {
        CityViewFixture::SetUp();
        city = cityWith(weatherData());
        cell = base::make<XEWeatherCollectionViewCell>(gfx::Rect{0, 0, 390, 96});
        hostWindow->addSubview(cell);
    }
    // The cell goes first, so that it no longer holds a background when the pool is drained. The
    // pool and the graphic quality are shared by all tests in the process and would otherwise
    // carry over into the next one.
    void TearDown() override {
        cell->removeFromSuperview();
        cell.reset();
        BQXDynamicWeatherBackground::drainPool();
        weatherui::SetGraphicQuality(1);
        CityViewFixture::TearDown();
    }
    double screenHeight() const { return ui::Screen::main()->bounds().size.height; }

    std::shared_ptr<weather::City> city;
    std::shared_ptr<XEWeatherCollectionViewCell> cell;
};

}  // namespace

TEST_F(CollectionCellTest, CardBackgroundsFollowTheParallaxFractionClamped) {
    gfx::Rect frame{0, 300, 390, 96};
    // Both results below fit (300 + 80 - offset) / screen height: an offset of 380 gives 0, and an
    // offset of 0 gives 380 over the height.
    EXPECT_DOUBLE_EQ(XEWeatherCellParallaxOffset(frame, 380), 0);
    EXPECT_DOUBLE_EQ(XEWeatherCellParallaxOffset(frame, 0), 380 / screenHeight());

    cell->setCityAndMode(city, XEWeatherCityViewModeCard);
    ASSERT_TRUE(cell->background());
    // The background moves up by the fraction times its travel, 80 points at quality 1 and 150 at
    // quality 0. So 0.5 gives -40 or -75, and 2.5 is first cut to 1 and gives -80.
    struct Row {
        const char* name;
        double fraction;
        int64_t quality;
        double y;
    } rows[] = {
        {"below 0 counts as 0", -0.4, 1, 0},  {"half", 0.5, 1, -40},
        {"above 1 counts as 1", 2.5, 1, -80}, {"quality 0 moves further", 1, 0, -150},
        {"quality 0, half", 0.5, 0, -75},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the offset, since the travel is chosen when the offset is applied.
        weatherui::SetGraphicQuality(row.quality);
        cell->setParallaxOffset(row.fraction, false);
        EXPECT_DOUBLE_EQ(cell->background()->frame().origin.y, row.y);
    }
}

TEST_F(CollectionCellTest, TransitionOffsetsMoveTheBackgroundOnlyMidTransition) {
    auto delegate = std::make_shared<ModeDelegate>();
    delegate->mode = XETransitionModePagesToCards;
    cell->setCityAndMode(city, XEWeatherCityViewModeCard);
    cell->setLayoutDelegate(delegate);
    // Both ends of the progress count as being at rest, so an offset marked as coming from a
    // transition is ignored there although the delegate reports one.
    for (double progress : {0.0, 1.0}) {
        cell->setTransitionProgress(progress);
        cell->setParallaxOffset(1, true);
        EXPECT_EQ(cell->background()->frame().origin.y, 0) << progress;
    }
    cell->setTransitionProgress(0.5);
    cell->setParallaxOffset(1, true);
    EXPECT_EQ(cell->background()->frame().origin.y, -80);
    // A non-transition offset always moves it.
    cell->setTransitionProgress(1);
    // The second argument marks an offset as part of a transition. Without it the background moves
    // even at progress 1: 0.25 of 80 points is -20.
    cell->setParallaxOffset(0.25, false);
    EXPECT_EQ(cell->background()->frame().origin.y, -20);
}

TEST_F(CollectionCellTest, PagesStaggerBetweenPageBoundariesOnly) {
    double w = ui::Screen::main()->bounds().size.width;
    // Places the cell on the second page, one screen width in. The content offsets below are
    // multiples of that width, and the stagger is the part of a page left over: 1.5 widths give
    // 0.5.
    cell->setFrame({w, 0, w, 844});
    cell->setCityAndMode(city, XEWeatherCityViewModePage);
    cell->setContentOffset({w * 1.5, 0}, 0);
    EXPECT_DOUBLE_EQ(cell->cityView()->staggerOffset(), 0.5);
    // A vertical offset above the epsilon leaves the stagger as it was.
    cell->setContentOffset({w * 1.25, std::numeric_limits<double>::epsilon() * 2}, 0);
    EXPECT_DOUBLE_EQ(cell->cityView()->staggerOffset(), 0.5);
    // An offset of exactly one epsilon still counts as no vertical scrolling, while twice that did
    // not. The stagger now moves on to 0.25.
    cell->setContentOffset({w * 1.25, std::numeric_limits<double>::epsilon()}, 0);
    EXPECT_DOUBLE_EQ(cell->cityView()->staggerOffset(), 0.25);
    for (double page : {1.0, 2.0, 3.0}) {
        cell->setContentOffset({w * page, 0}, 0);
        EXPECT_EQ(cell->cityView()->staggerOffset(), 0) << page;
    }
}

TEST_F(CollectionCellTest, SwipingRevealsTheDeleteButtonFromTheRight) {
    cell->setCityAndMode(city, XEWeatherCityViewModeCard);
    cell->beginTracking();
    // Offsets are measured from where tracking began and don't add up: the -20 after this 30 puts
    // the city view at -20, not at 10.
    cell->swipeByOffset(30);
    EXPECT_FALSE(cell->deleteButton()) << "the other way makes no button";
    EXPECT_EQ(cell->cityView()->frame().origin.x, 0);

    cell->swipeByOffset(-20);
    ASSERT_TRUE(cell->deleteButton());
    double width = cell->buttonWidth();
    EXPECT_GT(width, 40);
    EXPECT_EQ(cell->cityView()->frame().origin.x, -20);
    // The button fills just the gap the city view has left, so 20 points of swipe on a 390-wide
    // cell put it at x 370 with a width of 20.
    EXPECT_EQ(cell->deleteButton()->frame(), (gfx::Rect{370, 0, 20, 96}));
    EXPECT_FALSE(cell->isShowingDeleteUI());
    // The label keeps its right edge 15 points inside the button's.
    cell->deleteButton()->layoutIfNeeded();
    auto label = cell->deleteButton()->ownTitleLabel();
    EXPECT_EQ(label->text(), "Delete");
    // With the button 20 points wide the label's right edge is at 5, so most of the text lies
    // outside the button until the swipe goes further.
    EXPECT_DOUBLE_EQ(label->frame().maxX(), 20 - XEDeleteConfirmationButton::kLabelInset);

    // A swipe past the full width is held at the button's width, and that is when the delete state
    // counts as shown. Falling back to -10 ends it again.
    cell->swipeByOffset(-width - 50);
    EXPECT_EQ(cell->cityView()->frame().origin.x, -width);
    EXPECT_TRUE(cell->isShowingDeleteUI());
    cell->swipeByOffset(-10);
    EXPECT_FALSE(cell->isShowingDeleteUI());
}

TEST_F(CollectionCellTest, RightToLeftSwipesTheOtherWay) {
    cell->setSemanticContentAttribute(ui::SemanticContentAttribute::ForceRightToLeft);
    cell->setCityAndMode(city, XEWeatherCityViewModeCard);
    cell->beginTracking();
    cell->swipeByOffset(-30);
    EXPECT_FALSE(cell->deleteButton());
    // In right-to-left the signs are swapped, and the distance is limited in the same way: 1000
    // stops at the button's width, with the button at the left edge.
    cell->swipeByOffset(1000);
    ASSERT_TRUE(cell->deleteButton());
    EXPECT_EQ(cell->cityView()->frame().origin.x, cell->buttonWidth());
    EXPECT_EQ(cell->deleteButton()->frame(), (gfx::Rect{0, 0, cell->buttonWidth(), 96}));
    EXPECT_TRUE(cell->isShowingDeleteUI());
    cell->showDeleteUI(false, false);
    // Moves the clock on a little before checking that the button has left the cell.
    clock->advance(0.1);
    EXPECT_EQ(cell->cityView()->frame().origin.x, 0);
    EXPECT_FALSE(cell->isShowingDeleteUI());
    EXPECT_EQ(cell->deleteButton()->superview(), nullptr);
}

TEST_F(CollectionCellTest, TheSameCityAndModeChangeNothingUntilReuse) {
    cell->setCityAndMode(city, XEWeatherCityViewModeCard);
    auto background = cell->background();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->alpha(), 1);
    EXPECT_TRUE(background->condition()->isMultiCityMode());
    // Changes the mode behind the cell's back as a marker. If the repeated call below did any
    // work, it would set the card mode again and the marker would be gone.
    cell->cityView()->setMode(XEWeatherCityViewModePage);
    cell->setCityAndMode(city, XEWeatherCityViewModeCard);
    EXPECT_EQ(cell->cityView()->mode(), XEWeatherCityViewModePage) << "nothing reapplied";

    // Reuse gives the background to the pool and makes the next call apply everything, even for
    // the same city and mode. The local pointer lets the test see that the very same background
    // comes back.
    cell->prepareForReuse();
    EXPECT_TRUE(cell->needsUIUpdateAfterReuse());
    EXPECT_FALSE(cell->background());
    EXPECT_TRUE(BQXDynamicWeatherBackground::isPooled(*background));
    EXPECT_EQ(background->superview(), nullptr);
    cell->setCityAndMode(city, XEWeatherCityViewModeCard);
    EXPECT_FALSE(cell->needsUIUpdateAfterReuse());
    EXPECT_EQ(cell->cityView()->mode(), XEWeatherCityViewModeCard);
    EXPECT_EQ(cell->background(), background) << "the pool gives it back for the same city";

    // Page mode hides the card background.
    cell->setCityAndMode(city, XEWeatherCityViewModePage);
    EXPECT_EQ(cell->background()->alpha(), 0);
    EXPECT_FALSE(cell->background()->condition()->isMultiCityMode());
}

TEST_F(CollectionCellTest, BackgroundsAndCityViewsAreLentAndTakenBack) {
    cell->setCityAndMode(city, XEWeatherCityViewModePage);
    // A page cell has no background yet, so asking for it creates one. Afterwards the cell no
    // longer holds it, and the caller must keep it or hand it on.
    auto made = cell->relinquishBackground();
    ASSERT_TRUE(made) << "made when there was none";
    EXPECT_FALSE(cell->background());
    cell->useBackgroundView(made);
    EXPECT_EQ(made->superview(), cell->contentView());
    auto cityView = cell->relinquishCityView();
    EXPECT_FALSE(cell->cityView());
    // Subviews later in the list are drawn on top, so the city view must come back at index 1,
    // after the background, or it would be covered.
    cell->useCityView(cityView);
    ASSERT_EQ(cell->contentView()->subviews().size(), 2u);
    EXPECT_EQ(cell->contentView()->subviews()[1], cityView) << "above the background";

    auto divider = base::make<ui::View>();
    auto dots = base::make<ui::View>();
    cell->setExtraViews({divider, dots});
    EXPECT_EQ(divider->superview(), cityView);
    // A new list replaces the old one, so an empty list takes both extra views out of the city
    // view.
    cell->setExtraViews({});
    EXPECT_EQ(divider->superview(), nullptr);
    EXPECT_EQ(dots->superview(), nullptr);
}

TEST(XEWeatherCollectionViewCell, PerformanceRunsCycleAFixedListOfConditions) {
    // Fourteen calls run through the twelve conditions and two steps into the next round, which
    // shows the wrap back to 3 and 4. The position is kept by the class and not by a cell, so an
    // earlier call in the same process would shift the whole sequence.
    std::vector<int64_t> seen;
    for (int i = 0; i < 14; ++i)
        seen.push_back(XEWeatherCollectionViewCell::nextPerformanceTestCondition());
    EXPECT_EQ(seen, (std::vector<int64_t>{3, 4, 19, 20, 25, 26, 28, 30, 34, 36, 39, 43, 3, 4}));
}
