/*
 * Builds and lays out one stock row, with a coloured box at its right edge. Setters store their
 * input; updateValues() turns the stock into label texts and a box colour, then requests a layout,
 * and layoutSubviews() measures those texts to place the labels. didCreate() has to run before any
 * setter that touches a view, because it makes them all. The font and height helpers are shared by
 * layoutSubviews() and the two static sizing functions, so a list can choose heights and stacking
 * that agree with what the row later draws.
 */
#include "stocks/StocksListTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "gfx/Color.h"
#include "gfx/TextLayout.h"
#include "stocks/Stock.h"
#include "stocks/StocksStyle.h"
#include "stocks/StocksUtilities.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"

namespace {

constexpr double kRowHeight = 50;
constexpr double kStackedLineHeight = 30;
constexpr double kBoxInset = 9;
constexpr double kGap = 12;
constexpr double kBoxCornerRadius = 4;

// Rounds to whole points after scaling, so heights and font sizes built from it carry no
// fractions.
double scaled(double value, gfx::ContentSizeCategory category) {
    return std::round(gfx::Font::scaledValue(gfx::TextStyle::Body, value, category));
}

// Used both to draw the symbol and to measure it; a label given another font would no longer fit
// the width computed for it.
gfx::Font symbolFont(gfx::ContentSizeCategory category) {
    return StocksStyle::sharedStyle().mediumFontOfSize(scaled(20, category));
}

gfx::Font priceFont(gfx::ContentSizeCategory category) {
    return StocksStyle::sharedStyle().lightFontOfSize(scaled(20, category));
}

gfx::Font boxFont(gfx::ContentSizeCategory category) {
    return StocksStyle::sharedStyle().mediumFontOfSize(scaled(17, category));
}

// Falls back to 1 without a main screen, which keeps the hairline division in layoutSubviews()
// defined.
double screenScale() {
    auto screen = ui::Screen::main();
    return screen ? screen->scale() : 1;
}

double textWidth(const std::string& text, const gfx::Font& font) {
    gfx::TextAttributes attributes;
    attributes.font = font;
    return gfx::TextLayout::sizeThatFits(gfx::AttributedText(text, attributes), gfx::Size(0, 0))
        .width;
}

// The sign and the digits of a signed text ("+1.20%" -> "+", "1.20%").
std::pair<std::string, std::string> splitSign(const std::string& text) {
    // A lone "+" or "-" has no digits to split from, so it stays whole as the value and the sign
    // is left empty.
    if (!text.empty() && (text[0] == '+' || text[0] == '-') && text.size() > 1)
        return {text.substr(0, 1), text.substr(1)};
    return {"", text};
}

}  // namespace

StocksListTableViewCell::StocksListTableViewCell(ui::TableViewCellStyle style,
                                                 std::optional<std::string> identifier)
    : ui::TableViewCell(style, std::move(identifier)) {}

void StocksListTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    setBackgroundColor(gfx::Color(0, 0, 0));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Both texts in the box are right-aligned, so the sign ends where its frame meets the digits.
    auto label = [](gfx::TextAlignment alignment) {
        auto l = base::make<ui::Label>();
        l->setTextColor(gfx::Color(1, 1, 1));
        l->setTextAlignment(alignment);
        return l;
    };
    symbolLabel_ = label(gfx::TextAlignment::Left);
    priceLabel_ = label(gfx::TextAlignment::Right);
    box_ = base::make<ui::View>();
    box_->setCornerRadius(kBoxCornerRadius);
    box_->setClipsToBounds(true);
    signLabel_ = label(gfx::TextAlignment::Right);
    valueLabel_ = label(gfx::TextAlignment::Right);
    // A value wider than its frame shrinks, down to half the font size, instead of pushing into
    // the sign.
    valueLabel_->setAdjustsFontSizeToFitWidth(true);
    valueLabel_->setMinimumScaleFactor(0.5);
    box_->addSubview(signLabel_);
    box_->addSubview(valueLabel_);
    separator_ = base::make<ui::View>();
    separator_->setBackgroundColor(gfx::Color(0.4, 0.4, 0.4, 1));
    const auto& content = contentView();
    content->addSubview(symbolLabel_);
    content->addSubview(priceLabel_);
    content->addSubview(box_);
    // Added to the cell and not to the content view, so layoutSubviews() places it by the cell's
    // own bounds.
    addSubview(separator_);
    updateFonts();
    // No stock is set yet, so this hides the labels and the box: a new row starts as a filler.
    updateValues();
}

