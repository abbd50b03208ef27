// The city view's structure: which metrics a size selects, where the header
// sits (tablets included), the cross-fades between page and card, how
// scrolling collapses the header, and the page's taps.

#include <gtest/gtest.h>

#include "CollectionView Cells/HourlyScrollerBeltView.h"
#include "XECityDetailsView.h"
#include "XEDayForecastView.h"
#include "XEWeatherCardView.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "support/CityViewFixture.h"
#include "support/Finger.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"

namespace {

using ui::TraitCollection;
using ui::UserInterfaceSizeClass;
using weather_testing::CityViewFixture;

// Merges two collections that each carry one size class. The result says nothing of other traits
// such as layout direction, which a test can merge in on top.
TraitCollection traits(UserInterfaceSizeClass horizontal, UserInterfaceSizeClass vertical) {
    return TraitCollection::traitCollectionWithTraitsFromCollections(
        {TraitCollection::withHorizontalSizeClass(horizontal),
         TraitCollection::withVerticalSizeClass(vertical)});
}

TEST(XEWeatherCityViewLayoutOptions, SizesSelectTheirMetrics) {
    auto phone = traits(UserInterfaceSizeClass::Compact, UserInterfaceSizeClass::Regular);
    auto landscape = traits(UserInterfaceSizeClass::Compact, UserInterfaceSizeClass::Compact);
    auto tablet = traits(UserInterfaceSizeClass::Regular, UserInterfaceSizeClass::Regular);
    // The uid names the set of metrics a size selects, and several sizes may share one: 812, 844
    // and 932 high all give 7. For the tablets listed, 768 and 900 wide give 5, while 1024 wide
    // gives 6 whether it is 768 or 1366 high.
    struct Case {
        const char* name;
        gfx::Size size;
        TraitCollection traits;
        int64_t uid;
    } cases[] = {
        {"320x480", {320, 480}, phone, 0},      {"320x568", {320, 568}, phone, 1},
        {"375x667", {375, 667}, phone, 2},      {"414x736", {414, 736}, phone, 3},
        {"375x812", {375, 812}, phone, 7},      {"390x844", {390, 844}, phone, 7},
        {"430x932", {430, 932}, phone, 7},      {"844x390 landscape", {844, 390}, landscape, 4},
        {"768x1024", {768, 1024}, tablet, 5},   {"1024x768", {1024, 768}, tablet, 6},
        {"1024x1366", {1024, 1366}, tablet, 6}, {"square tablet", {900, 900}, tablet, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XEWeatherCityViewLayoutOptions(c.size, c.traits).uid, c.uid) << c.name;
}

TEST(XEWeatherCityViewLayoutOptions, TabletsCentreTheHeaderLikeTheTallPhoneAtTheirSize) {
    auto tablet = traits(UserInterfaceSizeClass::Regular, UserInterfaceSizeClass::Regular);
    // These two sizes select different metrics, 5 and 6, yet must agree on the three header
    // distances below.
    for (gfx::Size size : {gfx::Size{768, 1024}, gfx::Size{1024, 768}}) {
        XEWeatherCityViewLayoutOptions options(size, tablet);
        EXPECT_EQ(options.pageCityNameBaselineY, 141);
        EXPECT_EQ(options.temperatureBaselineOffset, 138);
        EXPECT_EQ(options.temperatureBaselineToFirstDayBaseline, 134);
    }
    // Equality is the configuration's identity.
    auto phone = traits(UserInterfaceSizeClass::Compact, UserInterfaceSizeClass::Regular);
    // Both sizes resolve to uid 7 and so compare equal although they differ in points; 320x480
    // resolves to 0 and does not. Two equal options therefore don't mean two equal view sizes.
    EXPECT_TRUE(XEWeatherCityViewLayoutOptions({375, 812}, phone) ==
                XEWeatherCityViewLayoutOptions({390, 844}, phone));
    EXPECT_FALSE(XEWeatherCityViewLayoutOptions({375, 812}, phone) ==
                 XEWeatherCityViewLayoutOptions({320, 480}, phone));
}

// Adds nothing to the fixture; it gives the layout tests a suite name of their own.
class CityViewLayout : public CityViewFixture {};

TEST_F(CityViewLayout, TheHeaderAndTodayRowLieInsideThePageInOrderOnTablets) {
    auto city = cityWith(weatherData());
    for (gfx::Size size : {gfx::Size{768, 1024}, gfx::Size{1024, 1366}}) {
        // The size classes are set on the window before the view is built, because the size by
        // itself doesn't make a layout a tablet one.
        hostWindow->setOverrideTraitCollection(
            traits(UserInterfaceSizeClass::Regular, UserInterfaceSizeClass::Regular));
        auto view = pageView(city, size);
        // The header's labels and today's row have different parents, so each frame is converted
        // to the city view's coordinates before their order is compared.
        auto frameOf = [&](const std::shared_ptr<ui::View>& v) {
            return v->superview()->convertRectToView(v->frame(), view.get());
        };
        auto name = frameOf(view->pageCityName());
        auto condition = frameOf(view->pageConditionDescription());
        auto temperature = frameOf(view->pageTemperature());
        auto today = frameOf(view->todayForecastView());
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        EXPECT_GE(name.minY(), 0);
        // One point of overlap is allowed between neighbours. The chain runs name, condition,
        // temperature, today's row, and the last must still end inside the page's height.
        EXPECT_LE(name.maxY(), condition.minY() + 1);
        EXPECT_LE(condition.maxY(), temperature.minY() + 1);
        EXPECT_LE(temperature.maxY(), today.minY() + 1);
        EXPECT_LE(today.maxY(), size.height);
        EXPECT_FALSE(view->todayForecastView()->isHidden());
        view->removeFromSuperview();
    }
}

TEST_F(CityViewLayout, CrossFadesFollowTheModeAndProgress) {
    auto view = pageView(cityWith(weatherData()));
    // The mode gives progress its direction: 0 is where the transition starts and 1 where it ends,
    // so in this mode 0 shows the page alone and 1 the card alone.
    view->setMode(XEWeatherCityViewModePageToCard);
    view->setTransitionProgress(0);
    EXPECT_EQ(view->pageView()->alpha(), 1);
    EXPECT_EQ(view->cardView()->alpha(), 0);
    view->setTransitionProgress(1);
    EXPECT_EQ(view->pageView()->alpha(), 0);
    EXPECT_EQ(view->cardView()->alpha(), 1);

    view->setMode(XEWeatherCityViewModeCardToPage);
    // In the other direction the page doesn't simply mirror the fade above: it stays invisible for
    // the first fifth of the progress and must be more than 0.4 opaque by 0.6.
    for (double p : {0.0, 0.1, 0.2}) {
        view->setTransitionProgress(p);
        EXPECT_NEAR(view->pageView()->alpha(), 0, 1e-6) << p;
    }
    view->setTransitionProgress(0.6);
    EXPECT_GT(view->pageView()->alpha(), 0.4);

    // Card mode takes the page out; a progress there changes nothing.
    view->setMode(XEWeatherCityViewModeCard);
    EXPECT_EQ(view->pageView()->superview(), nullptr);
    // Outside the transition modes the progress must not touch the fades; otherwise a late update
    // would leave a resting card half transparent.
    view->setTransitionProgress(0.5);
    EXPECT_EQ(view->cardView()->alpha(), 1);
}

TEST_F(CityViewLayout, ADragComesToRestCollapsedOrAtTheTop) {
    auto view = pageView(cityWith(weatherData()));
    auto scroll = view->pageScrollView();
    // The scroll distance at which the header is fully collapsed: from the top of the scroll view
    // down to the divider.
    double limit = view->underDivider()->frame().origin.y - scroll->frame().origin.y;
    // The cases below need room between the top and this limit; with a limit near zero, 1e-9 and
    // half the limit would no longer be positions in between.
    ASSERT_GT(limit, 1);
    // A target of 0 or one double epsilon counts as the top and is left alone. Anything from there
    // to the limit is moved to the limit, even 1e-9, and a target past it, such as limit + 40,
    // stays where the drag was heading.
    struct Case {
        double target, expected;
    } cases[] = {{0, 0},         {2.220446049250313e-16, 2.220446049250313e-16},
                 {1e-9, limit},  {limit / 2, limit},
                 {limit, limit}, {limit + 40, limit + 40}};
    for (const auto& c : cases) {
        gfx::Point target{0, c.target};
        // The target is passed by reference and changed in place, so the copy made above keeps the
        // case's own value for the message.
        view->scrollViewWillEndDragging(*scroll, {0, 0}, target);
        EXPECT_DOUBLE_EQ(target.y, c.expected) << c.target;
    }
}

TEST_F(CityViewLayout, ScrollingFadesTheHeaderAndSlidesItAtMostItsLimit) {
    auto view = pageView(cityWith(weatherData()));
    const auto& options = view->layoutOptions();
    auto scroll = view->pageScrollView();
    double span = view->underDivider()->frame().origin.y - scroll->frame().origin.y;
    // Where the belt stands before any scrolling, kept to show later that it has moved up.
    double beltTop = view->pinnedContainer()
                         ->convertPointToView(view->hourlyBelt()->frame().origin, view.get())
                         .y;
    // The temperature fades faster than the header collapses: it must be gone at the span divided
    // by the multiplier. With a multiplier of 2, for example, that would be halfway.
    scroll->setContentOffset({0, span / options.pageTemperatureFadeMultiplier});
    view->layoutIfNeeded();
    EXPECT_NEAR(view->pageTemperature()->alpha(), 0, 1e-9);
    // The second offset goes far past the collapse, which is where a header that simply followed
    // the scrolling would slide too far.
    for (double offset : {span, span * 3}) {
        scroll->setContentOffset({0, offset});
        view->layoutIfNeeded();
        EXPECT_GE(view->pageHeaderView()->frame().origin.y, -options.headerMaximumScrollOffset);
        // The belt stays pinned right above the scroll view.
        double pinnedTop = view->pinnedContainer()
                               ->convertPointToView(view->hourlyBelt()->frame().origin, view.get())
                               .y;
        // The belt's bottom edge, its top plus its height at the Large text size, must meet the
        // top of the scroll view within a point.
        EXPECT_NEAR(pinnedTop + HourlyScrollerBeltView::height(gfx::ContentSizeCategory::Large),
                    scroll->frame().origin.y, 1);
        EXPECT_LT(pinnedTop, beltTop);
    }
    // The loop ended at three times the span, so the header must now stand exactly at its limit.
    EXPECT_DOUBLE_EQ(view->pageHeaderView()->frame().origin.y, -options.headerMaximumScrollOffset);
}

TEST_F(CityViewLayout, UpperTapsBounceOnceAndLowerTapsPostTheDebugConditions) {
    auto view = pageView(cityWith(weatherData()));
    auto scroll = view->pageScrollView();
    // Makes sure the content is taller than the visible area, so that the page can scroll at all.
    ASSERT_GT(scroll->contentSize().height, scroll->bounds().size.height);
    view->tappedCity({100, 100});
    EXPECT_TRUE(view->isBouncing());
    // Stops partway through the bounce, while the content is visibly displaced, so that the second
    // tap falls inside it.
    settle(0.5);
    EXPECT_GT(scroll->contentOffset().y, 5);
    view->tappedCity({100, 100});  // during the bounce: nothing more
    settle(2);
    EXPECT_FALSE(view->isBouncing());
    EXPECT_NEAR(scroll->contentOffset().y, 0, 1e-6);

    // Both observers append to one list, so the comparison below checks the order of the posts as
    // well as their names.
    std::vector<std::string> posted;
    auto& centre = base::NotificationCenter::defaultCenter();
    auto next = centre.addObserver(kXEDebugNextQuilletCondition, nullptr, nullptr,
                                   [&](const auto& n) { posted.push_back(n.name); });
    auto previous = centre.addObserver(kXEDebugPreviousQuilletCondition, nullptr, nullptr,
                                       [&](const auto& n) { posted.push_back(n.name); });
    // Both taps are low on the page, at y 600, and the side decides: x 300 posts the next
    // condition and x 50 the previous one. Neither may start a bounce.
    view->tappedCity({300, 600});
    view->tappedCity({50, 600});
    EXPECT_EQ(posted,
              (std::vector<std::string>{"NextQuilletCondition", "PreviousQuilletCondition"}));
    EXPECT_FALSE(view->isBouncing());
}

TEST_F(CityViewLayout, TouchesNearTheBottomStartNeitherRecogniser) {
    auto view = pageView(cityWith(weatherData()));
    for (const auto& recognizer : view->pageView()->gestureRecognizers()) {
        // The limit lies between these two touches on a page 844 points high: 76 points above the
        // bottom is accepted and 74 is refused, for each recogniser on the page.
        EXPECT_TRUE(
            view->gestureRecognizerShouldReceiveTouch(*recognizer, ui::Touch({100, 844 - 76})));
        EXPECT_FALSE(
            view->gestureRecognizerShouldReceiveTouch(*recognizer, ui::Touch({100, 844 - 74})));
    }
}

TEST_F(CityViewLayout, RightToLeftOneLineHeaderEndsThirtyPointsInside) {
    // Compact in both directions selects the landscape metrics, and the layout direction is merged
    // in on top of them. The window carries both before the view is built.
    hostWindow->setOverrideTraitCollection(
        TraitCollection::traitCollectionWithTraitsFromCollections(
            {traits(UserInterfaceSizeClass::Compact, UserInterfaceSizeClass::Compact),
             TraitCollection::withLayoutDirection(
                 ui::TraitEnvironmentLayoutDirection::RightToLeft)}));
    auto view = pageView(cityWith(weatherData()), {844, 390});
    // The distances below belong to the one-line header, so the test stops here if the size
    // selected other metrics.
    ASSERT_EQ(view->layoutOptions().uid, 4);
    const auto& o = view->layoutOptions();
    // The name and the condition end at different distances from the right edge: the name at 814,
    // and the condition at the width less the scroll view's inset and the edge padding.
    EXPECT_NEAR(view->pageCityName()->frame().maxX(), 844 - 30, 0.5);
    EXPECT_NEAR(view->pageConditionDescription()->frame().maxX(),
                844 - o.pageScrollViewInset - o.edgePadding, 0.5);
}

TEST_F(CityViewLayout, AnAttachedPanRecogniserStillScrollsThePage) {
    auto view = pageView(cityWith(weatherData()));
    auto pan = view->pageScrollView()->panGestureRecognizer();
    // Page mode hands the recogniser to the city view itself.
    auto& own = view->gestureRecognizers();
    EXPECT_NE(std::find(own.begin(), own.end(), pan), own.end());
    // Leaving page mode must return the recogniser to the scroll view. It belongs to one view at a
    // time, so the lookup is made in the other list afterwards.
    view->setMode(XEWeatherCityViewModeCard);
    auto& scrolls = view->pageScrollView()->gestureRecognizers();
    EXPECT_NE(std::find(scrolls.begin(), scrolls.end(), pan), scrolls.end());
}

}  // namespace

namespace {

TEST_F(CityViewLayout, DraggingAnywhereOnThePageScrollsIt) {
    auto view = pageView(cityWith(weatherData()));
    hostWindow->layoutIfNeeded();
    // The drag starts on the header, outside the scroll view.
    testing_support::Finger finger(*hostWindow, clock.clock(), {195, 300});
    // An upward drag moves the content forward, so the offset must grow. Just a third of the 150
    // points is demanded.
    finger.moveBy(0, -150, 10);
    EXPECT_GT(view->pageScrollView()->contentOffset().y, 50);
    // Lets the movement that follows the lift run out on the test clock before the view goes away.
    finger.lift();
    settle(2);
}

}  // namespace

TEST_F(CityViewLayout, AWindowSizeChangeShowsScaledPicturesOfTheNameAndTemperature) {
    auto city = cityWith(weatherData());
    auto tablet = traits(UserInterfaceSizeClass::Regular, UserInterfaceSizeClass::Regular);
    struct Case {
        gfx::Size from, to;
    };
    // One column to two (portrait to landscape), and back.
    for (auto c : {Case{{768, 1024}, {1024, 768}}, Case{{1024, 768}, {768, 1024}}}) {
        SCOPED_TRACE(testing::Message() << c.from.width << " to " << c.to.width);
        hostWindow->setOverrideTraitCollection(tablet);
        auto view = pageView(city, c.from);
        // A copy, not a reference: the view's options are replaced during the transition, and the
        // old font size is needed for the scale below.
        auto before = view->layoutOptions();
        XEWeatherCityViewLayoutOptions after(c.to, tablet);
        ASSERT_NE(before.columnConfiguration, after.columnConfiguration);
        // Read while the label is still in the header, because the next step takes it out and puts
        // a picture in the same place.
        auto nameFrame = view->pageCityName()->frame();

        // The three calls must come in this order: this one swaps the labels for pictures, the
        // second lays out the new size and moves the pictures there, and the last puts the labels
        // back.
        view->willTransitionToSize(c.to, after);
        auto name = view->pageCityNameSnapshotView();
        auto temperature = view->pageTemperatureSnapshotView();
        ASSERT_TRUE(name && temperature);
        EXPECT_FALSE(view->pageCityName()->superview());
        EXPECT_FALSE(view->pageTemperature()->superview());
        EXPECT_EQ(name->superview(), view->pageHeaderView());
        EXPECT_EQ(name->frame(), nameFrame);

        // The new frame has to be in place before the animation step, which works out where the
        // labels and their pictures end up.
        view->setFrame({0, 0, c.to.width, c.to.height});
        view->animateTransitionToSize(c.to, after);
        EXPECT_EQ(view->layoutOptions(), after);
        // The temperature picture was taken at the old font size, so it is scaled by new over old
        // to match the label it stands for. The name picture keeps its size, with a scale of 1.
        double scale = after.pageFontSize / before.pageFontSize;
        EXPECT_DOUBLE_EQ(temperature->transform().a, scale);
        EXPECT_EQ(temperature->center(), view->pageTemperature()->center());
        EXPECT_DOUBLE_EQ(name->transform().a, 1);
        auto label = view->pageCityName()->frame();
        // With a column configuration of 1 the name picture is matched to the label by its left
        // and bottom edges. In the other case the centres are matched, as they are for the
        // temperature.
        if (after.columnConfiguration == 1) {
            EXPECT_DOUBLE_EQ(name->frame().minX(), label.minX());
            EXPECT_DOUBLE_EQ(name->frame().maxY(), label.maxY());
        } else {
            EXPECT_EQ(name->center(), view->pageCityName()->center());
        }

        view->didTransitionToSize(c.to);
        EXPECT_FALSE(view->pageCityNameSnapshotView());
        // The local pointers keep both pictures alive after the view has let go of them, so it can
        // be checked that they left the view tree too.
        EXPECT_FALSE(name->superview());
        EXPECT_FALSE(temperature->superview());
        EXPECT_EQ(view->pageCityName()->superview(), view->pageHeaderView());
        EXPECT_EQ(view->pageTemperature()->superview(), view->pageHeaderView());
        EXPECT_FALSE(view->detailsView()->isHidden());
        view->removeFromSuperview();
    }
}
