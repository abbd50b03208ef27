#pragma once
// The front side: the stock list, the paged detail area (0 statistics, 1
// chart, 2 news), the status bar and the decoration around them. For every
// container size StocksLayout answers where each view sits; this controller
// caches the layouts, re-parents the views between its root view and the
// paging scroll view, pages the three details round without end (mirrored
// for right-to-left), keeps the visible page across layout changes and
// launches, and answers the status bar's page taps. The second piece
// (StocksViewControllerTransitions.cpp) runs size transitions, the chart
// tap into the full-screen chart, its carousel through the list and the
// chart views' delegate.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StocksStatusViewDelegate.h"
#include "StocksTopLevelViewController.h"
#include "stocks/StockChartViewDelegate.h"
#include "ui/controllers/ViewController.h"
#include "ui/lists/ScrollView.h"

namespace ui {
class TapGestureRecognizer;
class View;
}  // namespace ui

class StockNewsView;
class StockNewsViewController;
class Stock;
class StockChartView;
class StockDetailScrollView;
class StockInfoView;
class StocksLayout;
class StocksListView;
class StocksStatusView;

class StocksViewController : public ui::ViewController,
                             public StockChartViewDelegate,
                             public StocksStatusViewDelegate,
                             public ui::ScrollViewDelegate,
                             public StocksTopLevelViewController {
  public:
    static constexpr const char* kSavedDetailViewTypeKey = "JBSavedDetailViewType";
    static constexpr int64_t kDefaultChartInterval = 4;
    static constexpr double kChartTapDuration = 0.3;
    enum DetailPage : int64_t { InfoPage = 0, ChartPage = 1, NewsPage = 2 };

    StocksViewController();
    std::string className() const override { return "StocksViewController"; }

    // StocksTopLevelViewController:
    std::shared_ptr<StocksListView> listView() const override { return listView_; }
    std::shared_ptr<StockChartView> chartView() const override { return chartView_.lock(); }
    std::shared_ptr<StockInfoView> infoView() const override { return infoView_.lock(); }
    std::shared_ptr<StockNewsView> newsView() const override { return newsView_.lock(); }
    const std::shared_ptr<StockNewsViewController>& newsViewController() const {
        return newsController_;
    }
    std::shared_ptr<StocksStatusView> statusView() const override { return statusView_; }
    bool isLoading() const override;
    void prepareForApplicationScreenshot() override;

    bool isAnimatingRotation() const { return animatingRotation_; }
    bool isFullScreen() const { return fullScreen_; }
    const std::shared_ptr<StocksLayout>& currentLayout() const { return currentLayout_; }
    const std::vector<std::shared_ptr<StockChartView>>& chartViews() const { return chartViews_; }
    const std::vector<std::shared_ptr<ui::View>>& scrollViewSubviews() const {
        return scrollViewSubviews_;
    }
    const std::shared_ptr<StockDetailScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::View>& blurView() const { return blurView_; }
    const std::shared_ptr<ui::View>& blackView() const { return blackView_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& chartTapGesture() const {
        return chartTapGesture_;
    }
    // Status view, primary and secondary horizontal, primary and secondary vertical.
    std::vector<std::shared_ptr<ui::View>> dividers() const;

    // Layouts, cached by "W-H-fullscreen" or "W-H-regular" (whole points).
    std::shared_ptr<StocksLayout> layoutForSize(gfx::Size size);
    std::shared_ptr<StocksLayout> layoutForSize(gfx::Size size, bool fullScreen);
    static std::string layoutCacheKey(gfx::Size size, bool fullScreen);

    // Pages.
    int64_t currentPageIndex() const;
    void setCurrentPageIndex(int64_t page);
    int64_t visibleDetailViewType() const;
    void setVisibleDetailViewType(int64_t type);
    void saveState();
    void restoreSavedState();

    // Size transitions and the chart tap (StocksViewControllerTransitions.cpp).
    void chartTapped(ui::GestureRecognizer& sender);
    // The stock `offset` places from the list view's selection, round the list;
    // none for an empty list. A selection not in the list counts as the first.
    std::shared_ptr<Stock> stockWithOffset(int64_t offset) const;
    void updateChartViews();

    // ui::ViewController:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<ui::TransitionCoordinator>& coordinator) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;

    // StockChartViewDelegate:
    bool stockChartViewIsCurrentChartView(StockChartView& chartView) override;
    void stockChartViewChartIntervalDidChange(StockChartView& chartView, int interval) override;
    void stockChartViewNeedsLoadingStatusUpdated(StockChartView& chartView) override;
    void stockChartViewFinishedInitialLoad(StockChartView& chartView) override;

    // StocksStatusViewDelegate:
    void statusViewUpdatePageControlForDirection(StocksStatusView& statusView,
                                                 int64_t direction) override;
    int64_t statusViewCurrentPageForPageIndicator(StocksStatusView& statusView) override;

    // ui::ScrollViewDelegate:
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

  private:
    friend class StocksViewControllerTestAccess;

    void setupDefaultChartIntervalIfNecessary();
    void createDetailViews();
    void createDividers();
    void applyLayout(const std::shared_ptr<StocksLayout>& layout);
    void setUpScrollViewsWithLayout(const StocksLayout& layout);
    void moveScrollViewOffset(ui::ScrollView& scrollView, bool manuallyTriggered);
    void centerScrollViewToPage(int64_t page);
    void positionScrollViewSubviews();
    void flashNewsViewScrollIndicatorsIfNeeded();
    bool isRightToLeft() const;
    void attachTapGesture(bool attach);

    // Transitions.
    void prepareForTransitionToSize(gfx::Size size);
    void animateTransitionToSize(gfx::Size size, double duration);
    void completeTransitionToSize(gfx::Size size);
    void centerFullScreenChartToPage(int64_t page);
    void positionFullScreenCharts();

    std::shared_ptr<ui::View> blurView_;
    std::shared_ptr<StocksListView> listView_;
    std::shared_ptr<StocksStatusView> statusView_;
    std::shared_ptr<ui::TapGestureRecognizer> chartTapGesture_;
    bool animatingRotation_ = false;
    bool fullScreen_ = false;
    std::shared_ptr<StocksLayout> currentLayout_;
    std::map<std::string, std::shared_ptr<StocksLayout>> layoutCache_;
    std::shared_ptr<StocksLayout> transitionLayout_;
    std::weak_ptr<StockChartView> chartView_;
    std::weak_ptr<StockInfoView> infoView_;
    std::weak_ptr<StockNewsView> newsView_;
    std::shared_ptr<StockNewsViewController> newsController_;
    std::shared_ptr<StockDetailScrollView> scrollView_;
    std::weak_ptr<ui::View> grayView_, secondaryGrayView_;
    std::shared_ptr<ui::View> statusViewDivider_, primaryHorizontalDivider_,
        secondaryHorizontalDivider_, primaryVerticalDivider_, secondaryVerticalDivider_;
    std::shared_ptr<ui::View> blackView_;
    std::vector<std::shared_ptr<ui::View>> scrollViewSubviews_;
    std::vector<std::shared_ptr<StockChartView>> chartViews_;
    int64_t savedPageForInfiniteScrollView_ = 0;
};
