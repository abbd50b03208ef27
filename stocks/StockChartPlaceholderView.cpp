/*
 * Loads a stock's chart through the updater and draws its closing prices as one line under a
 * caption. A new stock or a stale chart leads to reloadData, whose completion refreshes the
 * caption and asks for a repaint. Caption and drawing both read the updater's current state, so
 * the view keeps no copy of the points.
 */
#include "StockChartPlaceholderView.h"

#include <algorithm>
#include <limits>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Color.h"
#include "gfx/Context.h"
#include "gfx/Font.h"
#include "gfx/Path.h"
#include "stocks/ChartData.h"
#include "stocks/ChartUpdater.h"
#include "stocks/Stock.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksUtilities.h"
#include "ui/text/Label.h"

StockChartPlaceholderView::StockChartPlaceholderView()
    : updater_(std::make_shared<ChartUpdater>()) {
    setBackgroundColor(gfx::Color(0.08, 0.08, 0.08));
}

void StockChartPlaceholderView::didCreate() {
    ui::View::didCreate();
    caption_ = base::make<ui::Label>();
    caption_->setTextColor(gfx::Color(0.7, 0.7, 0.7));
    caption_->setFont(gfx::Font::systemFont(13));
    addSubview(caption_);
    updateCaption();
}

int StockChartPlaceholderView::selectedInterval() {
    auto value =
        StocksPreferences::sharedPreferences().objectForKey(SelectedChartIntervalDefaultsKey);
    if (!value || !value->getInt64())
        return 4;
    // A saved 7 stays 7, 9 becomes 5 and -2 is raised to 0, so the result lies between 0 and 8.
    int64_t interval = *value->getInt64();
    if (interval > 8)
        return 5;
    return static_cast<int>(std::max<int64_t>(0, interval));
}

void StockChartPlaceholderView::setStock(const std::shared_ptr<Stock>& stock) {
    // Compares the objects, not their symbols, so a different object for the same symbol still
    // reloads.
    if (stock == stock_)
        return;
    stock_ = stock;
    reloadData();
}

void StockChartPlaceholderView::reloadData() {
    // Counts attempts, including those that end below because no stock is set.
    ++reloadCount_;
    if (!stock_) {
        updateCaption();
        return;
    }
    // The completion ignores its bool, since updateCaption reads the outcome from the updater.
    updater_->updateChartForStock(stock_, selectedInterval(),
                                  base::weakBlock(this, [](const auto& self, bool) {
                                      self->updateCaption();
                                      self->setNeedsDisplay();
                                  }));
    // Shows the loading text while the updater is busy; the completion replaces it.
    updateCaption();
}

void StockChartPlaceholderView::reloadDataIfStale() {
    auto data = updater_->chartData();
    // A load in progress is left alone. The null test on stock_ must precede the symbol comparison
    // that reads it.
    if (!updater_->isLoading() &&
        (!data || data->isExpired() || !stock_ || data->symbol() != stock_->symbol()))
        reloadData();
}

bool StockChartPlaceholderView::hadError() const {
    return updater_->hadError();
}

std::shared_ptr<ChartData> StockChartPlaceholderView::chartData() const {
    return updater_->chartData();
}

void StockChartPlaceholderView::resetLocale() {
    updateCaption();
}

void StockChartPlaceholderView::updateCaption() {
    // The label exists only after didCreate, and setStock may come earlier.
    if (!caption_)
        return;
    std::string text;
    if (!stock_)
        text = "";
    else if (updater_->isLoading())
        text = stock_->symbol() + " \u2014 loading chart";
    else if (updater_->hadError())
        text = stock_->symbol() + " \u2014 chart unavailable";
    else
        text = stock_->listName();
    caption_->setText(text);
}

void StockChartPlaceholderView::layoutSubviews() {
    caption_->setFrame(gfx::Rect(16, 8, bounds().width() - 32, 20));
}

void StockChartPlaceholderView::draw(gfx::Context& context, const gfx::Rect&) {
    auto data = updater_->chartData();
    // Two points are the least that make a line, and x below divides by the count less one. The
    // symbol test keeps the previous stock's chart from showing under the new caption.
    if (!data || data->points().size() < 2 || !stock_ || data->symbol() != stock_->symbol())
        return;
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const auto& p : data->points()) {
        low = std::min(low, p.close);
        high = std::max(high, p.close);
    }
    // Equal closes would give a zero divisor; a span of 1 puts the line on the plot's bottom edge
    // instead.
    double span = high > low ? high - low : 1;
    gfx::Rect plot(16, 36, bounds().width() - 32, bounds().height() - 52);
    gfx::Path path;
    const auto& points = data->points();
    for (size_t i = 0; i < points.size(); ++i) {
        // Points are spaced by index, not by time. Closes of 10, 12 and 11 land at the left,
        // middle and right, at the bottom, top and half height.
        double x = plot.minX() + plot.width() * static_cast<double>(i) / (points.size() - 1);
        double y = plot.maxY() - plot.height() * (points[i].close - low) / span;
        if (i == 0)
            path.moveTo({x, y});
        else
            path.lineTo({x, y});
    }
    context.setStrokeColor(gfx::Color(1, 1, 1));
    context.setLineWidth(2);
    context.strokePath(path);
}
