#pragma once
// One row of the front side's stock list: the symbol, the price and, on the
// right, a value box coloured by the sign of the change that shows the row
// data type (0 percentage, 1 price change, 2 market cap). At large text
// sizes the row stacks: the symbol above, the price and the box below.
// Filler rows have no stock and show nothing but their separator.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "ui/lists/TableViewCell.h"

class Stock;

namespace ui {
class Label;
}

class StocksListTableViewCell : public ui::TableViewCell {
  public:
    // The value box's width before pixel rounding.
    static constexpr double kBoxWidth = 93;
    static constexpr double kSideMargin = 16;

    StocksListTableViewCell(ui::TableViewCellStyle style, std::optional<std::string> identifier);
    void didCreate() override;
    std::string className() const override { return "StocksListTableViewCell"; }

    const std::shared_ptr<Stock>& stock() const { return stock_; }
    void setStock(std::shared_ptr<Stock> stock);
    int64_t rowDataType() const { return rowDataType_; }
    void setRowDataType(int64_t type);
    bool stacksContents() const { return stacked_; }
    void setStacksContents(bool stacked);
    // The separator below the row (the list hides it around the selection).
    bool showsSeparator() const { return showsSeparator_; }
    void setShowsSeparator(bool shows);

    // Reads the stock's values again.
    void updateValues();
    // The box's texts fade; the change sign only when asked.
    void setBoxContentsAlpha(double alpha, bool includeChangeSign);
    // The value box in the cell's coordinates.
    gfx::Rect changeButtonRect() const;

    // The row height, one line or stacked, at a text size.
    static double cellHeightForStackStatus(
        bool stacked,
        gfx::ContentSizeCategory category = gfx::ContentSizeCategory::Large);
    // Whether some stock's symbol, price and box would not fit on one line.
    static bool shouldStackCellContentsForStocks(
        const std::vector<std::shared_ptr<Stock>>& stocks,
        double width,
        double boxWidth,
        gfx::ContentSizeCategory category = gfx::ContentSizeCategory::Large);

    // For tests and the list.
    const std::shared_ptr<ui::Label>& symbolLabel() const { return symbolLabel_; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<ui::View>& valueBox() const { return box_; }
    const std::shared_ptr<ui::Label>& signLabel() const { return signLabel_; }
    const std::shared_ptr<ui::Label>& valueLabel() const { return valueLabel_; }

    // ui::TableViewCell:
    void prepareForReuse() override;
    void layoutSubviews() override;
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    gfx::ContentSizeCategory category() const;
    void updateFonts();
    void updateBackground();

    std::shared_ptr<Stock> stock_;
    int64_t rowDataType_ = 1;
    bool stacked_ = false;
    bool showsSeparator_ = true;
    std::shared_ptr<ui::Label> symbolLabel_;
    std::shared_ptr<ui::Label> priceLabel_;
    std::shared_ptr<ui::View> box_;
    std::shared_ptr<ui::Label> signLabel_;
    std::shared_ptr<ui::Label> valueLabel_;
    std::shared_ptr<ui::View> separator_;
};
