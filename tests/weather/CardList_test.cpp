// The card list and its pieces: the card layout's frames, the reorderable
// layout's slots and centring, the footer's unit toggle and add button, the
// key line, the clock, autoscrolling, and reordering and deleting cards by
// touch through the container.

#include <gtest/gtest.h>

#include <cmath>

#include "XECardCollectionViewController.h"
#include "XECityPickerViewController.h"
#include "XEContainerViewController.h"
#include "XEReorderableCardLayout.h"
#include "XETouchButton.h"
#include "XEUnitSelectionControl.h"
#include "XEWeatherCityView.h"
#include "XEWeatherCollectionFooterViewCell.h"
#include "XEWeatherCollectionViewCell.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "gfx/AttributedText.h"
#include "support/Finger.h"
#include "support/WeatherAppFixture.h"
#include "ui/app/Application.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/text/Label.h"
#include "ui/views/Window.h"
#include "weather/City.h"
#include "weather/KFTemperature.h"
#include "weather/WeatherPreferences.h"
#include "weatherui/XEUserTemperatureUnit.h"

namespace {

using testing_support::Finger;
using weather_testing::WeatherAppFixture;

// Brings up the container on its card list and gives the tests short ways to its layout, cells and
// footer. showCards() has to run first, because the other helpers go through the container's card
// controller. They look up views on each call, since cells and the footer come and go with
// scrolling. Positions are written in terms of the status bar's height because the first card
// grows by it.
class CardList : public WeatherAppFixture {
  protected:
    // The status bar belongs to the shared application, so a test that hid it would change the
    // card frames of the next. It is put back before the base class tears down, and skipped if
    // there is no application.
    void TearDown() override {
        if (ui::Application::shared())
            ui::Application::shared()->setStatusBarHidden(false);
        WeatherAppFixture::TearDown();
    }

    // The container on its card list with `cities` saved.
    std::shared_ptr<XECardCollectionViewController> showCards(
        const std::vector<std::shared_ptr<weather::City>>& cities) {
        // Saved before the launch so that the container starts with these cities. The list is then
        // opened from city 0 without animation.
        saveCities(cities, 0);
        launchContainer();
        settle();
        container->showCardListFromCityAtIndex(0, false, nullptr);
        settle();
        EXPECT_TRUE(container->isShowingCardList());
        return container->cardController();
    }
    std::shared_ptr<ui::CollectionView> list() {
        return container->cardController()->collectionView();
    }
    XEReorderableCardLayout& layout() { return *container->cardController()->cardLayout(); }
    double statusBar() const { return ui::Application::shared()->statusBarFrame().size.height; }
    // Null while the footer is scrolled out of sight, which some tests rely on. With many cards,
    // scroll to the end before using it.
    std::shared_ptr<XEWeatherCollectionFooterViewCell> footer() {
        return std::dynamic_pointer_cast<XEWeatherCollectionFooterViewCell>(
            list()->supplementaryViewForElementKind(ui::CollectionElementKindSectionFooter,
                                                    {0, 0}));
    }
    // The names the list shows, slot by slot.
    std::vector<std::string> shownNames() {
        std::vector<std::string> shown;
        // Reads the cells on screen, not the model. A slot without a cell or city gives "?", so it
        // shows up as a difference in the comparison; the cards therefore all have to fit on the
        // screen.
        for (int64_t i = 0; i < list()->numberOfItemsInSection(0); ++i) {
            auto cell = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(
                list()->cellForItemAtIndexPath({0, i}));
            shown.push_back(cell && cell->city() ? cell->city()->name() : "?");
        }
        return shown;
    }
    // The middle of card i in window points (the list is not scrolled).
    gfx::Point cardCentre(int64_t i) {
        return list()->convertPointToView(layout().frameForItem(i).center(), nullptr);
    }
    // Sets the offset directly, with no finger involved, then gives the list time to react to the
    // new position.
    void scrollTo(double y) {
        list()->setContentOffset({0, y});
        base::RunLoop::main().runUntilIdle();
        settle(0.5);
    }
};

}  // namespace

