#pragma once
// Where the front side's views sit for one container size: the frames and
// yes/no answers the front side applies to its list, detail pages, status
// bar and decoration. One object per size and kind (regular or full-screen
// chart); the front side caches them and compares them by identity. The
// screen class (the device's portrait height, the tablet idiom, the scale)
// comes from the main screen unless a test gives one. A value holder with
// no behaviour of its own.
//
// Cases:
//   portrait phone      list above three circular pages (info, chart, news)
//                       over the status bar; larger news fonts at 736 and 812
//   landscape 480-667   the full-screen chart is the regular layout
//   landscape 736+      list leading; two pages (info above a tappable chart;
//                       news) and the status bar trailing
//   tablet              no scroll view: list, news, info and chart side by
//                       side with vertical dividers, status bar below
//   full-screen chart   a scroll view three widths wide of chart views only,
//                       over a black view

#include <memory>

#include "gfx/Geometry.h"

// How a chart view draws itself: small under the list, beside the info page
// in landscape, or filling the screen with a volume strip.
enum class StockChartDisplayMode { Compact, Landscape, FullScreen };

struct StocksScreenClass {
    double referenceHeight = 844;  // the portrait height in points
    bool tablet = false;
    double scale = 3;

    static StocksScreenClass main();
};

class StocksLayout {
  public:
    static constexpr double kStatusViewHeight = 44;
    static constexpr double kListRowHeight = 50;

    static std::shared_ptr<StocksLayout> layoutForSize(gfx::Size size);
    static std::shared_ptr<StocksLayout> layoutForSize(gfx::Size size,
                                                       const StocksScreenClass& screen);
    static std::shared_ptr<StocksLayout> fullScreenChartLayoutForSize(gfx::Size size);
    static std::shared_ptr<StocksLayout> fullScreenChartLayoutForSize(
        gfx::Size size,
        const StocksScreenClass& screen);

    gfx::Size size() const { return size_; }

    // List.
    gfx::Rect listViewFrame() const { return listViewFrame_; }
    gfx::EdgeInsets listViewContentInsets() const { return listViewContentInsets_; }
    size_t listViewRowCount() const { return listViewRowCount_; }

    // Detail area.
    bool hasScrollView() const { return hasScrollView_; }
    gfx::Rect scrollViewFrame() const { return scrollViewFrame_; }
    gfx::Size scrollViewContentSize() const { return scrollViewContentSize_; }
    bool infoViewInScrollView() const { return infoViewInScrollView_; }
    bool chartViewInScrollView() const { return chartViewInScrollView_; }
    bool newsViewInScrollView() const { return newsViewInScrollView_; }
    gfx::Rect infoViewFrame() const { return infoViewFrame_; }
    gfx::Rect chartViewFrame() const { return chartViewFrame_; }
    gfx::Rect newsViewFrame() const { return newsViewFrame_; }
    bool infoViewHasBottomLine() const { return infoViewHasBottomLine_; }
    bool chartViewHasBottomLine() const { return chartViewHasBottomLine_; }
    bool newsViewHasBottomLine() const { return newsViewHasBottomLine_; }
    bool newsViewShouldUseLargerFonts() const { return newsViewShouldUseLargerFonts_; }
    bool chartViewHasTapGesture() const { return chartViewHasTapGesture_; }
    StockChartDisplayMode chartDisplayMode() const { return chartDisplayMode_; }
    bool isFullScreenChart() const { return isFullScreenChart_; }

    // Status bar.
    bool hasStatusView() const { return hasStatusView_; }
    gfx::Rect statusViewFrame() const { return statusViewFrame_; }
    double statusViewCenteringRatio() const { return statusViewCenteringRatio_; }

    // Decoration.
    bool hasBlurView() const { return hasBlurView_; }
    gfx::Rect blurViewFrame() const { return blurViewFrame_; }
    gfx::Rect grayViewFrame() const { return grayViewFrame_; }
    bool hasSecondaryGrayView() const { return hasSecondaryGrayView_; }
    gfx::Rect secondaryGrayViewFrame() const { return secondaryGrayViewFrame_; }
    bool hasBlackView() const { return hasBlackView_; }
    bool hasStatusViewDivider() const { return hasStatusViewDivider_; }
    gfx::Rect statusViewDividerFrame() const { return statusViewDividerFrame_; }
    bool hasPrimaryHorizontalDivider() const { return hasPrimaryHorizontalDivider_; }
    gfx::Rect primaryHorizontalDividerFrame() const { return primaryHorizontalDividerFrame_; }
    bool hasSecondaryHorizontalDivider() const { return hasSecondaryHorizontalDivider_; }
    gfx::Rect secondaryHorizontalDividerFrame() const { return secondaryHorizontalDividerFrame_; }
    bool hasPrimaryVerticalDivider() const { return hasPrimaryVerticalDivider_; }
    gfx::Rect primaryVerticalDividerFrame() const { return primaryVerticalDividerFrame_; }
    bool hasSecondaryVerticalDivider() const { return hasSecondaryVerticalDivider_; }
    gfx::Rect secondaryVerticalDividerFrame() const { return secondaryVerticalDividerFrame_; }

  private:
    void portrait(const StocksScreenClass& screen);
    void wideLandscape(const StocksScreenClass& screen);
    void tablet(const StocksScreenClass& screen);
    void fullScreenChart(const StocksScreenClass& screen);
    void placeList(const gfx::Rect& frame);

    gfx::Size size_;
    gfx::Rect listViewFrame_;
    gfx::EdgeInsets listViewContentInsets_;
    size_t listViewRowCount_ = 0;
    bool hasScrollView_ = false;
    gfx::Rect scrollViewFrame_;
    gfx::Size scrollViewContentSize_;
    bool infoViewInScrollView_ = false;
    bool chartViewInScrollView_ = false;
    bool newsViewInScrollView_ = false;
    gfx::Rect infoViewFrame_;
    gfx::Rect chartViewFrame_;
    gfx::Rect newsViewFrame_;
    bool infoViewHasBottomLine_ = false;
    bool chartViewHasBottomLine_ = false;
    bool newsViewHasBottomLine_ = false;
    bool newsViewShouldUseLargerFonts_ = false;
    bool chartViewHasTapGesture_ = false;
    StockChartDisplayMode chartDisplayMode_ = StockChartDisplayMode::Compact;
    bool isFullScreenChart_ = false;
    bool hasStatusView_ = false;
    gfx::Rect statusViewFrame_;
    double statusViewCenteringRatio_ = 0.5;
    bool hasBlurView_ = false;
    gfx::Rect blurViewFrame_;
    gfx::Rect grayViewFrame_;
    bool hasSecondaryGrayView_ = false;
    gfx::Rect secondaryGrayViewFrame_;
    bool hasBlackView_ = false;
    bool hasStatusViewDivider_ = false;
    gfx::Rect statusViewDividerFrame_;
    bool hasPrimaryHorizontalDivider_ = false;
    gfx::Rect primaryHorizontalDividerFrame_;
    bool hasSecondaryHorizontalDivider_ = false;
    gfx::Rect secondaryHorizontalDividerFrame_;
    bool hasPrimaryVerticalDivider_ = false;
    gfx::Rect primaryVerticalDividerFrame_;
    bool hasSecondaryVerticalDivider_ = false;
    gfx::Rect secondaryVerticalDividerFrame_;
};
