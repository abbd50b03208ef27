// The page view on the main screen: the toolbar and page dots, the bottom tap
// zone and page turns, right-to-left pages, the active city (the only one
// updating), requests before the first layout, and scrolls past a page.

#include <gtest/gtest.h>

#include <algorithm>

#include "TabScrollIndicatorView.h"
#include "XEPageCollectionViewController.h"
#include "XEPagedFlowLayout.h"
#include "XETouchButton.h"
#include "XEWeatherCityViewLayoutOptions.h"
#include "XEWeatherCollectionViewCell.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "support/CityViewFixture.h"
#include "support/Finger.h"
#include "ui/app/Application.h"
#include "ui/lists/CollectionView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"
#include "weatherui/BQXDynamicWeatherBackground.h"
#include "weatherui/BQXWeatherConditionBackgroundView.h"
#include "weatherui/WeatherChromeImages.h"

namespace {

using weather_testing::CityViewFixture;

// Hosts the page controller in the window of the city fixture. The tests call show() to build and
// lay out a controller, or make one themselves to look at the time before the first layout. Time
// moves only through the fixture's clock, so animations advance when a test says so.
class PageViewTest : public CityViewFixture {
  protected:
    // The order matters: the controller leaves the window before it is released, and the pooled
    // backgrounds are drained after that. The pool is static and would otherwise carry over into
    // the next test. The base class comes last because the window is its own.
    void TearDown() override {
        if (controller)
            hostWindow->setRootViewController(nullptr);
        controller.reset();
        weatherui::BQXDynamicWeatherBackground::drainPool();
        CityViewFixture::TearDown();
    }
    std::vector<std::shared_ptr<weather::City>> cities(int n) {
        std::vector<std::shared_ptr<weather::City>> list;
        for (int i = 0; i < n; ++i)
            list.push_back(cityWith(weatherData(2), "City " + std::to_string(i)));
        return list;
    }
    // A page view of `n` cities as the window's root, laid out, on page `active`.
    void show(int n, int64_t active = 0, bool rtl = false) {
        controller = base::make<XEPageCollectionViewController>();
        list = cities(n);
        controller->setCities(list);
        // Set before there is a layout, so the index is held back and applied by the
        // layoutIfNeeded below.
        controller->setActiveCityIndex(active);
        hostWindow->setRootViewController(controller);
        // The direction is forced before the first layout, so the starting offset is already
        // counted from the right.
        if (rtl)
            controller->view()->setSemanticContentAttribute(
                ui::SemanticContentAttribute::ForceRightToLeft);
        hostWindow->layoutIfNeeded();
    }
    double width() const { return hostWindow->bounds().size.width; }
    // The window's y where the bottom safe area begins; the toolbar positions are measured upwards
    // from it.
    double safeBottom() const {
        return hostWindow->bounds().size.height - controller->view()->safeAreaInsets().bottom;
    }
    double inset() const {
        return XEWeatherCityViewLayoutOptions(hostWindow->bounds().size,
                                              controller->traitCollection())
            .pageScrollViewInset;
    }
    // In window coordinates.
    gfx::Rect onScreen(const std::shared_ptr<ui::View>& view) {
        return view->convertRectToView(view->bounds(), hostWindow.get());
    }
    // Presses and lifts at one point, then lets two seconds pass in four steps. The run loop is
    // drained after each step because a page turn has two stages, and the second follows from the
    // end of the first.
    void tap(gfx::Point point) {
        testing_support::Finger(*hostWindow, point).lift();
        for (int i = 0; i < 4; ++i) {
            clock->advance(0.5);
            base::RunLoop::main().runUntilIdle();
        }
    }

    std::shared_ptr<XEPageCollectionViewController> controller;
    // The cities given to the controller by show(), kept so tests can compare identities and
    // update flags.
    std::vector<std::shared_ptr<weather::City>> list;
};

}  // namespace

