#pragma once
// A plain stand-in for the front side's chart until the real chart view
// lands: it loads the selected stock's chart through its ChartUpdater at the
// saved interval and shows a caption and the closes as a line.

#include <memory>
#include <string>

#include "StockChartViewInterface.h"
#include "ui/views/View.h"

namespace ui {
class Label;
}

class StockChartPlaceholderView : public ui::View, public StockChartViewInterface {
  public:
    StockChartPlaceholderView();
    void didCreate() override;
    std::string className() const override { return "StockChartPlaceholderView"; }

    int reloadCount() const { return reloadCount_; }
    // The saved chart interval (SelectedChartIntervalDefaultsKey; default 4, above 8 read as 5).
    static int selectedInterval();

    // StockChartViewInterface:
    void setStock(const std::shared_ptr<Stock>& stock) override;
    void reloadData() override;
    void reloadDataIfStale() override;
    bool hadError() const override;
    std::shared_ptr<ChartUpdater> chartUpdater() const override { return updater_; }
    std::shared_ptr<ChartData> chartData() const override;
    void resetLocale() override;

    // ui::View:
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

  private:
    void updateCaption();

    std::shared_ptr<ChartUpdater> updater_;
    std::shared_ptr<Stock> stock_;
    std::shared_ptr<ui::Label> caption_;
    int reloadCount_ = 0;
};
