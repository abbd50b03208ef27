#pragma once
// The window's root controller and the app's one coordinator. Holds the
// front side (StocksViewController) as its child and flips to the edit side
// by presenting it in its navigation controller; holds back quote and chart
// refreshes while the edit side is up and runs them on the way back; goes to
// the edit side by itself whenever the list is empty; pushes the selected
// stock into the front side's views; lays a dark strip under the
// home-indicator area; answers orientation questions and presents the
// app's dialogs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StocksController.h"

namespace base {
class ObserverToken;
struct Notification;
}  // namespace base

class StockNewsView;
class StocksBackSideNavigationController;
class StocksBackSideViewController;
class StocksListView;
class StocksViewController;

class StocksMainController : public StocksController {
  public:
    static constexpr const char* kFlipTestNotification = "DidFlipWidget_RVT";
    static constexpr double kSwitchToBackDelay = 0.1;

    static std::shared_ptr<StocksMainController> sharedStocksController();
    // Tests: the next sharedStocksController() makes a new one.
    static void resetSharedStocksController();

    StocksMainController();
    void didCreate() override;
    ~StocksMainController() override;
    std::string className() const override { return "StocksMainController"; }

    const std::shared_ptr<StocksViewController>& frontSideViewController() const {
        return frontSide_;
    }
    std::shared_ptr<StocksListView> stocksListView() const;
    std::shared_ptr<StockNewsView> newsPageView() const;
    const std::shared_ptr<StocksBackSideNavigationController>& backSideNavigationController()
        const {
        return backSideNavigationController_;
    }
    const std::shared_ptr<StocksBackSideViewController>& backSideViewController() const {
        return backSideViewController_;
    }
    const std::shared_ptr<ui::View>& blurView() const { return blurView_; }
    const std::shared_ptr<ui::View>& bottomSafeAreaView() const { return bottomSafeAreaView_; }
    bool updateStocksOnFlipToFront() const { return updateStocksOnFlipToFront_; }
    bool updateChartOnFlipToFront() const { return updateChartOnFlipToFront_; }

    // --- The flip ----------------------------------------------------------------------
    bool showingBackside() const { return showingBackside_; }
    void setShowingBackside(bool showing) { setShowingBackside(showing, true); }
    void setShowingBackside(bool showing, bool animated);
    // Shows the back side and opens symbol search on it.
    void showStockPickerAnimated(bool animated);
    // The Done button: flips back only once the back side is on screen.
    void backSideDone();
    // The host of the back side, made on first use (again after every flip back).
    std::shared_ptr<StocksBackSideNavigationController> backsideNavigationController();
    std::shared_ptr<ui::View> backsideView();
    void switchToBackIfNeeded();
    void switchToBack() { setShowingBackside(true); }
    // The dialog presenter of the app.
    void presentDialog(const std::shared_ptr<ui::ViewController>& dialog);

    // StocksController:
    void run() override;
    void resume() override;
    void willResignActive() override;
    void prepareForApplicationScreenshot() override;
    void stocksListChanged(bool transientOnly) override;
    void setSelectedStock(const std::shared_ptr<Stock>& stock, bool writeToDefaults) override;
    using StocksController::setSelectedStock;
    bool shouldUpdateSelectedStockComprehensive() const override { return true; }
    void updateStockDataForAllStocks(bool allStocks, std::function<void(bool)> completion) override;
    void updateChartData() override;
    bool isLoading() const override;
    std::shared_ptr<StocksListViewInterface> listView() const override;
    std::shared_ptr<StockChartView> chartView() const override;
    std::shared_ptr<NewsViewInterface> newsView() const override;
    void stockUpdateManager(StockUpdateManager& manager,
                            const std::vector<std::shared_ptr<Stock>>& stocks,
                            unsigned updates) override;
    void newsUpdaterDidReceiveNewsItems(NewsUpdater& updater,
                                        const std::vector<StockNewsItem>& items) override;

    // ui::ViewController:
    void loadView() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;
    void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<ui::TransitionCoordinator>& coordinator) override;
    static bool shouldSupportOrientationsFromPresentedViewController(
        const std::shared_ptr<ui::ViewController>& controller);

  private:
    void showBacksideAnimated(bool animated, bool showPicker);
    void dismissEditViewAnimated(bool animated);
    void handleStatusBarHeightChange(const base::Notification& notification);

    bool showingBackside_ = false;
    bool updateStocksOnFlipToFront_ = false;
    bool updateChartOnFlipToFront_ = false;
    std::shared_ptr<StocksViewController> frontSide_;
    std::shared_ptr<StocksBackSideNavigationController> backSideNavigationController_;
    std::shared_ptr<StocksBackSideViewController> backSideViewController_;
    std::shared_ptr<ui::View> blurView_;
    std::shared_ptr<ui::View> bottomSafeAreaView_;
    std::shared_ptr<base::ObserverToken> statusBarObserver_;
};

// Removes every animation of the view, then of its subviews, depth first.
void recursivelyRemoveAnimations(ui::View& view);
