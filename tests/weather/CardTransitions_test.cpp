// Changes between the card list and the pages: the spring, animated changes
// that end on time and give touches back, pinches that finish from half way
// and cancel below it, and the page-tall pivot card they run through.

#include <gtest/gtest.h>

#include <cmath>

#include "XEAnimation.h"
#include "XECardCollectionViewController.h"
#include "XECollectionViewTransitionLayout.h"
#include "XECollectionViewTransitionManager.h"
#include "XEContainerViewController.h"
#include "XEPageCollectionViewController.h"
#include "XEPagedFlowLayout.h"
#include "XEReorderableCardLayout.h"
#include "XETouchButton.h"
#include "XETransitionCardLayout.h"
#include "XEWeatherCardView.h"
#include "XEWeatherCityView.h"
#include "XEWeatherCollectionViewCell.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/Value.h"
#include "support/Finger.h"
#include "support/WeatherAppFixture.h"
#include "ui/app/Application.h"
#include "ui/gestures/PinchGestureRecognizer.h"
#include "ui/lists/CollectionView.h"
#include "ui/views/Event.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherPreferences.h"

namespace {

using weather_testing::WeatherAppFixture;

// Drives the container through changes between its card list and its pages, and checks the state
// during and after each one. The fixture saves some cities, launches the container and settles it
// on the pages or the cards. A test then starts a change by a controller call, a tap or a
// simulated pinch. While it runs, the test reads the mode, progress and layout from the shared
// transition manager; after settling it checks which screen shows and which layout is installed. A
// held pinch keeps its touches in the fixture, so its release has to come before the settling that
// finishes the change.
class CardTransitions : public WeatherAppFixture {
  protected:
    // Starts with city index 1 selected, so at least two cities are needed. The cards are reached
    // by an unanimated change from the pages. The return type has to stay void, because
    // ASSERT_TRUE returns without a value.
    void launch(int cities, bool onCards) {
        saveCities(manyCities(cities), 1);
        launchContainer();
        settle();
        if (onCards) {
            container->showCardListFromCityAtIndex(1, false, nullptr);
            settle();
            ASSERT_TRUE(container->isShowingCardList());
        }
    }
    XECollectionViewTransitionManager& manager() { return *container->transitionManager(); }
    std::shared_ptr<ui::CollectionView> sharedView() { return manager().collectionView(); }
    // Reads the stored preference and not the screen, so a test can check that the two agree. A
    // missing value counts as false, the same as a stored false.
    bool showingCardsKey() {
        auto value = preferences()->readDefaultValueForKey(weather::kShowingCardListKey);
        return value && value->asBool();
    }
    // Two fingers about `centre`, `from` to `to` points apart, then held
    // (`lift` false) or lifted.
    void pinch(gfx::Point centre, double from, double to, bool lift = true) {
        // Places a finger half the spread to the left (-1) or right (1) of the centre, so the
        // midpoint stays fixed while the spread changes.
        auto at = [&](double half, int side) {
            return gfx::Point{centre.x + side * half, centre.y};
        };
        a_ = std::make_shared<ui::Touch>(at(from / 2, -1));
        b_ = std::make_shared<ui::Touch>(at(from / 2, 1));
        window->sendEvent(ui::Event::touches({a_, b_}));
        constexpr int kSteps = 12;
        for (int i = 1; i <= kSteps; ++i) {
            // Each step lets a sixtieth of a second pass and runs what is due before the fingers
            // move, so twelve steps take 0.2 s. From 100 to 180, step 6 has a spread of 140 and
            // puts each finger 70 points from the centre.
            clock->advance(1.0 / 60);
            base::RunLoop::main().runUntilIdle();
            double half = (from + (to - from) * i / kSteps) / 2;
            a_->moveTo(at(half, -1));
            b_->moveTo(at(half, 1));
            window->sendEvent(ui::Event::touches({a_, b_}));
        }
        if (lift)
            release();
    }
    // Ends both touches in a single event at their last positions. Needs an earlier pinch with
    // `lift` false, since the touches are null until a pinch creates them.
    void release() {
        a_->end();
        b_->end();
        window->sendEvent(ui::Event::touches({a_, b_}));
    }
    // Kept between calls so that release ends the same touch objects that pinch began.
    std::shared_ptr<ui::Touch> a_, b_;
};

}  // namespace

