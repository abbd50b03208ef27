#pragma once
// The stock row of symbol search and the edit side: the symbol, the company
// name below it and the exchange beside the symbol (none for an index, and
// hidden when it would leave the row).

#include <memory>
#include <optional>
#include <string>

#include "ui/lists/TableViewCell.h"

class Stock;

namespace ui {
class Label;
}

class StocksBacksideTableViewCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "SBTVC";
    static constexpr double kExchangeGap = 10.5;

    explicit StocksBacksideTableViewCell(std::optional<std::string> identifier);
    void didCreate() override;
    std::string className() const override { return "StocksBacksideTableViewCell"; }

    const std::shared_ptr<Stock>& stock() const { return stock_; }
    void setStock(std::shared_ptr<Stock> stock);
    bool wasDeleted() const { return wasDeleted_; }
    void setWasDeleted(bool deleted) { wasDeleted_ = deleted; }
    const std::shared_ptr<ui::Label>& exchangeLabel() const { return exchangeLabel_; }

    // ui::TableViewCell:
    void prepareForReuse() override;
    void layoutSubviews() override;

  private:
    bool wasDeleted_ = false;
    std::shared_ptr<ui::Label> exchangeLabel_;
    std::shared_ptr<Stock> stock_;
};
