#include "StocksMainController.h"

#include <mutex>

#include "NewsPlaceholderView.h"
#include "StockChartPlaceholderView.h"
#include "StocksListPlaceholderView.h"
#include "base/Make.h"
#include "gfx/Color.h"
#include "stocks/StockManager.h"
#include "stocks/StocksUtilities.h"
#include "ui/views/View.h"

namespace {
std::mutex sharedMutex;
std::shared_ptr<StocksMainController> shared;
}  // namespace

std::shared_ptr<StocksMainController> StocksMainController::sharedStocksController() {
    std::unique_lock lock(sharedMutex);
    if (!shared) {
        lock.unlock();
        auto controller = base::make<StocksMainController>();
        lock.lock();
        if (!shared)
            shared = controller;
    }
    return shared;
}

void StocksMainController::resetSharedStocksController() {
    std::lock_guard lock(sharedMutex);
    shared.reset();
}

void StocksMainController::loadView() {
    auto root = base::make<ui::View>();
    root->setBackgroundColor(gfx::Color(0, 0, 0));
    list_ = base::make<StocksListPlaceholderView>();
    chart_ = base::make<StockChartPlaceholderView>();
    news_ = base::make<NewsPlaceholderView>();
    root->addSubview(list_);
    root->addSubview(chart_);
    root->addSubview(news_);
    setView(root);
    list_->reloadData();
}

void StocksMainController::viewDidLayoutSubviews() {
    auto root = view();
    gfx::Rect bounds = root->bounds();
    double top = std::max(root->safeAreaInsets().top, kStatusBarHeight);
    double bottom = root->safeAreaInsets().bottom;
    double height = bounds.height() - top - bottom;
    double listHeight = std::floor(height * 0.55);
    double chartHeight = std::floor(height * 0.27);
    list_->setFrame(gfx::Rect(0, top, bounds.width(), listHeight));
    chart_->setFrame(gfx::Rect(0, top + listHeight, bounds.width(), chartHeight));
    news_->setFrame(gfx::Rect(0, top + listHeight + chartHeight, bounds.width(),
                              height - listHeight - chartHeight));
}

std::shared_ptr<StocksListViewInterface> StocksMainController::listView() const {
    return list_;
}

std::shared_ptr<StockChartViewInterface> StocksMainController::chartView() const {
    return chart_;
}

std::shared_ptr<NewsViewInterface> StocksMainController::newsView() const {
    return news_;
}

void StocksMainController::run() {
    StocksController::run();
    switchToBackIfNeeded();
}

void StocksMainController::resume() {
    StocksController::resume();
    switchToBackIfNeeded();
}

void StocksMainController::willResignActive() {
    StocksController::willResignActive();
    // Stocks added from a launch URL and not kept leave the list.
    StockManager::sharedManager().purgeTransientData();
    if (list_)
        list_->cancelTouchTracking();
}

void StocksMainController::stocksListChanged(bool transientOnly) {
    StocksController::stocksListChanged(transientOnly);
    if (list_)
        list_->reloadData();
    switchToBackIfNeeded();
}

void StocksMainController::setSelectedStock(const std::shared_ptr<Stock>& stock,
                                            bool writeToDefaults) {
    bool changed = stock != selectedStock();
    StocksController::setSelectedStock(stock, writeToDefaults);
    if (list_ && list_->selectedStock() != selectedStock())
        list_->setSelectedStock(selectedStock());
    // The news strip shows the selected stock's headlines.
    if (changed && news_ && isViewLoaded())
        updateNewsData();
    if (chart_)
        chart_->setStock(selectedStock());
}

void StocksMainController::stockUpdateManager(StockUpdateManager& manager,
                                              const std::vector<std::shared_ptr<Stock>>& stocks,
                                              unsigned updates) {
    StocksController::stockUpdateManager(manager, stocks, updates);
    if (list_)
        list_->reloadData();
}

void StocksMainController::showStockPickerAnimated(bool) {
    showingBackside_ = true;
    showingStockPicker_ = true;
}

void StocksMainController::switchToBackIfNeeded() {
    if (StockManager::sharedManager().stocksList().empty())
        showingBackside_ = true;
}

void StocksMainController::presentDialog(const std::shared_ptr<ui::ViewController>& dialog) {
    presentViewController(dialog, true);
}
