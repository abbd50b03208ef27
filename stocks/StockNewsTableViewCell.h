#pragma once
// One news row: the bold headline followed by the summary (two lines at
// most) and a grey line of source and date below.

#include <memory>
#include <optional>
#include <string>

#include "gfx/Font.h"
#include "stocks/StockNewsItem.h"
#include "ui/lists/TableViewCell.h"

namespace ui {
class Label;
}

class StockNewsTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "SNTVC";
    static constexpr double kHorizontalMargin = 16;

    explicit StockNewsTableViewCell(std::optional<std::string> identifier);
    void didCreate() override;
    std::string className() const override { return "StockNewsTableViewCell"; }

    const std::shared_ptr<ui::Label>& headlineLabel() const { return headlineLabel_; }
    const std::shared_ptr<ui::Label>& infoLabel() const { return infoLabel_; }
    const std::optional<StockNewsItem>& newsItem() const { return newsItem_; }
    // "source - date", or the date alone.
    static std::string infoText(const StockNewsItem& item);

    void setNewsItem(const std::optional<StockNewsItem>& item,
                     const gfx::Font& headlineFont,
                     const gfx::Font& infoFont,
                     bool useLargerFonts);

    // ui::TableViewCell:
    void prepareForReuse() override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> headlineLabel_;
    std::shared_ptr<ui::Label> infoLabel_;
    std::optional<StockNewsItem> newsItem_;
};
