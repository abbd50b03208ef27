// The layouts of the front side: every row of the case table is reached by
// some device, and each answers the frames and flags the front side needs.

#include <gtest/gtest.h>

#include "stocks/StocksLayout.h"

namespace {

// Asks StocksLayout for a layout at each size in a table and compares the flags, page count and
// chart mode with the row's expectations. Upright phones page through three screens below the
// list, smaller phones on their side show a full-screen chart, larger ones put the list beside two
// pages, and tablets do without a scroll view. After the common checks, each of these kinds of
// layout gets frame checks of its own. A second test pins down how the views of the wide landscape
// layout adjoin.
struct Row {
    const char* name;
    // The area the layout has to fill, which can be smaller than the screen: the 844 phone upright
    // gets 390 by 763.
    gfx::Size size;
    StocksScreenClass screen;
    // An input that picks the factory function, not an expectation; fullScreen below is the
    // expected result. "landscape 480" has false here and still expects a full-screen chart.
    bool fullScreenChartLayout;
    // Expectations.
    bool hasScrollView;
    // Stays 0 and is not compared in rows without a scroll view.
    int pages;  // content width / frame width
    bool fullScreen;
    // Expected where the larger phones lie on their side and in the requested full-screen chart,
    // but not where a smaller phone gets its full-screen chart by being turned.
    bool tapGesture;
    // Does not simply grow with the area: the upright 736 and 812 phones expect it, the upright
    // 844 phone does not.
    bool largerNews;
    bool blackView;
    bool verticalDividers;
    StockChartDisplayMode mode;
};

TEST(StocksLayout, EveryCaseOfTheTableIsReachable) {
    const StocksScreenClass phone844{844, false, 3}, phone736{736, false, 3},
        phone812{812, false, 3}, phone667{667, false, 2}, phone568{568, false, 2},
        phone480{480, false, 2}, tablet{1366, true, 2};
    using M = StockChartDisplayMode;
    // Values are matched to the members of Row by position. Most are bools, so two in the wrong
    // order would still compile and test the wrong flag.
    Row rows[] = {
        {"portrait 844",
         {390, 763},
         phone844,
         false,
         true,
         3,
         false,
         false,
         false,
         false,
         false,
         M::Compact},
        {"portrait 736",
         {414, 716},
         phone736,
         false,
         true,
         3,
         false,
         false,
         true,
         false,
         false,
         M::Compact},
        {"portrait 812",
         {375, 734},
         phone812,
         false,
         true,
         3,
         false,
         false,
         true,
         false,
         false,
         M::Compact},
        {"portrait 667",
         {375, 647},
         phone667,
         false,
         true,
         3,
         false,
         false,
         false,
         false,
         false,
         M::Compact},
        {"landscape 480",
         {480, 320},
         phone480,
         false,
         true,
         3,
         true,
         false,
         false,
         true,
         false,
         M::FullScreen},
        {"landscape 568",
         {568, 320},
         phone568,
         false,
         true,
         3,
         true,
         false,
         false,
         true,
         false,
         M::FullScreen},
        {"landscape 667",
         {667, 375},
         phone667,
         false,
         true,
         3,
         true,
         false,
         false,
         true,
         false,
         M::FullScreen},
        {"landscape 736",
         {736, 414},
         phone736,
         false,
         true,
         2,
         false,
         true,
         true,
         false,
         true,
         M::Landscape},
        {"landscape 812",
         {724, 354},
         phone812,
         false,
         true,
         2,
         false,
         true,
         true,
         false,
         true,
         M::Landscape},
        {"landscape 844",
         {750, 369},
         phone844,
         false,
         true,
         2,
         false,
         true,
         true,
         false,
         true,
         M::Landscape},
        {"tablet portrait",
         {1024, 1322},
         tablet,
         false,
         false,
         0,
         false,
         false,
         true,
         false,
         true,
         M::Landscape},
        {"tablet landscape",
         {1366, 980},
         tablet,
         false,
         false,
         0,
         false,
         false,
         true,
         false,
         true,
         M::Landscape},
        {"full-screen chart",
         {750, 369},
         phone844,
         true,
         true,
         3,
         true,
         true,
         false,
         true,
         false,
         M::FullScreen},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // "landscape 844" and "full-screen chart" share size and screen, so the factory alone
        // turns two pages in Landscape mode into three in FullScreen mode.
        auto layout = r.fullScreenChartLayout
                          ? StocksLayout::fullScreenChartLayoutForSize(r.size, r.screen)
                          : StocksLayout::layoutForSize(r.size, r.screen);
        EXPECT_EQ(layout->hasScrollView(), r.hasScrollView);
        // Keeps the division below away from layouts that have no scroll view to give a width.
        if (r.hasScrollView) {
            // Adding 0.5 before the cast rounds to the nearest page; a ratio of 2.9999 would
            // otherwise be cut down to 2.
            EXPECT_EQ(static_cast<int>(layout->scrollViewContentSize().width /
                                           layout->scrollViewFrame().width() +
                                       0.5),
                      r.pages);
        }
        EXPECT_EQ(layout->isFullScreenChart(), r.fullScreen);
        EXPECT_EQ(layout->chartViewHasTapGesture(), r.tapGesture);
        EXPECT_EQ(layout->newsViewShouldUseLargerFonts(), r.largerNews);
        EXPECT_EQ(layout->hasBlackView(), r.blackView);
        EXPECT_EQ(layout->hasPrimaryVerticalDivider(), r.verticalDividers);
        EXPECT_EQ(layout->chartDisplayMode(), r.mode);
        EXPECT_EQ(layout->hasStatusView(), !r.fullScreen);
        // Has to be tested before hasScrollView, since the full-screen rows have a scroll view too
        // and would end up in the checks for bar and pages.
        if (r.fullScreen) {
            // The carousel places three chart views: no paged subview.
            EXPECT_FALSE(layout->infoViewInScrollView());
            EXPECT_FALSE(layout->newsViewInScrollView());
            EXPECT_NE(layout->chartViewFrame().minY(), 0);
            EXPECT_EQ(layout->infoViewFrame().size, r.size);
        } else if (r.hasScrollView) {
            // The bar and the pages fill the size below the list.
            EXPECT_DOUBLE_EQ(layout->statusViewFrame().maxY(), r.size.height);
            EXPECT_DOUBLE_EQ(layout->scrollViewFrame().maxY(), layout->statusViewFrame().minY());
        } else {
            EXPECT_TRUE(layout->hasSecondaryVerticalDivider());
            // An empty default rectangle would mean the view was never placed; the exact position
            // is left open.
            EXPECT_NE(layout->newsViewFrame(), gfx::Rect());
            EXPECT_NE(layout->infoViewFrame(), gfx::Rect());
        }
    }
}

TEST(StocksLayout, TheWideLandscapeChartSharesThePageWithTheInfoView) {
    auto layout = StocksLayout::layoutForSize({750, 369}, StocksScreenClass{844, false, 3});
    EXPECT_GT(layout->chartViewFrame().minY(), 0) << "not a page of its own";
    // The info view sits on top and the chart starts exactly where it ends, both on the first
    // page.
    EXPECT_DOUBLE_EQ(layout->chartViewFrame().minY(), layout->infoViewFrame().maxY());
    // One frame width to the right is the start of the second page, so the news has that page to
    // itself.
    EXPECT_DOUBLE_EQ(layout->newsViewFrame().minX(), layout->scrollViewFrame().width());
    EXPECT_DOUBLE_EQ(layout->listViewFrame().maxX(), layout->scrollViewFrame().minX())
        << "the list leads";
}

}  // namespace
