/*
 * Declares a view whose state is a stock, a stale flag and a pause flag, with the subviews derived
 * from them at layout. The setters record state and ask for a layout instead of touching
 * visibility themselves. The view must be owned by a shared_ptr and created through didCreate
 * before use.
 */
#pragma once
// Page 0 of the detail area: the selected stock's company name over the
// grid of its statistics, or a loading label while the statistics are out
// of date and being fetched. Keeps itself current by observing the update
// manager and the library's removal notice.

#include <memory>
#include <string>
#include <vector>

#include "stocks/StockUpdateObserver.h"
#include "ui/views/View.h"

namespace base {
class ObserverToken;
}
namespace ui {
class Label;
}

class LoadingLabel;
class Stock;
class StockMetadataGridView;

class StockInfoView : public ui::View, public StockUpdateObserver {
  public:
    StockInfoView();
    void didCreate() override;
    ~StockInfoView() override;
    std::string className() const override { return "StockInfoView"; }

    const std::shared_ptr<Stock>& stock() const { return stock_; }
    // Accepts null, which clears the title at the next layout and the stale flag at once.
    void setStock(const std::shared_ptr<Stock>& stock);
    bool isStale() const { return stale_; }
    void setStale(bool stale);
    bool drawsBottomLine() const;
    void setDrawsBottomLine(bool draws);
    // Holds back layout only; the stock, stale flag and grid values still change meanwhile.
    void setUpdatesPaused(bool paused);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<LoadingLabel>& loadingLabel() const { return loadingLabel_; }
    const std::shared_ptr<StockMetadataGridView>& gridView() const { return gridView_; }

    // StockUpdateObserver:
    void stockUpdateManager(StockUpdateManager& manager,
                            const std::vector<std::shared_ptr<Stock>>& stocks,
                            unsigned updates) override;
    void stockUpdateManagerDidRequestUpdateForStocks(
        StockUpdateManager& manager,
        const std::vector<std::shared_ptr<Stock>>& stocks,
        unsigned updates) override;
    void stockUpdateManagerFailedToUpdateStocks(StockUpdateManager& manager,
                                                const std::vector<std::shared_ptr<Stock>>& stocks,
                                                unsigned updates,
                                                const base::Error& error) override;

    // ui::View:
    void layoutSubviews() override;

  private:
    // True if the shown stock itself, by pointer, is in the list.
    bool contains(const std::vector<std::shared_ptr<Stock>>& stocks) const;
    void redrawGridView();
    // Ends the loading state after a comprehensive update, whether it succeeded or failed.
    void metadataDidUpdate();

    std::shared_ptr<Stock> stock_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<LoadingLabel> loadingLabel_;
    std::shared_ptr<StockMetadataGridView> gridView_;
    // Kept so that the destructor can unregister the removal handler.
    std::shared_ptr<base::ObserverToken> removalObserver_;
    bool pauseUpdates_ = false;
    // True shows the loading label, false the grid; the two are never visible together after a
    // completed layout.
    bool stale_ = true;
};
