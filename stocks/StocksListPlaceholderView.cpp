/*
 * Shows the shared manager's stocks as rows of three labels and keeps a plain vertical offset
 * instead of using a scroll view. reloadData builds the row views from nothing and layoutSubviews
 * places them, so a new offset shows after the layout pass that setNeedsLayout asks for. The
 * scroll limits and visibleRows read the manager's list directly, while the views on screen date
 * from the last reloadData, so a list change has to be followed by a reload for the two to agree.
 */
#include "StocksListPlaceholderView.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "ui/text/Label.h"

StocksListPlaceholderView::StocksListPlaceholderView() {
    setBackgroundColor(gfx::Color(0, 0, 0));
    setClipsToBounds(true);
}

size_t StocksListPlaceholderView::rowCount() const {
    return StockManager::sharedManager().stocksList().size();
}

void StocksListPlaceholderView::reloadData() {
    for (auto& row : rows_)
        row.background->removeFromSuperview();
    rows_.clear();
    for (const auto& stock : StockManager::sharedManager().stocksList()) {
        Row row;
        row.background = base::make<ui::View>();
        auto label = [&](const std::string& text, double size, gfx::TextAlignment alignment) {
            auto l = base::make<ui::Label>();
            l->setText(text);
            l->setFont(gfx::Font::systemFont(size, gfx::FontWeight::Medium));
            l->setTextColor(gfx::Color(1, 1, 1));
            l->setTextAlignment(alignment);
            row.background->addSubview(l);
            return l;
        };
        row.symbol = label(stock->symbol(), 20, gfx::TextAlignment::Left);
        row.price = label(stock->formattedPrice(), 20, gfx::TextAlignment::Right);
        row.change = label(stock->formattedChangePercent(), 17, gfx::TextAlignment::Center);
        // Without a quote the box is grey whatever the change holds. An unchanged price counts as
        // up, so a change of 0 gives green.
        bool down = stock->hasQuote() && stock->change() < 0;
        row.change->setBackgroundColor(
            stock->hasQuote() ? (down ? gfx::Color::systemRed() : gfx::Color::systemGreen())
                              : gfx::Color::systemGray());
        row.change->setCornerRadius(4);
        row.background->setBackgroundColor(stock == selected_ ? gfx::Color(0.2, 0.2, 0.2)
                                                              : gfx::Color(0, 0, 0));
        addSubview(row.background);
        rows_.push_back(std::move(row));
    }
    setNeedsLayout();
}

void StocksListPlaceholderView::layoutSubviews() {
    double width = bounds().width();
    for (size_t i = 0; i < rows_.size(); ++i) {
        auto& row = rows_[i];
        row.background->setFrame(gfx::Rect(0, i * kRowHeight - offsetY_, width, kRowHeight));
        row.symbol->setFrame(gfx::Rect(16, 0, width * 0.4, kRowHeight));
        // The right edge falls at width - 132, which leaves 24 before the change box at width -
        // 108.
        row.price->setFrame(gfx::Rect(width * 0.4, 0, width * 0.6 - 132, kRowHeight));
        row.change->setFrame(gfx::Rect(width - 108, 9, 92, kRowHeight - 18));
    }
}

void StocksListPlaceholderView::restoreScrollPoint(double offsetY) {
    // With 20 rows in a view 600 high the limit is 1000 - 600 = 400. A list shorter than the view
    // would give a negative limit, which std::clamp must not get as its upper bound.
    double maxOffset = std::max(0.0, rowCount() * kRowHeight - bounds().height());
    offsetY_ = std::clamp(offsetY, 0.0, maxOffset);
    setNeedsLayout();
}

std::vector<StocksListViewInterface::VisibleRow> StocksListPlaceholderView::visibleRows() const {
    std::vector<VisibleRow> rows;
    size_t count = rowCount();
    double bottom = offsetY_ + bounds().height();
    // Rounding down keeps a row that is partly scrolled off: at offset 120 the first row is 2,
    // with its top at 100. In a view 100 high, rows 2, 3 and 4 are returned.
    for (size_t i = static_cast<size_t>(std::floor(offsetY_ / kRowHeight)); i < count; ++i) {
        double top = i * kRowHeight;
        if (top >= bottom)
            break;
        rows.push_back({i, top});
    }
    return rows;
}

void StocksListPlaceholderView::setSelectedStock(const std::shared_ptr<Stock>& stock) {
    selected_ = stock;
    reloadData();
}

void StocksListPlaceholderView::scrollToSelectedStockAnimated(bool) {
    ++scrollCount_;
    const auto& list = StockManager::sharedManager().stocksList();
    auto it = std::find(list.begin(), list.end(), selected_);
    if (it == list.end())
        return;
    double top = static_cast<double>(it - list.begin()) * kRowHeight;
    // A row wholly in view leaves the offset alone. Otherwise the row goes to the top, or as near
    // as the end of the list allows.
    if (top < offsetY_ || top + kRowHeight > offsetY_ + bounds().height())
        restoreScrollPoint(top);
}
