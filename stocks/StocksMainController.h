#pragma once
// The window's root controller and the app's one coordinator. For now a
// plain stand-in for the screen structure: the front side is a stock list, a
// chart and a news strip of placeholder views, and the back side (the edit
// screen and symbol search) is only a flag. It pushes the selection into the
// front-side views, purges transient stocks when the app resigns active and
// presents the app's dialogs.

#include <memory>
#include <string>
#include <vector>

#include "StocksController.h"

class NewsPlaceholderView;
class StockChartPlaceholderView;
class StocksListPlaceholderView;

class StocksMainController : public StocksController {
  public:
    static std::shared_ptr<StocksMainController> sharedStocksController();
    // Tests: the next sharedStocksController() makes a new one.
    static void resetSharedStocksController();

    StocksMainController() = default;
    std::string className() const override { return "StocksMainController"; }

    const std::shared_ptr<StocksListPlaceholderView>& listPlaceholder() const { return list_; }
    const std::shared_ptr<StockChartPlaceholderView>& chartPlaceholder() const { return chart_; }
    const std::shared_ptr<NewsPlaceholderView>& newsPlaceholder() const { return news_; }

    bool showingBackside() const { return showingBackside_; }
    void setShowingBackside(bool showing) { showingBackside_ = showing; }
    // Opens symbol search on the back side.
    void showStockPickerAnimated(bool animated);
    bool isShowingStockPicker() const { return showingStockPicker_; }
    void switchToBackIfNeeded();
    // The dialog presenter of the app.
    void presentDialog(const std::shared_ptr<ui::ViewController>& dialog);

    // StocksController:
    void run() override;
    void resume() override;
    void willResignActive() override;
    void stocksListChanged(bool transientOnly) override;
    void setSelectedStock(const std::shared_ptr<Stock>& stock, bool writeToDefaults) override;
    using StocksController::setSelectedStock;
    std::shared_ptr<StocksListViewInterface> listView() const override;
    std::shared_ptr<StockChartViewInterface> chartView() const override;
    std::shared_ptr<NewsViewInterface> newsView() const override;
    void stockUpdateManager(StockUpdateManager& manager,
                            const std::vector<std::shared_ptr<Stock>>& stocks,
                            unsigned updates) override;

    // ui::ViewController:
    void loadView() override;
    void viewDidLayoutSubviews() override;

  private:
    std::shared_ptr<StocksListPlaceholderView> list_;
    std::shared_ptr<StockChartPlaceholderView> chart_;
    std::shared_ptr<NewsPlaceholderView> news_;
    bool showingBackside_ = false;
    bool showingStockPicker_ = false;
};
