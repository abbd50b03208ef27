/*
 * Shows one stock as a symbol with its exchange beside it and the company name below. setStock
 * fills the labels and asks for layout, and layoutSubviews then measures the symbol to place the
 * exchange next to it. Cells are reused, so each step allows for what the previous stock left
 * behind.
 */
#include "StocksBacksideTableViewCell.h"

#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "stocks/Stock.h"
#include "stocks/StocksUtilities.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"

StocksBacksideTableViewCell::StocksBacksideTableViewCell(std::optional<std::string> identifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(identifier)) {}

// Creates exchangeLabel_, which setStock and layoutSubviews use without a check, so this has to
// run before either.
void StocksBacksideTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    auto title = textLabel();
    title->setFont(gfx::Font::preferred(gfx::TextStyle::Body));
    title->setTextColor(gfx::Color(1, 1, 1));
    title->setAdjustsFontForContentSizeCategory(true);
    title->setAdjustsFontSizeToFitWidth(true);
    auto subtitle = detailTextLabel();
    subtitle->setFont(gfx::Font::preferred(gfx::TextStyle::Caption1));
    subtitle->setTextColor(gfx::Color(1, 1, 1));
    subtitle->setAdjustsFontForContentSizeCategory(true);
    exchangeLabel_ = base::make<ui::Label>();
    exchangeLabel_->setFont(title->font());
    exchangeLabel_->setAdjustsFontForContentSizeCategory(true);
    exchangeLabel_->setTextColor(gfx::Color(0.4, 0.4, 0.4, 1));
    contentView()->addSubview(exchangeLabel_);
    setBackgroundColor(gfx::Color(0, 0, 0));
}

// Setting the same object again does nothing, so changes inside a Stock do not reach the labels
// this way. Null blanks the row.
void StocksBacksideTableViewCell::setStock(std::shared_ptr<Stock> stock) {
    if (stock == stock_)
        return;
    stock_ = std::move(stock);
    if (!stock_) {
        textLabel()->setText("");
        detailTextLabel()->setText("");
        exchangeLabel_->setText("");
        setNeedsLayout();
        return;
    }
    textLabel()->setText(stock_->symbol());
    // An index keeps the old exchange text in the label, but hidden; the next stock that is not an
    // index replaces it and shows the label again.
    exchangeLabel_->setHidden(stock_->isIndex());
    if (!stock_->isIndex()) {
        exchangeLabel_->setText(stock_->exchange().name);
        exchangeLabel_->sizeToFit();
    }
    detailTextLabel()->setText(stock_->companyName());
    setNeedsLayout();
}

// The base reset runs only for a row that was deleted or is showing its delete confirmation. Other
// cells are just made visible again and keep their stock, so setStock can skip an unchanged one.
void StocksBacksideTableViewCell::prepareForReuse() {
    if (showingDeleteConfirmation() || wasDeleted_)
        ui::TableViewCell::prepareForReuse();
    else if (isHidden())
        setHidden(false);
    wasDeleted_ = false;
}

void StocksBacksideTableViewCell::layoutSubviews() {
    setBackgroundColor(gfx::Color(0, 0, 0));
    // Has to come first, since it places the title whose frame is read below.
    ui::TableViewCell::layoutSubviews();
    auto screen = ui::Screen::main();
    double gap = RoundToPixel(kExchangeGap, screen ? screen->scale() : 1);
    auto title = textLabel()->frame();
    // The title hugs its text, so the exchange follows the symbol itself.
    double textWidth = std::min(title.width(), textLabel()->sizeThatFits({0, 0}).width);
    // Measured again: a reused row's label may still have another exchange's size.
    gfx::Size size = exchangeLabel_->sizeThatFits({0, 0});
    // Measures from the title's leading edge. Left to right, a title at 16 with 40 points of text
    // puts the exchange at 16 + 40 + 10.5 = 66.5. Right to left, a title ending at 300 and a
    // 50-point exchange give 300 - 40 - 10.5 - 50 = 199.5.
    bool rightToLeft = traitCollection().isRightToLeft();
    double x =
        rightToLeft ? title.maxX() - textWidth - gap - size.width : title.minX() + textWidth + gap;
    exchangeLabel_->setFrame(gfx::Rect(x, title.minY(), size.width, size.height));
    auto content = contentView()->bounds();
    if (x + size.width > content.maxX() || x < content.minX())
        exchangeLabel_->setHidden(true);
}