TEST_F(CardList, CardFramesAbsorbTheStatusBarOnlyWhileItShows) {
    showCards(manyCities(3));
    double m = statusBar();
    ASSERT_GT(m, 0);
    double w = list()->bounds().size.width;
    // A card is 84 points high and the first one is taller by the status bar. With a bar of 20,
    // the cards start at 0, 104 and 188.
    EXPECT_EQ(layout().frameForItem(0), (gfx::Rect{0, 0, w, 84 + m}));
    EXPECT_EQ(layout().frameForItem(1), (gfx::Rect{0, 84 + m, w, 84}));
    EXPECT_EQ(layout().frameForItem(2), (gfx::Rect{0, 168 + m, w, 84}));
    // The first card's text moves down by the same amount, so it stays clear of the status bar;
    // the other cards need no margin.
    EXPECT_EQ(layout().textTopMarginForItemAtIndexPath({0, 0}), m);
    EXPECT_EQ(layout().textTopMarginForItemAtIndexPath({0, 1}), 0);
    double footer = XEWeatherCollectionFooterViewCell::preferredHeight();
    EXPECT_DOUBLE_EQ(layout().collectionViewContentSize().height, 3 * 84 + m + footer);

    ui::Application::shared()->setStatusBarHidden(true);
    // The layout is told to compute its frames again, so that the checks below see the hidden bar.
    layout().invalidateLayout();
    list()->layoutIfNeeded();
    EXPECT_EQ(layout().frameForItem(0), (gfx::Rect{0, 0, w, 84}));
    EXPECT_EQ(layout().frameForItem(1), (gfx::Rect{0, 84, w, 84}));
    EXPECT_EQ(layout().textTopMarginForItemAtIndexPath({0, 0}), 0);
}

TEST_F(CardList, AnEmptyListIsOnlyTheFooterAtTheTop) {
    showCards({});
    list()->layoutIfNeeded();
    double footer = XEWeatherCollectionFooterViewCell::preferredHeight();
    EXPECT_DOUBLE_EQ(layout().collectionViewContentSize().height, footer);
    // The rectangle starts at the top and is far taller than a card, so a single result shows that
    // there is nothing but the footer.
    auto found = layout().layoutAttributesForElementsInRect({0, 0, 390, 844});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->frame().origin.y, 0);
    EXPECT_EQ(found[0]->frame().size.height, footer);
    // With no city the list starts below the status bar.
    EXPECT_EQ(list()->contentInset().top, statusBar());
}

TEST_F(CardList, RectangleQueriesAlwaysYieldACardAndTheFooterOnlyAtTheEnd) {
    showCards(manyCities(8));
    double m = statusBar();
    struct Case {
        const char* name;
        gfx::Rect rect;
        int64_t first, last;
        bool footer;
    };
    // The first rectangle stays within card 0 only because that card is 84 + m high. The one at
    // 5000 touches nothing and still yields card 0, so a query never comes back empty. The last
    // starts 1 point into card 7 and runs 400 down, past its end and into the footer.
    const Case cases[] = {
        {"top of the list", {0, 0, 390, 100}, 0, 0, false},
        {"inside card 3", {0, 3 * 84 + m + 10, 390, 20}, 3, 3, false},
        {"below all cards", {0, 5000, 390, 20}, 0, 0, false},
        {"the last card and the footer", {0, 7 * 84 + m + 1, 390, 400}, 7, 7, true},
    };
    for (const auto& c : cases) {
        auto found = layout().layoutAttributesForElementsInRect(c.rect);
        ASSERT_FALSE(found.empty()) << c.name;
        // The footer comes last in the result and has an element kind, while cards have none. It
        // is taken off the count before looking for the last card.
        bool hasFooter = found.back()->representedElementKind().has_value();
        EXPECT_EQ(hasFooter, c.footer) << c.name;
        size_t cards = found.size() - (hasFooter ? 1 : 0);
        EXPECT_EQ(found.front()->indexPath().item(), c.first) << c.name;
        EXPECT_EQ(found[cards - 1]->indexPath().item(), c.last) << c.name;
    }
}

