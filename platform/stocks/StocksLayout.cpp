/*
 * Computes the frames and flags of one container size by choosing an arrangement and filling a new
 * StocksLayout. The tablet idiom is tested first, then the container's orientation, then the
 * device's reference height. The arranging methods read size_, so it is set before they run, and
 * what they leave alone keeps its default from the header, such as no scroll view on a tablet.
 */
#include "stocks/StocksLayout.h"

#include <cmath>

#include "base/Make.h"
#include "stocks/StocksUtilities.h"
#include "ui/views/Screen.h"

namespace {

// The detail area's height under the list of a portrait phone.
double detailHeight(double referenceHeight) {
    // Limits are inclusive and tested in rising order: 667 gives 230, 736 gives 250, and 812 falls
    // through to 256.
    if (referenceHeight <= 480)
        return 150;
    if (referenceHeight <= 568)
        return 190;
    if (referenceHeight <= 667)
        return 230;
    if (referenceHeight <= 736)
        return 250;
    return 256;
}

constexpr double kTabletDetailHeight = 300;
// The full-screen chart leaves a strip above it for its interval buttons.
constexpr double kFullScreenChartTop = 8;

}  // namespace

StocksScreenClass StocksScreenClass::main() {
    auto screen = ui::Screen::main();
    StocksScreenClass result;
    // Taken from the fixed coordinate space, so the height stays the portrait one when the device
    // is turned.
    result.referenceHeight = screen->fixedCoordinateSpaceBounds().height();
    result.tablet = screen->device().idiom == ui::UserInterfaceIdiom::Pad;
    result.scale = screen->scale();
    return result;
}

std::shared_ptr<StocksLayout> StocksLayout::layoutForSize(gfx::Size size) {
    return layoutForSize(size, StocksScreenClass::main());
}

std::shared_ptr<StocksLayout> StocksLayout::fullScreenChartLayoutForSize(gfx::Size size) {
    return fullScreenChartLayoutForSize(size, StocksScreenClass::main());
}

std::shared_ptr<StocksLayout> StocksLayout::layoutForSize(gfx::Size size,
                                                          const StocksScreenClass& screen) {
    auto layout = std::make_shared<StocksLayout>();
    layout->size_ = size;
    if (screen.tablet) {
        // A square container counts as portrait.
        layout->tablet(screen);
    } else if (size.width <= size.height) {
        // Tests the device's portrait height, not the container's: a 736 by 414 container on a 736
        // device gets the list, while a 667 by 375 one on a 667 device gets the chart.
        layout->portrait(screen);
    } else if (screen.referenceHeight >= 736) {
        layout->wideLandscape(screen);
    } else {
        // Too low for a list beside the pages: the chart takes the screen, and
        // there is no regular layout to tap back to.
        layout->fullScreenChart(screen);
        // Must follow fullScreenChart(), which turns the tap gesture on.
        layout->chartViewHasTapGesture_ = false;
    }
    return layout;
}

std::shared_ptr<StocksLayout> StocksLayout::fullScreenChartLayoutForSize(
    gfx::Size size,
    const StocksScreenClass& screen) {
    auto layout = std::make_shared<StocksLayout>();
    layout->size_ = size;
    // Applies to tablets and portrait containers too, and keeps the tap gesture.
    layout->fullScreenChart(screen);
    return layout;
}

void StocksLayout::placeList(const gfx::Rect& frame) {
    listViewFrame_ = frame;
    // Counts whole rows: a height of 544 gives 10, not 10.88. Clamping comes before the cast
    // because a negative double cannot be converted to size_t.
    listViewRowCount_ =
        static_cast<size_t>(std::max(0.0, std::floor(frame.height() / kListRowHeight)));
}

void StocksLayout::portrait(const StocksScreenClass& screen) {
    // px is one device pixel in points, a third of a point at scale 3; the dividers use it as
    // their thickness.
    double w = size_.width, h = size_.height, px = 1 / screen.scale;
    double detail = detailHeight(screen.referenceHeight);
    // For a height of 844 on an 844 device, detail is 256 and the list ends at 844 - 44 - 256 =
    // 544.
    double detailTop = std::max(0.0, h - kStatusViewHeight - detail);
    placeList(gfx::Rect(0, 0, w, detailTop));

    hasScrollView_ = true;
    scrollViewFrame_ = gfx::Rect(0, detailTop, w, detail);
    scrollViewContentSize_ = gfx::Size(3 * w, detail);
    infoViewInScrollView_ = chartViewInScrollView_ = newsViewInScrollView_ = true;
    // The three pages share one frame starting at x 0, so it gives the place within a page, not
    // the page's offset in the content.
    infoViewFrame_ = chartViewFrame_ = newsViewFrame_ = gfx::Rect(0, 0, w, detail);
    // Exact matches, not a minimum: 844 keeps the regular fonts.
    newsViewShouldUseLargerFonts_ = screen.referenceHeight == 736 || screen.referenceHeight == 812;
    chartDisplayMode_ = StockChartDisplayMode::Compact;

    hasStatusView_ = true;
    statusViewFrame_ = gfx::Rect(0, h - kStatusViewHeight, w, kStatusViewHeight);
    hasBlurView_ = true;
    // Reaches down behind the status bar as well as the pages.
    blurViewFrame_ = gfx::Rect(0, detailTop, w, h - detailTop);
    grayViewFrame_ = blurViewFrame_;
    hasPrimaryHorizontalDivider_ = true;
    primaryHorizontalDividerFrame_ = gfx::Rect(0, detailTop, w, px);
    hasStatusViewDivider_ = true;
    statusViewDividerFrame_ = gfx::Rect(0, h - kStatusViewHeight, w, px);
}