TEST_F(PageViewTest, TheToolbarSitsOnTheSafeAreaBottom) {
    show(3);
    double b = safeBottom(), c = inset(), w = width();
    EXPECT_EQ(onScreen(controller->bottomDivider()).y(), b - 44);
    EXPECT_EQ(onScreen(controller->bottomDivider()).x(), c);
    // This local rectangle hides the fixture's list of cities. It is kept to compare with the
    // button's place after the scroll.
    auto list = onScreen(controller->infoButton());
    EXPECT_EQ(list.y(), b - 29);
    EXPECT_EQ(list.x(), w - c - 37);
    EXPECT_EQ(onScreen(controller->attributionButton()), (gfx::Rect{c + 15, b - 33.5, 24, 24}));
    // The list button takes touches in 50 × 100 around its middle.
    auto button = controller->infoButton();
    // The touch area is given in the button's own coordinates, and half of 50 × 100 is 25 and 50.
    // So 24 across and 49 up is inside, while 26 across or 51 down is outside.
    gfx::Point mid = button->bounds().center();
    EXPECT_TRUE(button->pointInside({mid.x + 24, mid.y - 49}, nullptr));
    EXPECT_FALSE(button->pointInside({mid.x + 26, mid.y}, nullptr));
    EXPECT_FALSE(button->pointInside({mid.x, mid.y + 51}, nullptr));
    EXPECT_EQ(button->touchCharge(), -0.5);
    // After a scroll the chrome stays where it was on screen.
    controller->collectionView()->setContentOffset({w, 0});
    EXPECT_EQ(onScreen(controller->infoButton()), list);
}

TEST_F(PageViewTest, DotsAreNineWideAndCloseUpFromSeventeenPages) {
    for (int n : {16, 17, 20}) {
        SCOPED_TRACE(n);
        show(n);
        auto dots = controller->tabScrollIndicatorView();
        // Closing up makes seventeen dots narrower than sixteen: 16 × 9 + 15 × 7 = 249, but 17 × 9
        // + 16 × 5 = 233.
        double spacing = n >= 17 ? 5 : 7;
        EXPECT_EQ(dots->rectForPageIndicator(1).size, (gfx::Size{9, 9}));
        EXPECT_EQ(dots->rectForPageIndicator(2).x() - dots->rectForPageIndicator(1).maxX(),
                  spacing);
        EXPECT_EQ(dots->minimumWidth(), n * 9 + (n - 1) * spacing);
        auto frame = onScreen(dots);
        EXPECT_EQ(frame.size, (gfx::Size{dots->minimumWidth(), 36}));
        // The dots keep 16 points clear of the logo and of the list button.
        double logoEdge = onScreen(controller->attributionButton()).maxX() + 16;
        double listEdge = onScreen(controller->infoButton()).minX() - 16;
        double centred = (width() - dots->minimumWidth()) / 2;
        // The dots are centred on the page while that leaves the logo free. Once the centred start
        // would lie left of the logo's edge, they are centred in the gap between the two buttons
        // instead.
        double expected = logoEdge > centred
                              ? logoEdge + (listEdge - logoEdge - dots->minimumWidth()) / 2
                              : centred;
        EXPECT_DOUBLE_EQ(frame.x(), expected);
    }
    // Selecting the page already active does nothing.
    show(3, 1);
    // A second passes afterwards so that a turn started by mistake would show in the offset.
    controller->indicatorSelectionChanged(1);
    clock->advance(1);
    EXPECT_EQ(controller->activeCityIndex(), 1);
    EXPECT_EQ(controller->collectionView()->contentOffset().x, width());
}