gfx::ContentSizeCategory StocksListTableViewCell::category() const {
    return traitCollection().effectiveContentSizeCategory();
}

// Text widths depend on the fonts, so a new text size also needs a new layout.
void StocksListTableViewCell::updateFonts() {
    auto c = category();
    symbolLabel_->setFont(symbolFont(c));
    priceLabel_->setFont(priceFont(c));
    signLabel_->setFont(boxFont(c));
    valueLabel_->setFont(boxFont(c));
    setNeedsLayout();
}

void StocksListTableViewCell::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::TableViewCell::traitCollectionDidChange(previous);
    updateFonts();
}

// Has no check for an unchanged stock: setting the same one again rereads its values, and null
// turns the row into a filler.
void StocksListTableViewCell::setStock(std::shared_ptr<Stock> stock) {
    stock_ = std::move(stock);
    updateValues();
}

void StocksListTableViewCell::setRowDataType(int64_t type) {
    if (rowDataType_ == type)
        return;
    rowDataType_ = type;
    updateValues();
}

void StocksListTableViewCell::setStacksContents(bool stacked) {
    if (stacked_ == stacked)
        return;
    stacked_ = stacked;
    setNeedsLayout();
}

void StocksListTableViewCell::setShowsSeparator(bool shows) {
    showsSeparator_ = shows;
    separator_->setHidden(!shows);
}

void StocksListTableViewCell::updateValues() {
    bool filler = !stock_;
    symbolLabel_->setHidden(filler);
    priceLabel_->setHidden(filler);
    box_->setHidden(filler);
    // A filler keeps its old texts and colour behind the hidden views; the next stock overwrites
    // them.
    if (filler)
        return;
    symbolLabel_->setText(stock_->symbol());
    priceLabel_->setText(stock_->formattedPrice());
    std::string sign, value;
    switch (rowDataType_) {
        case 0:
            std::tie(sign, value) = splitSign(stock_->formattedChangePercent());
            break;
        // A market cap carries no sign, so the sign stays empty and layoutSubviews() reserves no
        // room for it.
        case 2:
            value = stock_->formattedMarketCap();
            break;
        // Any type other than 0 and 2 shows the price change, including the initial 1.
        default:
            std::tie(sign, value) = splitSign(stock_->formattedChange());
            break;
    }
    signLabel_->setText(sign);
    valueLabel_->setText(value);
    updateBackground();
    setNeedsLayout();
}

// Grey stands for a stock without a quote. With one, only a change below zero is red, so a change
// of exactly 0 is green.
void StocksListTableViewCell::updateBackground() {
    if (!stock_)
        return;
    gfx::Color colour = gfx::Color::systemGray();
    if (stock_->hasQuote())
        colour = stock_->change() < 0 ? gfx::Color::systemRed() : gfx::Color::systemGreen();
    box_->setBackgroundColor(colour);
}

// Without includeChangeSign the sign keeps whatever alpha it had; it is not set back to 1.
void StocksListTableViewCell::setBoxContentsAlpha(double alpha, bool includeChangeSign) {
    valueLabel_->setAlpha(alpha);
    if (includeChangeSign)
        signLabel_->setAlpha(alpha);
}

// The box's frame is relative to the content view, so that view's origin is added: a box at x 211
// in a content view at x 10 gives 221. The result is only as fresh as the last layout.
gfx::Rect StocksListTableViewCell::changeButtonRect() const {
    auto origin = contentView()->frame().origin;
    return box_->frame().offsetBy(origin.x, origin.y);
}

// Resets the fade and the separator only. The stock, row data type and stacking survive here, so
// whoever reuses the row must set them.
void StocksListTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    setBoxContentsAlpha(1, true);
    setShowsSeparator(true);
}

void StocksListTableViewCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    // Applied after the base call, so the box ends up in the stock's colour whatever the selection
    // did to it.
    updateBackground();
    setBackgroundColor(selected ? gfx::Color(0.2, 0.2, 0.2) : gfx::Color(0, 0, 0));
}

void StocksListTableViewCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    updateBackground();
    // A selected row keeps its lighter background when the highlight ends; otherwise lifting the
    // finger would paint it black.
    if (!isSelected())
        setBackgroundColor(highlighted ? gfx::Color(0.2, 0.2, 0.2) : gfx::Color(0, 0, 0));
}

void StocksListTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    double scale = screenScale();
    auto c = category();
    gfx::Rect content = contentView()->bounds();
    double width = content.width();
    double boxWidth = RoundToPixel(kBoxWidth, scale);
    // Has to be the same line height as in cellHeightForStackStatus(), since the stacked layout
    // gives the symbol whatever the content height leaves above it.
    double line = scaled(kRowHeight, c);
    // The box and the price share the last line; the symbol has the first.
    double lastTop = stacked_ ? content.height() - line : 0;
    // With unscaled sizes and a stacked height of 80, the last line starts at 30 and the box
    // covers 39 to 71, which is 32 high.
    gfx::Rect box(width - kSideMargin - boxWidth, lastTop + kBoxInset, boxWidth,
                  line - 2 * kBoxInset);
    box_->setFrame(RoundRectToPixel(box, scale));
    // A minus is given the width of "+" too, so the digits have the same room for either sign.
    double signWidth = signLabel_->text().empty() ? 0 : std::ceil(textWidth("+", boxFont(c)));
    double boxRight = box.width() - 8;
    valueLabel_->setFrame(gfx::Rect(4 + signWidth, 0, boxRight - 4 - signWidth, box.height()));
    // Finds where the right-aligned digits begin, so the sign can sit directly before them. In a
    // 93 wide box the digits end at 85; if they take 40, the sign's frame ends at 45. The cap at
    // the label's width keeps the sign from starting left of 4 when the value has to shrink.
    double valueWidth = std::min(valueLabel_->frame().width(),
                                 std::ceil(textWidth(valueLabel_->text(), boxFont(c))));
    signLabel_->setFrame(gfx::Rect(boxRight - valueWidth - signWidth, 0, signWidth, box.height()));
    if (stacked_) {
        symbolLabel_->setFrame(
            gfx::Rect(kSideMargin, 0, width - 2 * kSideMargin, content.height() - line));
        priceLabel_->setTextAlignment(gfx::TextAlignment::Left);
        priceLabel_->setFrame(
            gfx::Rect(kSideMargin, lastTop, box.minX() - kGap - kSideMargin, line));
    } else {
        // The symbol takes its full width and the price gets the rest, never below 0. At width 320
        // the box starts at 211, so a 60 wide symbol puts the price at 88 and leaves it 111.
        double symbolWidth = std::ceil(textWidth(symbolLabel_->text(), symbolFont(c)));
        double priceLeft = kSideMargin + symbolWidth + kGap;
        symbolLabel_->setFrame(gfx::Rect(kSideMargin, 0, symbolWidth, line));
        priceLabel_->setTextAlignment(gfx::TextAlignment::Right);
        priceLabel_->setFrame(
            gfx::Rect(priceLeft, 0, std::max(0.0, box.minX() - kGap - priceLeft), line));
    }
    // One device pixel in points, for example 0.5 at scale 2.
    double hairline = 1 / scale;
    separator_->setFrame(gfx::Rect(kSideMargin, bounds().height() - hairline,
                                   bounds().width() - 2 * kSideMargin, hairline));
}

// Each part is scaled and rounded on its own: 50 for one line and 50 + 30 = 80 stacked, before
// scaling.
double StocksListTableViewCell::cellHeightForStackStatus(bool stacked,
                                                         gfx::ContentSizeCategory category) {
    double line = scaled(kRowHeight, category);
    return stacked ? line + scaled(kStackedLineHeight, category) : line;
}

// Decides for the whole list: a single stock that is too wide stacks every row. Null entries are
// skipped, and an empty list stays on one line.
bool StocksListTableViewCell::shouldStackCellContentsForStocks(
    const std::vector<std::shared_ptr<Stock>>& stocks,
    double width,
    double boxWidth,
    gfx::ContentSizeCategory category) {
    auto symbol = symbolFont(category);
    auto price = priceFont(category);
    // Mirrors the one-line layout, with two margins and a gap on each side of the price: 320 - 32
    // - 93 - 24 = 171. Texts that fill the room exactly still count as fitting.
    double room = width - 2 * kSideMargin - boxWidth - 2 * kGap;
    for (const auto& stock : stocks) {
        if (!stock)
            continue;
        if (textWidth(stock->symbol(), symbol) + textWidth(stock->formattedPrice(), price) > room)
            return true;
    }
    return false;
}
