#pragma once
// A plain stand-in for the news page until the real one lands: the
// headlines of the selected stock as lines of text, or a loading line.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NewsViewInterface.h"
#include "ui/views/View.h"

namespace ui {
class Label;
}

class NewsPlaceholderView : public ui::View, public NewsViewInterface {
  public:
    static constexpr size_t kMaxLines = 4;

    NewsPlaceholderView();
    std::string className() const override { return "NewsPlaceholderView"; }
    const std::optional<std::vector<StockNewsItem>>& newsItems() const { return items_; }
    int relayoutCount() const { return relayoutCount_; }
    // What the front side sets from its layout and asks before rotating.
    void setUseLargerFonts(bool larger);
    bool usesLargerFonts() const { return largerFonts_; }
    void setDrawsBottomLine(bool draws) { drawsBottomLine_ = draws; }
    bool drawsBottomLine() const { return drawsBottomLine_; }
    bool isShowingSheet() const { return false; }
    void flashScrollIndicators() { ++flashCount_; }
    int flashCount() const { return flashCount_; }

    // NewsViewInterface:
    void setNewsItems(const std::optional<std::vector<StockNewsItem>>& items) override;
    bool isEmpty() const override { return !items_ || items_->empty(); }
    void relayout() override;
    void resetLocale() override {}

    // ui::View:
    void layoutSubviews() override;

  private:
    std::optional<std::vector<StockNewsItem>> items_;
    std::vector<std::shared_ptr<ui::Label>> lines_;
    int relayoutCount_ = 0;
    int flashCount_ = 0;
    bool largerFonts_ = false;
    bool drawsBottomLine_ = false;
};