TEST_F(PageViewTest, TheBottomTapZoneTurnsPages) {
    show(3);
    double h = hostWindow->bounds().size.height, w = width();
    // The rows depend on their order: each tap starts from the page the row before left active.
    // The zone reaches up between 44 and 46 points from the bottom, and a tap towards a page that
    // does not exist changes nothing.
    struct Row {
        const char* name;
        gfx::Point point;
        int64_t active;
    } rows[] = {
        {"left half of the first page", {60, h - 20}, 0},
        {"right half, 44 pt above the bottom", {300, h - 44}, 1},
        {"too high", {300, h - 46}, 1},
        {"right half again", {300, h - 10}, 2},
        {"right half of the last page", {300, h - 10}, 2},
        {"left half goes back", {60, h - 10}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tap(row.point);
        EXPECT_EQ(controller->activeCityIndex(), row.active);
        // The active index and the offset must agree once the turn has settled, so 1 means exactly
        // one width.
        EXPECT_EQ(controller->collectionView()->contentOffset().x, row.active * w);
    }
    // The last row ended on page 1. Pages 0 and 2 were both active on the way, so this also shows
    // that leaving a page turns its city's updates off.
    EXPECT_TRUE(list[1]->autoUpdate());
    EXPECT_FALSE(list[0]->autoUpdate()) << "only the active city updates";
    EXPECT_FALSE(list[2]->autoUpdate());
}

TEST_F(PageViewTest, APageTurnStopsAtFiftyFivePercentFirst) {
    show(3);
    double w = width();
    // Passing false turns forward, to the next page.
    controller->_animateSlideLeft(false);
    // Just past the end of the first stage, so the checks see the resting point between the two
    // stages.
    clock->advance(XEPageCollectionViewController::kPageTurnStepDuration + 0.01);
    base::RunLoop::main().runUntilIdle();
    double x = controller->collectionView()->contentOffset().x;
    // The first stage ends at 55% of the width in whole points, for example 214 for a width of
    // 390. The active city changes only after the second stage.
    EXPECT_GE(x, std::floor(w * 0.55) - 1e-6);
    EXPECT_LT(x, w);
    EXPECT_EQ(controller->activeCityIndex(), 0) << "not yet";
    clock->advance(XEPageCollectionViewController::kPageTurnStepDuration + 0.01);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(controller->collectionView()->contentOffset().x, w);
    EXPECT_EQ(controller->activeCityIndex(), 1);
}

TEST_F(PageViewTest, RightToLeftPagesCountFromTheRight) {
    show(3, 0, true);
    // The mapping is mirrored: of three pages, the one at offset 0 is index 2, and index 0 starts
    // at two widths.
    EXPECT_EQ(controller->_documentForOffset(0), 2) << "offset 0 shows the last city";
    EXPECT_EQ(controller->_offsetForDocument(0), 2 * width());
    EXPECT_EQ(controller->collectionView()->contentOffset().x, 2 * width());
    // The layout runs the pages from the right too: the first city is there.
    auto first = controller->visibleCellForCity(list[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame().x(), 2 * width());
    // The tap zone's sides swap: the left half goes to the next city.
    tap({60, hostWindow->bounds().size.height - 10});
    EXPECT_EQ(controller->activeCityIndex(), 1);
    tap({300, hostWindow->bounds().size.height - 10});
    EXPECT_EQ(controller->activeCityIndex(), 0);
    // A single page is its own mirror image, so offset 0 must give index 0.
    show(1, 0, true);
    EXPECT_EQ(controller->_documentForOffset(0), 0);
}

TEST_F(PageViewTest, TurningRightToLeftWhileShownMirrorsTheListIcon) {
    show(2);
    auto shape = weatherui::WeatherChromeImageNamed("ListIcon");
    ASSERT_TRUE(shape);
    // Sizes are compared first, since the loops read both bitmaps with the bounds of the first.
    auto samePixels = [](const gfx::Image& a, const gfx::Image& b) {
        if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
            return false;
        for (int y = 0; y < a.pixelHeight(); ++y)
            for (int x = 0; x < a.pixelWidth(); ++x)
                if (a.bitmap().pixel(x, y) != b.bitmap().pixel(x, y))
                    return false;
        return true;
    };
    auto mirrored = weatherui::TintedImage(*shape, 0.45, true);
    // Fetched anew at each call, because the button gets another image when the direction changes.
    auto icon = [&] { return controller->infoButton()->imageForState(ui::ControlStateNormal); };
    // If the plain and the mirrored icon were equal, the comparison after the change would prove
    // nothing.
    ASSERT_FALSE(samePixels(*icon(), *mirrored)) << "the icon is not symmetric";

    auto screen = hostWindow->screen();
    // The screen's traits outlive this test's view. The destructor puts them back even when a
    // failed ASSERT leaves the test early.
    struct Restore {
        std::shared_ptr<ui::Screen> screen;
        ui::TraitCollection traits;
        ~Restore() { screen->setSystemTraits(traits); }
    } restore{screen, screen->systemTraits()};
    screen->updateSystemTraits(
        ui::TraitCollection::withLayoutDirection(ui::TraitEnvironmentLayoutDirection::RightToLeft));
    hostWindow->layoutIfNeeded();
    EXPECT_TRUE(samePixels(*icon(), *mirrored));
    EXPECT_LT(onScreen(controller->infoButton()).midX(), width() / 2) << "the list button leads";
    // Two pages: the first city moves from offset 0 to one width, so the number must change for
    // the city to stay.
    EXPECT_EQ(controller->collectionView()->contentOffset().x, width()) << "the first city stays";
}

TEST_F(PageViewTest, WithoutAWidthThereIsNoPage) {
    controller = base::make<XEPageCollectionViewController>();
    controller->setCities(cities(3));
    controller->loadViewIfNeeded();
    // With a zero width there is nothing to divide by, so even a huge offset gives -1 and not a
    // page.
    controller->view()->setFrame({});
    EXPECT_EQ(controller->_documentForOffset(0), -1);
    EXPECT_EQ(controller->_documentForOffset(1e12), -1);
    controller->view()->setFrame({0, 0, 390, 844});
    // 1e300 / 390 does not fit an integer, and converting such a double is undefined in C++, so
    // the result is held at the 32-bit maximum. It is not limited to the three cities.
    EXPECT_EQ(controller->_documentForOffset(1e300), std::numeric_limits<int32_t>::max());
    // 585 / 390 is exactly 1.5, which rounds up to 2.
    EXPECT_EQ(controller->_documentForOffset(585), 2) << "halves round away from zero";
}

TEST_F(PageViewTest, RequestsBeforeTheFirstLayoutWaitForIt) {
    controller = base::make<XEPageCollectionViewController>();
    list = cities(3);
    controller->setCities(list);
    // There is no layout yet, so no offset can be worked out. The index waits in
    // initialActiveCityIndex, and activeCity() stays null until the layout applies it.
    controller->setActiveCityIndex(2);
    EXPECT_EQ(controller->initialActiveCityIndex(), 2);
    EXPECT_FALSE(controller->activeCity());
    hostWindow->setRootViewController(controller);
    hostWindow->layoutIfNeeded();
    EXPECT_EQ(controller->activeCityIndex(), 2);
    EXPECT_EQ(controller->collectionView()->contentOffset().x, 2 * width());
    // The waiting index is used once and then cleared, so later layouts do not pull the view back
    // to it.
    EXPECT_EQ(controller->initialActiveCityIndex(), XENotFound);

    // Reuse returns the controller to the waiting state: the active city is dropped and stops
    // updating, and the next index is held for a layout again.
    controller->prepareForReuse();
    EXPECT_FALSE(controller->activeCity());
    EXPECT_FALSE(list[2]->autoUpdate());
    controller->setActiveCityIndex(1);
    EXPECT_EQ(controller->initialActiveCityIndex(), 1);
    // layoutIfNeeded does nothing unless a layout is pending, so one has to be requested for the
    // held index.
    controller->view()->setNeedsLayout();
    hostWindow->layoutIfNeeded();
    EXPECT_EQ(controller->activeCityIndex(), 1);
}

TEST_F(PageViewTest, AScrollPastAPageAndSixteenPointsMovesTheActiveCity) {
    show(4);
    auto view = controller->collectionView();
    // The limit itself does not count: exactly one page and 16 points leaves the first city
    // active, and one point more moves on by one.
    view->setContentOffset({width() + 16, 0});
    EXPECT_EQ(controller->activeCityIndex(), 0);
    view->setContentOffset({width() + 17, 0});
    EXPECT_EQ(controller->activeCityIndex(), 1);
    // The shared background follows the active city.
    EXPECT_EQ(controller->conditionBackgroundView()->background()->city(), list[1]);
}

TEST_F(PageViewTest, ATabletTurnRidesATemporaryPageAndEndsOnTheSameCity) {
    auto phone = ui::Screen::main();
    auto tablet = std::make_shared<ui::Screen>(ui::Screen::devices().back());
    ASSERT_EQ(tablet->device().idiom, ui::UserInterfaceIdiom::Pad);
    ui::Screen::setMain(tablet);
    // Puts the phone back as the main screen when the body ends, which is before TearDown runs.
    struct Restore {
        std::shared_ptr<ui::Screen> screen;
        ~Restore() { ui::Screen::setMain(screen); }
    } restore{phone};
    hostWindow->setHidden(true);
    // Replaces the fixture's own window, so show() and the helpers now work on the tablet.
    hostWindow = base::make<ui::Window>(tablet);
    hostWindow->makeKeyAndVisible();
    show(5, 3);
    gfx::Size portrait = hostWindow->bounds().size;
    auto view = controller->collectionView();
    ASSERT_EQ(view->contentOffset().x, 3 * portrait.width);

    ASSERT_TRUE(ui::Application::shared()->rotateToInterfaceOrientation(
        ui::InterfaceOrientation::LandscapeRight));
    gfx::Size landscape{portrait.height, portrait.width};
    // This reference keeps the cell alive after the controller lets go of it, so its missing
    // superview can be checked at the end.
    auto stand = controller->transitionCell();
    ASSERT_TRUE(stand) << "a stand-in page rides the turn";
    EXPECT_EQ(stand->superview(), view);
    EXPECT_EQ(stand->city(), list[3]);
    clock->advance(ui::Application::RotationDuration / 2);
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(controller->transitionCell());
    // A scroll view's bounds start at its content offset, so equal rectangles mean the cell covers
    // exactly the visible part, also while the offset changes.
    EXPECT_EQ(stand->frame(), view->bounds()) << "it covers the turning pages";
    // Above the pages the resize lays out anew, under the chrome.
    const auto& order = view->subviews();
    auto at = [&](const std::shared_ptr<ui::View>& v) {
        return std::find(order.begin(), order.end(), v) - order.begin();
    };
    for (const auto& cell : view->visibleCells())
        EXPECT_LT(at(cell), at(stand));
    EXPECT_LT(at(stand), at(controller->infoButton()));

    // Runs well past the rest of the turn, with a layout after each step so the new sizes settle.
    for (int i = 0; i < 4; ++i) {
        clock->advance(ui::Application::RotationDuration);
        base::RunLoop::main().runUntilIdle();
        hostWindow->layoutIfNeeded();
    }
    EXPECT_FALSE(controller->transitionCell());
    EXPECT_FALSE(stand->superview()) << "taken away when the turn ends";
    EXPECT_EQ(hostWindow->bounds().size, landscape);
    EXPECT_EQ(controller->pageLayout()->itemSize(), landscape);
    EXPECT_EQ(controller->activeCityIndex(), 3);
    // The offset has to be worked out again for the new width; three portrait widths would no
    // longer be the start of page 3.
    EXPECT_EQ(view->contentOffset().x, 3 * landscape.width);
    // The page on screen is the same city's, filling the turned screen.
    std::shared_ptr<XEWeatherCollectionViewCell> shown;
    // Finds the page whose left edge is at the offset, since neighbours may also count as visible
    // cells.
    for (const auto& cell : view->visibleCells()) {
        if (cell->frame().minX() == view->contentOffset().x)
            shown = std::dynamic_pointer_cast<XEWeatherCollectionViewCell>(cell);
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->city(), list[3]);
    EXPECT_EQ(shown->frame().size, landscape);
    EXPECT_EQ(controller->conditionBackgroundView()->frame().size, landscape);
}

// Alpha is not simply one minus the progress: going to the cards, 0.1 already gives 0.6, and the
// chrome is gone by 0.5. The way back has its own curve, at half strength for 0.6.
TEST_F(PageViewTest, TheChromeFadesWithTheTransition) {
    show(2);
    controller->setChromeAlphaWithProgress(0.1, XETransitionModePagesToCards);
    EXPECT_FLOAT_EQ(controller->infoButton()->alpha(), 0.6f);
    controller->setChromeAlphaWithProgress(0.5, XETransitionModePagesToCards);
    EXPECT_EQ(controller->bottomDivider()->alpha(), 0);
    controller->setChromeAlphaWithProgress(0.6, XETransitionModeCardsToPages);
    EXPECT_FLOAT_EQ(controller->tabScrollIndicatorView()->alpha(), 0.5f);
}

TEST_F(PageViewTest, DiagnosticsCycleForceAndOverrideTheBackground) {
    show(2);
    const auto& names = _XEDebugSupportedQuilletConditions();
    ASSERT_EQ(names.size(), 80u);
    // The list starts with 0_night and 0_day. With two names for every code, index 62 would be
    // 31_night, so some earlier codes have fewer than two.
    EXPECT_EQ(names[62], "35_night");
    EXPECT_EQ(names.back(), "47");
    // The first request gives the first name without stepping. After that false steps back and
    // true steps forward, both wrapping, so one step back from 0_night reaches the last name, 47.
    EXPECT_EQ(controller->_iterateConditions(false), "0_night") << "the first request";
    EXPECT_EQ(controller->_iterateConditions(false), "47");
    EXPECT_EQ(controller->_iterateConditions(true), "0_night");
    EXPECT_EQ(controller->_iterateConditions(true), "0_day");

    auto background = controller->conditionBackgroundView()->background();
    struct Row {
        int64_t code;
        bool night;
        double sunHeight;
    } rows[] = {{29, false, -59}, {12, false, 59}, {12, true, -59}, {-4, false, -59}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        controller->setDebugConditionCode(row.code, row.night);
        EXPECT_EQ(background->condition()->sunHeightOverride(), row.sunHeight);
        EXPECT_EQ(background->condition()->condition(), row.code);
        EXPECT_TRUE(background->condition()->forcesCondition());
    }
    // The last row passed -4, and the city takes 4.
    EXPECT_EQ(list[0]->conditionCode(), 4) << "visible cities take the code's size";

    // The argument is not the height itself, nor in proportion to it: four times the input gives
    // twice the height.
    controller->_updateBackgroundForSunHeightChange(0.75);
    EXPECT_DOUBLE_EQ(background->condition()->sunHeightOverride(), 10);
    controller->_updateBackgroundForSunHeightChange(3);
    EXPECT_DOUBLE_EQ(background->condition()->sunHeightOverride(), 20);

    // With neither optional value present, the message reports that no new data came.
    controller->updatePivraDebugMessage(1, std::nullopt, std::nullopt);
    EXPECT_EQ(controller->pivraDebugMessage(), "Background Update: No New Data");
}