TEST_F(CardList, CentringOnAPivotIsClampedToTheContent) {
    showCards(manyCities(12));
    double m = statusBar();
    double boundsHeight = list()->bounds().size.height;
    // The furthest the list can scroll: the content height less the visible height.
    double maxOffset = layout().collectionViewContentSize().height - boundsHeight;
    struct Case {
        int64_t pivot;
        double expected;
    };
    // The pivot card's middle, 42 below its top, goes to the middle of the list. With a list 844
    // high and a bar of 20, card 6 gives 524 - (422 - 42) = 144. Card 1 would give 104 - 380 =
    // -276 and is held at 0; card 11 would pass the end and is held at the largest offset.
    const Case cases[] = {
        {0, 0},
        {1, 0},
        {6, 6 * 84 + m - (boundsHeight / 2 - 42)},
        {11, maxOffset},
    };
    for (const auto& c : cases) {
        layout().setPivotIndexPath(ui::IndexPath{0, c.pivot});
        EXPECT_DOUBLE_EQ(layout().targetContentOffsetForProposedContentOffset({0, 123}).y,
                         c.expected)
            << "pivot " << c.pivot;
    }
    layout().setPivotIndexPath(std::nullopt);
    // Without a pivot the proposed offset comes back unchanged; with one, as above, the 123 plays
    // no part.
    EXPECT_EQ(layout().targetContentOffsetForProposedContentOffset({0, 123}).y, 123);
}