TEST(XEAnimationSpring, RisesCriticallyDampedToAbout0_9989AtHalfASecond) {
    auto spring = base::make<XEAnimation>(0.5);
    EXPECT_NEAR(spring->w0, 18.257418583505537, 1e-12);
    EXPECT_NEAR(spring->zeta, 4.564354645876384, 1e-12);
    EXPECT_EQ(spring->valueAtTime(0), 0);
    // A critically damped rise is 1 - (1 + w0 t)e^(-w0 t). Here w0 t is 18.257 * 0.5 = 9.129,
    // which leaves about 0.0011 to go, so the curve itself stops just short of 1.
    EXPECT_NEAR(spring->valueAtTime(0.5f), 0.9989, 1e-4);
    EXPECT_LT(spring->valueAtTime(0.5f), 1.0f);
    // The animator's fraction is of the duration.
    EXPECT_EQ(spring->progressForFraction(1), spring->valueAtTime(0.5f));
    // Half of a 0.5 s duration is 0.25 s. Both numbers are exact in binary, so the results can be
    // compared for equality.
    EXPECT_EQ(spring->progressForFraction(0.5), spring->valueAtTime(0.25f));
}

TEST_F(CardTransitions, AnAnimatedChangeEndsAfterHalfASecondWithTouchesBack) {
    launch(4, true);
    container->cardCollectionViewControllerShowCityAtIndex(*container->cardController(), 2);
    ASSERT_TRUE(manager().isTransitioning());
    ASSERT_TRUE(manager().transitionLayout());
    EXPECT_TRUE(ui::Application::shared()->isIgnoringInteractionEvents());
    // Two waits of 0.3 s straddle the half-second end: the first stops inside the change, the
    // second passes it. The spring tested above would be at about 0.97 after 0.3 s, which is why
    // the midway value is well past half but still below 1.
    settle(0.3);
    EXPECT_TRUE(manager().isTransitioning());
    double midway = manager().transitionLayout()->transitionProgress();
    EXPECT_GT(midway, 0.5);
    EXPECT_LT(midway, 1);
    settle(0.3);
    EXPECT_FALSE(manager().isTransitioning());
    EXPECT_FALSE(manager().transitionLayout());
    EXPECT_FALSE(ui::Application::shared()->isIgnoringInteractionEvents());
    settle();
    EXPECT_TRUE(container->isShowingPages());
    EXPECT_EQ(container->activeCityIndex(), 2);
    EXPECT_FALSE(showingCardsKey());
    auto pages = container->pageController()->collectionView();
    ASSERT_TRUE(std::dynamic_pointer_cast<XEPagedFlowLayout>(pages->collectionViewLayout()));
    // Page indexes start at zero, so city 2 rests two page widths along.
    EXPECT_EQ(pages->contentOffset().x, 2 * pages->bounds().size.width);

    // And back: the list button's way shrinks the page into its card.
    container->pageCollectionViewControllerShowCardListFromCityAtIndex(*container->pageController(),
                                                                       2);
    settle(0.6);
    EXPECT_FALSE(manager().isTransitioning());
    settle();
    EXPECT_TRUE(container->isShowingCardList());
    EXPECT_TRUE(showingCardsKey());
    // Compares the layout objects themselves: the view has to be back on the controller's own card
    // layout, not left on the one used for the change.
    EXPECT_EQ(sharedView()->collectionViewLayout(), container->cardController()->cardLayout());
}

