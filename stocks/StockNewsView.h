/*
 * Declares a view that owns its subviews and a copy of the news, but supplies no rows itself: the
 * table's data source is set from outside through table() and reads items() back. Callers that
 * know only NewsViewInterface can replace the news, test for emptiness, and ask for a new layout
 * or a change of language.
 */
#pragma once
// The news page of the detail area: the news of the selected stock as a
// list, or a centred label while it loads or when there is none, or
// nothing at all while the user has no stocks.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NewsViewInterface.h"
#include "base/NotificationCenter.h"
#include "gfx/Font.h"
#include "ui/views/View.h"

class LoadingLabel;
class Stock;

namespace ui {
class TableView;
}

class StockNewsView : public ui::View, public NewsViewInterface {
  public:
    StockNewsView();
    void didCreate() override;
    std::string className() const override { return "StockNewsView"; }

    const std::shared_ptr<ui::TableView>& table() const { return table_; }
    const std::shared_ptr<LoadingLabel>& loadingLabel() const { return loadingLabel_; }
    const std::vector<StockNewsItem>& items() const { return items_; }
    // The list exactly as last given, so a caller can tell nullopt from an empty list; items() is
    // empty for both.
    const std::optional<std::vector<StockNewsItem>>& newsItems() const { return given_; }
    const std::shared_ptr<Stock>& stock() const { return stock_; }
    // Only stores the stock. It neither loads news nor redraws, so the items have to be set
    // separately.
    void setStock(std::shared_ptr<Stock> stock) { stock_ = std::move(stock); }
    bool isShowingSheet() const { return showingSheet_; }
    // A plain flag for whoever presents the sheet; the view's own layout and drawing ignore it.
    void setShowingSheet(bool showing) { showingSheet_ = showing; }
    bool usesLargerFonts() const { return useLargerFonts_; }
    void setUseLargerFonts(bool larger);
    bool drawsBottomLine() const { return drawsBottomLine_; }
    void setDrawsBottomLine(bool draws);
    gfx::Font headlineFont() const;
    gfx::Font infoFont() const;
    double rowHeight() const;
    int relayoutCount() const { return relayoutCount_; }
    int flashCount() const { return flashCount_; }
    void flashScrollIndicators();

    // NewsViewInterface:
    void setNewsItems(const std::optional<std::vector<StockNewsItem>>& items) override;
    bool isEmpty() const override { return items_.empty(); }
    void relayout() override;
    void resetLocale() override;

    // ui::View:
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

  private:
    std::shared_ptr<ui::View> containerView_;
    // Null until didCreate has run, like the container and the label. setUseLargerFonts,
    // setNewsItems and resetLocale use it without a check.
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<LoadingLabel> loadingLabel_;
    // The rows' source. It changes only in setNewsItems, which reloads the table right after, so
    // the row count and the cells agree.
    std::vector<StockNewsItem> items_;
    std::optional<std::vector<StockNewsItem>> given_;
    bool drawsBottomLine_ = false;
    bool useLargerFonts_ = false;
    bool showingSheet_ = false;
    std::shared_ptr<Stock> stock_;
    // Holds the registration for text size changes made in didCreate.
    std::shared_ptr<base::ObserverToken> sizeObserver_;
    int relayoutCount_ = 0;
    int flashCount_ = 0;
};
