/*
 * Fills a news row from an item and stacks its two labels. setNewsItem joins headline and summary
 * into one text and puts source and date in the other label, then requests a layout, where heights
 * follow from the fonts and width. prepareForReuse empties the row between items. Both labels are
 * made in didCreate, which must run before the other methods use them.
 */
#include "StockNewsTableViewCell.h"

#include <cmath>

#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "gfx/Color.h"
#include "stocks/StocksUtilities.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"

namespace {

const gfx::Color kInfoColour(140 / 255.0, 143 / 255.0, 147 / 255.0, 1);

}  // namespace

StockNewsTableViewCell::StockNewsTableViewCell(std::optional<std::string> identifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(identifier)) {}

void StockNewsTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    setBackgroundColor(std::nullopt);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    headlineLabel_ = base::make<ui::Label>();
    headlineLabel_->setTextColor(gfx::Color(1, 1, 1));
    headlineLabel_->setNumberOfLines(2);
    headlineLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    infoLabel_ = base::make<ui::Label>();
    infoLabel_->setTextColor(kInfoColour);
    // A long source is cut in the middle, so the date at the end stays readable.
    infoLabel_->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
    infoLabel_->setAdjustsFontSizeToFitWidth(true);
    infoLabel_->setTextAlignment(gfx::TextAlignment::Left);
    contentView()->addSubview(headlineLabel_);
    contentView()->addSubview(infoLabel_);
}

std::string StockNewsTableViewCell::infoText(const StockNewsItem& item) {
    // A source "Daily" gives "Daily - " and the date; an empty one must not leave a leading dash.
    if (item.source.empty())
        return item.localizedDateString();
    return item.source + " - " + item.localizedDateString();
}

void StockNewsTableViewCell::setNewsItem(const std::optional<StockNewsItem>& item,
                                         const gfx::Font& headlineFont,
                                         const gfx::Font& infoFont,
                                         bool useLargerFonts) {
    newsItem_ = item;
    headlineLabel_->setFont(headlineFont);
    infoLabel_->setFont(infoFont);
    // No item leaves an empty row, with the fonts still set.
    if (!item) {
        headlineLabel_->setText("");
        infoLabel_->setText("");
        return;
    }
    gfx::TextAttributes headline;
    headline.font = headlineFont;
    headline.color = gfx::Color(1, 1, 1);
    std::vector<gfx::TextRun> runs{{item->title, headline}};
    if (!item->summary.empty()) {
        // Copied from the headline so that only the font differs. Both runs share one label, so a
        // long headline leaves less of the two lines for the summary.
        gfx::TextAttributes summary = headline;
        summary.font = gfx::Font::preferred(useLargerFonts ? gfx::TextStyle::Callout
                                                           : gfx::TextStyle::Footnote);
        // A reused row holds no text yet, so the joint is two spaces.
        runs.push_back({"  ", headline});
        runs.push_back({item->summary, summary});
    }
    headlineLabel_->setAttributedText(gfx::AttributedText(runs));
    infoLabel_->setText(infoText(*item));
    setNeedsLayout();
}

void StockNewsTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    // Clears the old item and texts so that a reused row does not show the previous news.
    newsItem_.reset();
    headlineLabel_->setText("");
    infoLabel_->setText("");
}

void StockNewsTableViewCell::layoutSubviews() {
    // The base class goes first because the content view's bounds are read below.
    ui::TableViewCell::layoutSubviews();
    auto screen = ui::Screen::main();
    double margin = RoundToPixel(6, screen ? screen->scale() : 1);
    // A content width of 320 leaves 288; one under 32 gives 0 instead of a negative width.
    double width = std::max(0.0, contentView()->bounds().width() - 2 * kHorizontalMargin);
    double headlineHeight = headlineLabel_->sizeThatFits({width, 0}).height;
    // Rounded up so the line is not cut: a line height of 14.3 takes 15.
    double infoHeight = std::ceil(infoLabel_->font().lineHeight());
    headlineLabel_->setFrame(gfx::Rect(kHorizontalMargin, margin, width, headlineHeight));
    // Starts right where the headline ends, so it moves up when the headline needs only one line.
    infoLabel_->setFrame(gfx::Rect(kHorizontalMargin, margin + headlineHeight, width, infoHeight));
}