TEST_F(CardTransitions, ThePivotCardIsAPageTallAndItsNeighboursGrowAPoint) {
    launch(5, true);
    container->cardCollectionViewControllerShowCityAtIndex(*container->cardController(), 2);
    ASSERT_TRUE(manager().transitionLayout());
    // This reference is used again after the change has ended, so the layout has to stay owned
    // until the end of the test.
    auto& cards = *manager().transitionCardLayout();
    double pageHeight = sharedView()->frame().size.height;
    EXPECT_EQ(cards.frameForItem(2).size.height, pageHeight);
    EXPECT_EQ(cards.frameForItem(3).minY(), cards.frameForItem(2).maxY());
    EXPECT_EQ(cards.frameForItem(1).size.height, 84);

    // Sets a progress part way by hand, with no time passing before the frames are read, so both
    // sets of attributes below are taken at the same 0.4.
    manager().setTransitionProgress(0.4);
    auto mixed = manager().transitionLayout()->layoutAttributesForElementsInRect({0, 0, 390, 5000});
    auto& plain = static_cast<ui::CollectionViewTransitionLayout&>(*manager().transitionLayout());
    for (const auto& attributes : mixed) {
        if (attributes->representedElementKind())
            continue;
        int64_t item = attributes->indexPath().item();
        // The qualified name calls the base class's version directly. Through the reference alone,
        // a virtual call would reach the override and compare its result with itself.
        auto base = plain.ui::CollectionViewTransitionLayout::layoutAttributesForItemAtIndexPath(
            attributes->indexPath());
        ASSERT_TRUE(base);
        // The extra point goes to the pivot as well as to the cards beside it: items 1, 2 and 3
        // grow by 1, while items 0 and 4 keep the plain height.
        double grown = std::abs(item - 2) <= 1 ? 1 : 0;
        EXPECT_DOUBLE_EQ(attributes->frame().size.height, base->frame().size.height + grown)
            << "item " << item;
    }
    settle();

    // Without a pivot no card is a page tall.
    cards.setPivotIndexPath(std::nullopt);
    // The frames are read straight from the layout, so it is invalidated and prepared by hand
    // after the pivot is cleared; the old page-tall frame must not be what gets measured.
    cards.invalidateLayout();
    cards.prepareIfNeeded();
    for (int64_t i = 0; i < 5; ++i)
        EXPECT_LT(cards.frameForItem(i).size.height, pageHeight) << i;
}

TEST_F(CardTransitions, APinchOutOnTheCardsOpensFromHalfWayAndCancelsBelow) {
    launch(4, true);
    // Converted to window coordinates, because the touches are sent to the window. The point is
    // used for both pinches, which relies on the cancelled one leaving card 1 where it was.
    gfx::Point card = sharedView()->convertPointToView(
        container->cardController()->cardLayout()->frameForItem(1).center(), nullptr);

    // Held part way out: the progress follows the spread since the pinch began.
    pinch(card, 100, 180, false);
    ASSERT_TRUE(manager().isTransitioning());
    ASSERT_TRUE(manager().transitionLayout());
    EXPECT_EQ(manager().transitionMode(), XETransitionModeCardsToPages);
    double held = manager().transitionLayout()->transitionProgress();
    EXPECT_GT(held, 0.3);
    EXPECT_LT(held, 0.45);
    // Released just below half way it cancels.
    manager().setTransitionProgress(0.49);
    release();
    settle();
    EXPECT_FALSE(manager().isTransitioning());
    EXPECT_TRUE(container->isShowingCardList());
    EXPECT_FALSE(container->isShowingPages());
    EXPECT_TRUE(showingCardsKey());
    EXPECT_FALSE(ui::Application::shared()->isIgnoringInteractionEvents());

    // Released at exactly half way it completes.
    pinch(card, 100, 180, false);
    ASSERT_TRUE(manager().transitionLayout());
    // The threshold belongs to completing: 0.5 finishes the change where 0.49 cancelled it.
    manager().setTransitionProgress(0.5);
    release();
    settle();
    EXPECT_FALSE(manager().isTransitioning());
    EXPECT_TRUE(container->isShowingPages());
    EXPECT_EQ(container->activeCityIndex(), 1);
}

TEST_F(CardTransitions, ACancelledPinchOnAPageStaysOnAFreshPageLayout) {
    launch(3, true);
    container->cardCollectionViewControllerShowCityAtIndexAnimated(*container->cardController(), 1,
                                                                   false);
    settle();
    ASSERT_TRUE(container->isShowingPages());
    gfx::Point middle{195, 422};
    // In part way and released below half.
    pinch(middle, 200, 130, false);
    ASSERT_TRUE(manager().transitionLayout());
    EXPECT_EQ(manager().transitionMode(), XETransitionModePagesToCards);
    manager().setTransitionProgress(0.3);
    release();
    settle();
    EXPECT_FALSE(manager().isTransitioning());
    EXPECT_TRUE(container->isShowingPages());
    EXPECT_FALSE(showingCardsKey());
    auto pages = container->pageController()->collectionView();
    // The cast gives null if the pages are still on a transition layout, so it also proves that
    // the cancel put a paged layout back.
    auto layout = std::dynamic_pointer_cast<XEPagedFlowLayout>(pages->collectionViewLayout());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->itemSize(), pages->bounds().size);
    EXPECT_FALSE(pages->isHidden());
    // The list's view is back on the cards for the next change.
    EXPECT_EQ(sharedView()->collectionViewLayout(), container->cardController()->cardLayout());

    // In all the way returns to the cards.
    pinch(middle, 240, 40);
    settle();
    EXPECT_TRUE(container->isShowingCardList());
    EXPECT_TRUE(showingCardsKey());

    // In on the cards starts nothing.
    pinch(middle, 240, 40, false);
    // Checked with the fingers still down, so a change that started and then cancelled on release
    // could not go unnoticed.
    EXPECT_FALSE(manager().isTransitioning());
    release();
    settle();
    EXPECT_TRUE(container->isShowingCardList());
}