TEST_F(CardList, PanOffsetsOutsideTheCardGiveZero) {
    showCards(manyCities(4));
    double m = statusBar();
    auto cell = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(
        list()->cellForItemAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    double top = cell->frame().minY();  // 84 + m
    struct Case {
        double offset;
        double expected;
    };
    // The result is the offset less (top - m), and zero outside 0 to 84 + m. With a bar of 20,
    // card 1 has its top at 104: offset 104 gives 20, 188 gives 104, and 188.5 is past the card
    // and gives 0.
    const Case cases[] = {
        {top, m}, {top - m, 0}, {top - m - 1, 0}, {top + 84, m + 84}, {top + 84 + 0.5, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(layout().cityViewPanOffsetForCell(*cell, {0, 1}, {0, c.offset}),
                         c.expected)
            << "offset " << c.offset;
}

TEST_F(CardList, FooterToggleSwitchesTheUnitAndWhitensTheShownOne) {
    showCards(manyCities(2));
    // The unit is a user setting that outlives the control, so the test sets its starting point
    // and lets the change arrive before reading the footer.
    weatherui::KFTemperatureUnitChangeRequest(weather::KFTemperatureUnitCelsius);
    base::RunLoop::main().runUntilIdle();
    auto f = footer();
    ASSERT_TRUE(f);
    auto& control = *f->unitControl();
    EXPECT_EQ(control.selectedState(), XEUnitSelectionControl::CelsiusSelected);
    EXPECT_EQ(control.unitLabel()->text(), "°C / °F");
    auto colourAt = [&](size_t utf16) {
        return gfx::AttributedText::fromAttributedString(control.unitLabel()->attributedText())
            .attributesAt(utf16)
            .color;
    };
    // In "°C / °F" index 0 is the degree sign of °C and index 5 that of °F, so these two positions
    // stand for the two units.
    EXPECT_EQ(colourAt(0), gfx::Color::white());
    EXPECT_NE(colourAt(5), gfx::Color::white());

    control.sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(weatherui::XEUserTemperatureUnit(), weather::KFTemperatureUnitFahrenheit);
    EXPECT_EQ(control.selectedState(), XEUnitSelectionControl::FahrenheitSelected);
    EXPECT_NE(colourAt(0), gfx::Color::white());
    EXPECT_EQ(colourAt(5), gfx::Color::white());

    // The second press goes back to Celsius, which shows the toggle works both ways and leaves the
    // setting as the test began.
    control.sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(weatherui::XEUserTemperatureUnit(), weather::KFTemperatureUnitCelsius);

    // The logo sits 54 points above the footer's bottom.
    f->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(f->attributionLogoButton()->frame().minY(),
                     std::round(f->bounds().maxY() - 54));
}

TEST_F(CardList, TheAddButtonIsOffWithTwentyCitiesAndBackAfterADelete) {
    auto cards = showCards(manyCities(20));
    // Twenty cards push the footer below the screen, where footer() would be null and row 19 would
    // have no cell.
    scrollTo(layout().collectionViewContentSize().height - list()->bounds().size.height);
    auto f = footer();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->addButton()->isEnabled());
    auto last = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(
        list()->cellForItemAtIndexPath({0, 19}));
    ASSERT_TRUE(last);
    // Goes through the controller's own deletion, so the container's list and the saved one both
    // have to follow, as checked below.
    cards->animateDeletionOfRowWithCell(*last);
    settle();
    EXPECT_EQ(container->cities().size(), 19u);
    EXPECT_EQ(preferences()->loadSavedCities().size(), 19u);
    // Asks for the footer again instead of using `f`, so the check is on the one shown after the
    // deletion.
    EXPECT_TRUE(footer()->addButton()->isEnabled());
}

TEST_F(CardList, TheKeyLineShowsFromTwentyPointsAndNeverWithoutStatusBar) {
    auto cards = showCards(manyCities(12));
    auto& line = *cards->multiCityKeyLine();
    // The limit itself counts as scrolled: 19.9 still hides the line, 20 shows it, and going back
    // to 5 hides it again.
    scrollTo(19.9);
    EXPECT_EQ(line.alpha(), 0);
    scrollTo(20);
    EXPECT_EQ(line.alpha(), 1);
    scrollTo(5);
    EXPECT_EQ(line.alpha(), 0);
    ui::Application::shared()->setStatusBarHidden(true);
    // Far past the limit, so only the hidden status bar can be keeping the line away.
    scrollTo(200);
    EXPECT_EQ(line.alpha(), 0);
}

TEST_F(CardList, TheClockTicksEverySecondAlsoWhileScrollingAndStopsWhenTheListGoes) {
    auto cards = showCards(manyCities(2));
    int ticks = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        XEUpdateClockNotifications, nullptr, nullptr, [&](const base::Notification&) { ++ticks; });
    // One tick a second, so three seconds give exactly three.
    settle(3);
    EXPECT_EQ(ticks, 3);
    // The run loop is in tracking mode while a finger scrolls. A timer added for the default mode
    // alone would stand still here and leave the count at 3 instead of 5.
    base::RunLoop::main().setCurrentMode(base::RunLoopMode::Tracking);
    settle(2);
    base::RunLoop::main().setCurrentMode(base::RunLoopMode::Default);
    EXPECT_EQ(ticks, 5);
    // Opens city 1 the way a tap on its card would, through the controller's delegate method,
    // which takes the list away.
    container->cardCollectionViewControllerShowCityAtIndex(*cards, 1);
    settle();
    EXPECT_FALSE(cards->isClockRunning());
    int before = ticks;
    settle(3);
    EXPECT_EQ(ticks, before);
    // The observer holds a reference to the local `ticks`, so it has to go before the test
    // returns.
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(CardList, AutoscrollSpeedGrowsPastTheThreshold) {
    auto cards = showCards(manyCities(12));
    // Leaves room to scroll both ways. At offset 0 the upward cases would all give 0.
    scrollTo(200);
    gfx::Rect frame = list()->frame();
    double bottom = frame.maxY() - XECardCollectionViewController::kAutoscrollMargin;
    double top = frame.minY() + XECardCollectionViewController::kAutoscrollMargin;
    struct Case {
        const char* name;
        double y;
        double speed;
    };
    // The sign is the direction, with negative meaning up. Just past a threshold the speed is 2,
    // at 25 points 4 and at 50 points 10; between the thresholds it is 0.
    const Case cases[] = {
        {"25 past the lower threshold", bottom + 25, 4},
        {"just past it", bottom + 0.5, 2},
        {"50 past it", bottom + 50, 10},
        {"in the middle", frame.midY(), 0},
        {"25 past the upper threshold", top - 25, -4},
        {"just past it, upwards", top - 0.5, -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cards->autoscrollSpeedForLocationY(c.y), c.speed) << c.name;
    // At the top nothing scrolls further up.
    scrollTo(0);
    // The same finger position gave -4 at offset 200, so it is the scroll position that stops it.
    EXPECT_EQ(cards->autoscrollSpeedForLocationY(top - 25), 0);
}

TEST_F(CardList, DraggingAcrossTwoSlotsKeepsTheSavedAndShownOrdersEqual) {
    showCards(manyCities(5));
    Finger finger(*window, clock.clock(), cardCentre(1));
    // Moving to the same point over 0.6 s holds the finger still long enough for the long press.
    finger.moveTo(cardCentre(1), 0.6);  // long press begins
    ASSERT_TRUE(layout().isReordering());
    ASSERT_TRUE(container->cardController()->draggedView());
    // Goes 14 points beyond the middle of card 3, so the dragged card has clearly reached that
    // slot before the finger lifts.
    finger.moveTo(cardCentre(3) + gfx::Point{0, 14});
    EXPECT_EQ(layout().currentDragIndex(), 3);
    finger.lift();
    settle();
    EXPECT_FALSE(layout().isReordering());
    EXPECT_FALSE(container->cardController()->draggedView());
    // City 1 leaves slot 1 and lands in slot 3, so City 2 and City 3 each move up by one. The
    // container, the saved list and the cells on screen all have to agree on this.
    std::vector<std::string> expected = {"City 0", "City 2", "City 3", "City 1", "City 4"};
    EXPECT_EQ(names(container->cities()), expected);
    EXPECT_EQ(names(preferences()->loadSavedCities()), expected);
    EXPECT_EQ(shownNames(), expected);
    // The dropped card has its city view back.
    auto dropped = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(
        list()->cellForItemAtIndexPath({0, 3}));
    ASSERT_TRUE(dropped && dropped->cityView());
    EXPECT_TRUE(dropped->cityView()->superview());
}

TEST_F(CardList, WithLocalWeatherTheFirstCardNeitherMovesNorTakesADrop) {
    preferences()->setLocalWeatherEnabled(true);
    auto cities = manyCities(3);
    cities.insert(cities.begin(), localCity());
    showCards(cities);
    ASSERT_TRUE(container->cities().front()->isLocalWeatherCity());

    Finger onLocal(*window, clock.clock(), cardCentre(0));
    // The same hold that picks up another card does nothing on the local one.
    onLocal.moveTo(cardCentre(0), 0.6);
    EXPECT_FALSE(layout().isReordering());
    onLocal.lift();
    settle();

    Finger drag(*window, clock.clock(), cardCentre(2));
    drag.moveTo(cardCentre(2), 0.6);
    ASSERT_TRUE(layout().isReordering());
    drag.moveTo(cardCentre(0));
    // The drop target stays at the card's own slot 2 while the finger is over the local card; it
    // does not fall back to slot 1 either.
    EXPECT_EQ(layout().currentDragIndex(), 2);
    drag.lift();
    settle();
    EXPECT_EQ(names(container->cities()), names(cities));
}

TEST_F(CardList, LeavingTheAppMidDragDropsTheCardAtOnce) {
    showCards(manyCities(4));
    Finger finger(*window, clock.clock(), cardCentre(1));
    finger.moveTo(cardCentre(1), 0.6);
    finger.moveTo(cardCentre(2) + gfx::Point{0, 14});
    ASSERT_TRUE(layout().isReordering());
    // Posted by hand while the finger is still down. The checks follow without a settle(), so a
    // drop that waited for an animation would fail them.
    base::NotificationCenter::defaultCenter().post(ui::Application::WillResignActiveNotification);
    // Dropped without waiting for an animation.
    EXPECT_FALSE(layout().isReordering());
    EXPECT_FALSE(container->cardController()->draggedView());
    // The touch ends after the drag is already over and must not move anything again: City 1 stays
    // in slot 2, where it was dropped.
    finger.lift();
    settle();
    std::vector<std::string> expected = {"City 0", "City 2", "City 1", "City 3"};
    EXPECT_EQ(names(preferences()->loadSavedCities()), expected);
    EXPECT_EQ(shownNames(), expected);
}

TEST_F(CardList, ADragBackToItsSlotSavesNothingNew) {
    showCards(manyCities(4));
    auto before = preferences()->loadSavedCities();
    Finger finger(*window, clock.clock(), cardCentre(1));
    finger.moveTo(cardCentre(1), 0.6);
    ASSERT_TRUE(layout().isReordering());
    // A card is 84 high, so 20 points from its middle is still well within the 42 to its edge, and
    // the card never leaves its slot.
    finger.moveTo(cardCentre(1) + gfx::Point{0, 20});
    finger.lift();
    settle();
    // No change notification in the log means that the drop did not announce a new list, which a
    // comparison of the names alone could not show.
    EXPECT_FALSE(logged("WeatherCityListPrefsChangedNotification"));
    EXPECT_EQ(names(preferences()->loadSavedCities()), names(before));
}

TEST_F(CardList, ASwipeShortOfTheButtonSnapsBackAndLeavesTheFooterUsable) {
    showCards(manyCities(3));
    Finger finger(*window, clock.clock(), cardCentre(1));
    // 30 points to the left is too short to open the delete button, while the 250 further down is
    // enough.
    finger.moveBy(-30, 0, 6);
    finger.lift();
    settle();
    auto card = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(
        list()->cellForItemAtIndexPath({0, 1}));
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->isShowingDeleteUI());
    EXPECT_TRUE(footer()->isUserInteractionEnabled());

    Finger far(*window, clock.clock(), cardCentre(1));
    far.moveBy(-250, 0, 10);
    far.lift();
    settle();
    EXPECT_TRUE(card->isShowingDeleteUI());
    // While the delete button shows, the footer takes no touches; it becomes usable again once the
    // deletion is cancelled.
    EXPECT_FALSE(footer()->isUserInteractionEnabled());
    // A pinch cannot start while the button shows; asking cancels the deletion.
    EXPECT_FALSE(
        container->cardController()->canStartTransitionToMode(XETransitionModeCardsToPages));
    // Gives the cancelled card time to close before its state is read.
    settle();
    EXPECT_FALSE(card->isShowingDeleteUI());
    EXPECT_TRUE(footer()->isUserInteractionEnabled());
}

TEST_F(CardList, TheFootersButtonsTakeTapsOverTheListsGestures) {
    showCards(manyCities(2));
    weatherui::KFTemperatureUnitChangeRequest(weather::KFTemperatureUnitCelsius);
    auto f = footer();
    ASSERT_TRUE(f);
    f->layoutIfNeeded();
    // Gives the view's middle in window points, which is where the finger touches.
    auto centre = [](const std::shared_ptr<ui::View>& v) {
        return v->convertPointToView(v->bounds().center(), nullptr);
    };
    // Sends a real touch through the window, unlike the direct control event in the toggle test,
    // so a list gesture that swallowed the tap would be noticed.
    testing_support::tap(*window, clock.clock(), centre(f->unitControl()));
    settle();
    EXPECT_EQ(weatherui::XEUserTemperatureUnit(), weather::KFTemperatureUnitFahrenheit);
    testing_support::tap(*window, clock.clock(), centre(f->addButton()));
    settle();
    // The city picker is what the add button opens, so its presence shows that the tap got
    // through.
    EXPECT_TRUE(container->cityPickerViewController());
}

TEST_F(CardList, TheFooterIsKeptFromItsRequestUntilItEndsDisplaying) {
    auto cards = showCards(manyCities(20));
    // The footer lies below the first screen of cards.
    EXPECT_FALSE(cards->footerCell());
    scrollTo(layout().collectionViewContentSize().height - list()->bounds().size.height);
    ASSERT_TRUE(footer());
    // The controller keeps the very view the list shows, so both ways of asking have to give the
    // same object.
    EXPECT_EQ(cards->footerCell(), footer());
    scrollTo(0);
    // Scrolled away, the footer is gone from the list, and the controller must have let go of it
    // as well.
    EXPECT_FALSE(footer());
    EXPECT_FALSE(cards->footerCell());
}

TEST_F(CardList, ASizeChangeShowsTheShadowExactlyWhileTheStatusBarShows) {
    auto cards = showCards({place("Berlin"), place("Paris")});
    auto shadow = cards->statusBarShadow();
    ASSERT_TRUE(shadow);
    // Goes from shown to hidden and back, so the shadow is checked in both directions.
    for (bool hidden : {false, true, false}) {
        SCOPED_TRACE(hidden);
        ui::Application::shared()->setStatusBarHidden(hidden);
        settle(0.5);
        // Set to the wrong value first, so the check below passes only if the transition itself
        // corrects it.
        shadow->setAlpha(hidden ? 1 : 0);
        auto size = cards->view()->bounds().size;
        // The coordinator is driven by hand, which lets the test look between its two halves: the
        // controller counts as changing size from the call until the completions run. The size
        // passed is the current one, since the call matters here and not the new size.
        auto coordinator = std::make_shared<ui::TransitionCoordinator>(0.3, true, cards->view());
        cards->viewWillTransitionToSize(size, coordinator);
        EXPECT_TRUE(cards->isTransitioningSizes());
        coordinator->runAlongsideAnimations();
        EXPECT_EQ(shadow->alpha(), hidden ? 0 : 1);  // at once, not animated
        coordinator->runCompletions();
        EXPECT_FALSE(cards->isTransitioningSizes());
    }
    // Shown by hand, it fades in over 0.2 s.
    cards->showStatusBarShadow(false, false);
    cards->showStatusBarShadow(true, true);
    // Right after the call the fade has only begun, so what is on screen is still 0. Once 0.25 s
    // have passed, the 0.2 s fade is over.
    EXPECT_EQ(shadow->presentationAlpha(), 0);
    settle(0.25);
    EXPECT_EQ(shadow->alpha(), 1);
}