void StocksLayout::wideLandscape(const StocksScreenClass& screen) {
    double w = size_.width, h = size_.height, px = 1 / screen.scale;
    // Rounded down, with the remainder going to the column so no gap opens: a width of 736 gives a
    // list of 309 and a column of 427.
    double listWidth = std::floor(w * 0.42);
    double column = w - listWidth;
    double pageHeight = h - kStatusViewHeight;
    double infoHeight = std::floor(pageHeight * 0.5);
    placeList(gfx::Rect(0, 0, listWidth, h));

    hasScrollView_ = true;
    scrollViewFrame_ = gfx::Rect(listWidth, 0, column, pageHeight);
    scrollViewContentSize_ = gfx::Size(2 * column, pageHeight);
    infoViewInScrollView_ = chartViewInScrollView_ = newsViewInScrollView_ = true;
    infoViewFrame_ = gfx::Rect(0, 0, column, infoHeight);
    // Below the info page on the same page, not a page of its own.
    chartViewFrame_ = gfx::Rect(0, infoHeight, column, pageHeight - infoHeight);
    // Here x is the offset in the scroll content, one column along, unlike the shared page frame
    // in portrait().
    newsViewFrame_ = gfx::Rect(column, 0, column, pageHeight);
    newsViewShouldUseLargerFonts_ = true;
    chartViewHasTapGesture_ = true;
    chartDisplayMode_ = StockChartDisplayMode::Landscape;

    hasStatusView_ = true;
    statusViewFrame_ = gfx::Rect(listWidth, pageHeight, column, kStatusViewHeight);
    hasBlurView_ = true;
    blurViewFrame_ = gfx::Rect(listWidth, 0, column, h);
    grayViewFrame_ = blurViewFrame_;
    hasPrimaryVerticalDivider_ = true;
    primaryVerticalDividerFrame_ = gfx::Rect(listWidth, 0, px, h);
    hasStatusViewDivider_ = true;
    statusViewDividerFrame_ = gfx::Rect(listWidth, pageHeight, column, px);
}

void StocksLayout::tablet(const StocksScreenClass& screen) {
    double w = size_.width, h = size_.height, px = 1 / screen.scale;
    // An odd width gives its extra point to the right side: 1025 splits into 512 and 513.
    double half = std::floor(w / 2);
    double detailTop = std::max(0.0, h - kStatusViewHeight - kTabletDetailHeight);
    // Recomputed from detailTop so that a low container shrinks the detail area: a height of 300
    // puts detailTop at 0 and leaves 256 instead of 300.
    double detail = h - kStatusViewHeight - detailTop;
    placeList(gfx::Rect(0, 0, half, detailTop));

    // Without a scroll view these frames are in the container's own coordinates.
    infoViewFrame_ = gfx::Rect(0, detailTop, half, detail);
    chartViewFrame_ = gfx::Rect(half, detailTop, w - half, detail);
    newsViewFrame_ = gfx::Rect(half, 0, w - half, detailTop);
    newsViewShouldUseLargerFonts_ = true;
    chartDisplayMode_ = StockChartDisplayMode::Landscape;

    hasStatusView_ = true;
    statusViewFrame_ = gfx::Rect(0, h - kStatusViewHeight, w, kStatusViewHeight);
    hasBlurView_ = true;
    blurViewFrame_ = gfx::Rect(0, detailTop, w, h - detailTop);
    grayViewFrame_ = blurViewFrame_;
    hasSecondaryGrayView_ = true;
    secondaryGrayViewFrame_ = newsViewFrame_;
    hasPrimaryHorizontalDivider_ = true;
    primaryHorizontalDividerFrame_ = gfx::Rect(0, detailTop, w, px);
    hasStatusViewDivider_ = true;
    statusViewDividerFrame_ = gfx::Rect(0, h - kStatusViewHeight, w, px);
    hasPrimaryVerticalDivider_ = true;
    // The middle line comes in two pieces at the same x: this one between list and news, the
    // secondary one between info and chart, ending at the status bar.
    primaryVerticalDividerFrame_ = gfx::Rect(half, 0, px, detailTop);
    hasSecondaryVerticalDivider_ = true;
    secondaryVerticalDividerFrame_ = gfx::Rect(half, detailTop, px, detail);
}

void StocksLayout::fullScreenChart(const StocksScreenClass&) {
    double w = size_.width, h = size_.height;
    // placeList() is not called and no status view is set, so the list frame stays at its default
    // with a row count of 0.
    isFullScreenChart_ = true;
    hasScrollView_ = true;
    scrollViewFrame_ = gfx::Rect(0, 0, w, h);
    // Three widths leave room for the chart views placed side by side.
    scrollViewContentSize_ = gfx::Size(3 * w, h);
    chartViewInScrollView_ = true;
    // Lower than the top, so the chart is no paged view: the three chart views
    // are placed side by side instead.
    chartViewFrame_ = gfx::Rect(0, kFullScreenChartTop, w, h - kFullScreenChartTop);
    // As large as the container: the side charts join the scroll view. The
    // info and news pages wait behind the black view.
    infoViewFrame_ = gfx::Rect(0, 0, w, h);
    // Sized like the info page, but the in-scroll-view flags of both stay false.
    newsViewFrame_ = gfx::Rect(0, 0, w, h);
    chartViewHasTapGesture_ = true;
    chartDisplayMode_ = StockChartDisplayMode::FullScreen;
    hasBlackView_ = true;
}
