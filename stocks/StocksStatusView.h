#pragma once
// The thin bar at the bottom of the front side: the provider's logo button
// (the selected stock's full quote), the market status or the time of the
// last quote when it is out of date, the dots of the detail pages above it,
// and the info button that flips to the edit side. A tap between the two
// buttons steps the pages left or right of the centring point.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stocks/StockUpdateObserver.h"
#include "ui/views/View.h"

namespace ui {
class Button;
class Label;
class PageControl;
}  // namespace ui

class Stock;
class StocksStatusViewDelegate;

class StocksStatusView : public ui::View, public StockUpdateObserver {
  public:
    // How far above the bar a touch may end and still count.
    static constexpr double kTouchSlopAbove = 20;
    // The list glyph's size, and the extra hit area around the buttons.
    static constexpr double kInfoGlyphSize = 22;
    static constexpr double kButtonTouchOutset = 8;

    explicit StocksStatusView(const gfx::Rect& frame = {});
    void didCreate() override;
    ~StocksStatusView() override;
    std::string className() const override { return "StocksStatusView"; }

    const std::shared_ptr<Stock>& stock() const { return stock_; }
    void setStock(const std::shared_ptr<Stock>& stock);
    std::shared_ptr<StocksStatusViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<StocksStatusViewDelegate> delegate);

    int64_t numberOfPages() const;
    void setNumberOfPages(int64_t pages);
    void setCurrentPage(int64_t page);
    double centeringRatio() const { return centeringRatio_; }
    void setCenteringRatio(double ratio);
    // Refreshes the label from the stock.
    void quotesUpdated();

    const std::shared_ptr<ui::Button>& infoButton() const { return infoButton_; }
    const std::shared_ptr<ui::Button>& viewStockButton() const { return viewStockButton_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }

    // StockUpdateObserver:
    void stockUpdateManager(StockUpdateManager& manager,
                            const std::vector<std::shared_ptr<Stock>>& stocks,
                            unsigned updates) override;

    // ui::View:
    void layoutSubviews() override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    bool pointInside(gfx::Point point, const ui::Event* event) const override;

  private:
    bool isRightToLeft() const;
    void infoButtonPressed();
    void viewStockButtonPressed();

    std::shared_ptr<ui::Button> infoButton_;
    std::shared_ptr<ui::Button> viewStockButton_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<Stock> stock_;
    std::weak_ptr<StocksStatusViewDelegate> delegate_;
    double centeringRatio_ = 0.5;
};
