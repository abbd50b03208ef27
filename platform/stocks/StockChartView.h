#pragma once
// The price chart of one stock: the closes of its ChartData as a line over
// a fill, value and time texts in the current locale, a row of interval
// buttons (0 the day to 8 the longest), a loading indicator and a message
// when the chart could not be loaded. It draws in one of three display
// modes (compact, landscape, full screen with a volume strip) and changes
// between them in four steps so that the owner can run the animated step
// inside its own animation. Loads through its own ChartUpdater, using the
// stock manager's cache while it is fresh. Main thread.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "stocks/StocksLayout.h"
#include "ui/views/View.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
}  // namespace ui

class ChartData;
class ChartUpdater;
class Stock;
class StockChartViewDelegate;

class StockChartView : public ui::View {
  public:
    static constexpr int kIntervalCount = 9;
    static constexpr double kButtonRowHeight = 28;
    static constexpr double kVolumeStripHeight = 36;

    StockChartView(StockChartDisplayMode initialDisplayMode,
                   int preferredInterval,
                   std::weak_ptr<StockChartViewDelegate> delegate);
    void didCreate() override;
    std::string className() const override { return "StockChartView"; }

    const std::shared_ptr<Stock>& stock() const { return stock_; }
    // A different stock shows its cached chart while fresh; the owner reloads otherwise.
    void setStock(const std::shared_ptr<Stock>& stock);
    void reloadData();
    // Loads again unless a fresh chart of the stock and interval is shown or loading.
    void reloadDataIfStale();
    // Forgets the chart shown (the next reload fetches it).
    void clearData();
    bool hadError() const;
    bool isLoading() const;
    std::shared_ptr<ChartData> chartData() const { return data_; }
    const std::shared_ptr<ChartUpdater>& chartUpdater() const { return updater_; }
    void resetLocale();

    int selectedInterval() const { return interval_; }
    // Shows the interval without telling the delegate (values outside 0-8 are clamped).
    void setSelectedInterval(int interval);
    // The user's pick: the interval, a reload and the delegate's notice.
    void pickInterval(int interval);
    const std::vector<std::shared_ptr<ui::Button>>& intervalButtons() const { return buttons_; }

    bool drawsBottomLine() const { return drawsBottomLine_; }
    void setDrawsBottomLine(bool draws);

    // Display modes. A transition runs add, prepare, animate (inside the
    // caller's animation: frames and alphas only) and did.
    StockChartDisplayMode displayMode() const { return displayMode_; }
    void addDisplayMode(StockChartDisplayMode mode);
    bool hasDisplayMode(StockChartDisplayMode mode) const { return modes_.count(mode) != 0; }
    void prepareForTransitionToDisplayMode(StockChartDisplayMode mode);
    void animateTransitionToDisplayMode(StockChartDisplayMode mode);
    void didTransitionToDisplayMode(StockChartDisplayMode mode);

    // Where the closes are drawn in the current bounds and mode.
    gfx::Rect plotRect() const;

    // ui::View:
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

  private:
    void loadingChanged();
    void updateButtons();
    void layoutForMode(StockChartDisplayMode mode);
    void drawVolume(gfx::Context& context, const gfx::Rect& strip) const;

    std::weak_ptr<StockChartViewDelegate> delegate_;
    std::shared_ptr<ChartUpdater> updater_;
    std::shared_ptr<Stock> stock_;
    std::shared_ptr<ChartData> data_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::set<StockChartDisplayMode> modes_;
    StockChartDisplayMode displayMode_;
    StockChartDisplayMode targetMode_;
    int interval_;
    bool drawsBottomLine_ = false;
    bool reportedInitialLoad_ = false;
    bool hadError_ = false;
    // Bumped by every load, so a late answer of an earlier one is dropped.
    uint64_t loadGeneration_ = 0;
};