TEST_F(CardTransitions, TheListButtonOnTheFirstPageShrinksItIntoItsCard) {
    launch(3, false);
    ASSERT_TRUE(container->isShowingPages());
    // A tap on the list button.
    auto button = container->pageController()->infoButton();
    ASSERT_TRUE(button);
    gfx::Point centre = button->convertPointToView(button->bounds().center(), nullptr);
    // The page's cell lies under its chrome.
    EXPECT_EQ(window->hitTest(centre, nullptr), button);
    testing_support::tap(*window, clock.clock(), centre, 0.05);
    // Checked before any settling: the tap itself has to start the change, and settling would
    // already have removed its layout.
    EXPECT_TRUE(manager().transitionLayout());
    settle();
    EXPECT_FALSE(manager().isTransitioning());
    EXPECT_FALSE(ui::Application::shared()->isIgnoringInteractionEvents());
    EXPECT_TRUE(container->isShowingCardList());
    EXPECT_FALSE(container->isShowingPages());
    EXPECT_EQ(sharedView()->collectionViewLayout(), container->cardController()->cardLayout());
    EXPECT_FALSE(container->cardController()->view()->isHidden());
}

namespace {

// The pivot's card, once the change has ended, shows its text where any other
// card does: in card mode, its mask at the card's text margin and unpanned.
void expectPlainCard(XECardCollectionViewController& cards, int64_t item, const char* step) {
    // Adds the step's name to each failure below, since one test calls this helper twice for the
    // same item.
    SCOPED_TRACE(step);
    auto view = cards.collectionView();
    // Lays the view out first, so the frames compared below are current and not pending from the
    // change that just ended.
    view->layoutIfNeeded();
    auto cell = cards.weatherCellForItemAtIndexPath(ui::IndexPath::forItem(item, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame(), cards.cardLayout()->frameForItem(item));
    auto city = cell->cityView();
    ASSERT_TRUE(city);
    EXPECT_EQ(city->mode(), XEWeatherCityViewModeCard);
    EXPECT_EQ(city->frame().size, cell->bounds().size);
    EXPECT_EQ(city->panOffset(), 0);
    ASSERT_TRUE(city->cardMaskView());
    EXPECT_EQ(city->cardMaskView()->frame().origin.y, city->textTopMargin());
    // The card gives up the height of the margin that its mask starts below. For instance, a cell
    // 84 points tall with a margin of 10 would have a card 74 tall.
    EXPECT_EQ(city->cardView()->frame(),
              (gfx::Rect{0, 0, cell->bounds().size.width,
                         cell->bounds().size.height - city->textTopMargin()}));
}

}  // namespace

TEST_F(CardTransitions, ThePivotCardIsLaidOutAsACardOnceTheChangeEnds) {
    launch(2, false);
    ASSERT_TRUE(container->isShowingPages());
    // The same controller serves both rounds. City 1 is the pivot each time, so the second round
    // also shows that nothing from the first change is left on its cell.
    auto& cards = *container->cardController();

    // In by a pinch on the second city's page.
    pinch({195, 422}, 240, 40);
    settle();
    ASSERT_TRUE(container->isShowingCardList());
    expectPlainCard(cards, 1, "after a pinch");

    // Out to the page and in again by the list button.
    container->cardCollectionViewControllerShowCityAtIndex(cards, 1);
    settle();
    ASSERT_TRUE(container->isShowingPages());
    container->pageCollectionViewControllerShowCardListFromCityAtIndex(*container->pageController(),
                                                                       1);
    settle();
    ASSERT_TRUE(container->isShowingCardList());
    expectPlainCard(cards, 1, "after the list button");
}
