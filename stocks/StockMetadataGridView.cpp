/*
 * Formats ten statistics of a stock and draws them with their names in two columns of five rows.
 * Displaying a stock stores it and requests a draw; each draw formats the values in full, lets
 * fitFonts choose sizes and perhaps shorten the prices, then places the columns from the measured
 * widths. The name and value arrays run in parallel, so their order must agree, with entries 0 to
 * 4 in the first column and 5 to 9 in the second.
 */
#include "StockMetadataGridView.h"

#include <algorithm>
#include <cmath>

#include "Application.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "stocks/Stock.h"
#include "stocks/StocksBundles.h"
#include "stocks/StocksLayout.h"
#include "stocks/StocksStyle.h"
#include "stocks/StocksUtilities.h"
#include "ui/app/Application.h"

namespace {

// These serve as lookup keys for localizedString. Their order must match the list built in
// updateValueStringsForStock.
constexpr const char* kNames[StockMetadataGridView::kCount] = {
    "Open:",    "High:",     "Low:",     "Vol:",     "P/E:",
    "Mkt Cap:", "52w High:", "52w Low:", "Avg Vol:", "Yield:"};

// Sizes in points: the first value size tried, the label size that goes with it, the lower bound
// for values, and the size below which prices may be shortened.
struct ScreenConstants {
    double startSize, labelSizeAtStart, smallestSize, digitsThreshold;
};

ScreenConstants constantsFor(double referenceHeight) {
    bool large = referenceHeight == 667 || referenceHeight == 736;
    return large ? ScreenConstants{22, 15, 16.5, 21} : ScreenConstants{18, 12, 13.5, 17};
}

gfx::Size measure(const std::string& text, const gfx::Font& font) {
    return gfx::TextLayout(gfx::AttributedText(text, gfx::TextAttributes::of(font))).size();
}

}  // namespace

StockMetadataGridView::StockMetadataGridView() {
    setUserInteractionEnabled(false);
    setBackgroundColor(std::nullopt);
    // Fonts and column positions depend on the bounds, so a resize needs a new drawing.
    setContentMode(ui::ViewContentMode::Redraw);
}

void StockMetadataGridView::didCreate() {
    ui::View::didCreate();
    for (size_t i = 0; i < kCount; ++i)
        nameArray_[i] = StocksBundles::localizedString(kNames[i]);
}

void StockMetadataGridView::displayMetadataForStock(const std::shared_ptr<Stock>& stock) {
    // Kept because draw and fitFonts format the values again from it.
    stock_ = stock;
    updateValueStringsForStock(stock, false);
    setNeedsDisplay();
}

void StockMetadataGridView::updateValueStringsForStock(const std::shared_ptr<Stock>& stock,
                                                       bool reduced) {
    // Without a stock the list stays empty, and the readers pad it with blank values.
    valueArray_.clear();
    if (!stock)
        return;
    int p = stock->pricePrecision();
    int limit = reduced ? kReducedLengthLimit : -1;
    // Only strings made here obey the length limit, P/E among them. Magnitudes and the yield are
    // the same in both forms.
    auto price = [&](StockStatistic s) {
        return Stock::formattedStringForString(stock->statisticString(s), p, false, limit);
    };
    auto magnitude = [&](StockStatistic s) {
        return Stock::localizedMagnitudeAbbreviatedStringWithString(stock->statisticString(s));
    };
    const std::string& yield = stock->statisticString(StockStatistic::DividendYield);
    std::string yieldText = yield;
    // A blank yield is passed on as it is. Otherwise the text is read as a percentage and turned
    // into a fraction, so "2.5" is formatted from 0.025.
    if (!Stock::isBlankValue(yield)) {
        float value = std::strtof(yield.c_str(), nullptr);
        yieldText = Stock::formattedStringForNumber(value / 100.0f, 2, true);
    }
    valueArray_ = {price(StockStatistic::Open),
                   price(StockStatistic::High),
                   price(StockStatistic::Low),
                   magnitude(StockStatistic::Volume),
                   price(StockStatistic::PERatio),
                   magnitude(StockStatistic::MarketCap),
                   price(StockStatistic::YearHigh),
                   price(StockStatistic::YearLow),
                   magnitude(StockStatistic::AverageVolume),
                   yieldText};
}

// Tries sizes downwards until the spare width suffices. On a 667 or 736 screen the sequence is 22,
// 21, 20, 20 again with shortened prices, 19, 18 and 17, where it stops because 16 is below 16.5.
// The last fit is returned even if its spare width is too small or negative. valueArray_ is left
// in the form that was measured.
StockMetadataGridView::FontFit StockMetadataGridView::fitFonts(double width) {
    while (valueArray_.size() < kCount)
        valueArray_.push_back(Stock::BlankValueString());
    ScreenConstants c = constantsFor(StocksScreenClass::main().referenceHeight);
    FontFit fit;
    double size = c.startSize;
    bool reduced = false;
    for (;;) {
        ++fit.rounds;
        // Labels shrink in proportion to the values: 15 at 22 becomes about 11.6 at 17.
        gfx::Font labelFont = gfx::Font::boldSystemFont(c.labelSizeAtStart * size / c.startSize);
        gfx::Font valueFont = StocksStyle::sharedStyle().lightFontOfSize(size);
        double label1 = 0, value1 = 0, label2 = 0, value2 = 0;
        for (size_t i = 0; i < kCount; ++i) {
            double lw = measure(nameArray_[i], labelFont).width;
            double vw = measure(valueArray_[i], valueFont).width;
            double& l = i < 5 ? label1 : label2;
            double& v = i < 5 ? value1 : value2;
            l = std::max(l, lw);
            v = std::max(v, vw);
        }
        // The 32 is the 16-point margin on each side.
        double spare = width - (label1 + value1 + label2 + value2) - 32;
        // The whole struct is replaced, so the round count has to be carried over.
        fit = FontFit{
            size,      labelFont.pointSize(), reduced, spare, label1, value1, label2, value2,
            fit.rounds};
        if (spare >= kMinimumSpareWidth)
            break;
        // Tried once, at the same font size, before shrinking further. The comparison is strict,
        // so on large screens it first applies at 20, not at 21. Without a stock there is nothing
        // to format again.
        if (size < c.digitsThreshold && !reduced && stock_) {
            reduced = true;
            updateValueStringsForStock(stock_, true);
            while (valueArray_.size() < kCount)
                valueArray_.push_back(Stock::BlankValueString());
            continue;
        }
        if (size - 1 >= c.smallestSize) {
            size -= 1;
            continue;
        }
        break;
    }
    return fit;
}

void StockMetadataGridView::draw(gfx::Context& context, const gfx::Rect&) {
    double R = StocksScreenClass::main().referenceHeight;
    double s = context.baseScale() > 0 ? context.baseScale() : 1;
    double px = 1 / s;
    double W = bounds().width(), H = bounds().height();
    // The values were formatted in full when displayed; the reduced form is
    // chosen again in each pass.
    if (stock_)
        updateValueStringsForStock(stock_, false);
    // The columns below index ten entries, also when no stock is set.
    while (valueArray_.size() < kCount)
        valueArray_.push_back(Stock::BlankValueString());

    double t = R == 736 ? 10 : R == 667 ? 8 : RoundToPixel(7.5, s);
    // Rounding down keeps all five rows and the last line inside the view. With a height of 200, t
    // = 8 and px = 0.5, 38.3 becomes 38 at scale 2, and the lines start at 8, 46, 84, 122, 160 and
    // 198.
    double r = FloorToPixel((H - t - px) / 5, s);

    gfx::Color edge(1, 1, 1, 0.8);
    gfx::Color inner(111 / 255.0, 113 / 255.0, 116 / 255.0, 1);
    for (int i = 0; i <= 5; ++i) {
        if (i == 5 && !drawsBottomLine_)
            break;
        context.setFillColor(i == 0 || i == 5 ? edge : inner);
        context.fillRect(gfx::Rect(16, t + i * r, bounds().maxX() - 32, px));
    }

    // Must come before the columns are drawn, since it can rebuild valueArray_ and its widths set
    // their positions.
    FontFit fit = fitFonts(W);
    gfx::Font labelFont = gfx::Font::boldSystemFont(fit.labelFontSize);
    gfx::Font valueFont = StocksStyle::sharedStyle().lightFontOfSize(fit.valueFontSize);
    // Gap between label and value in each column. A spare width of 36 gives two gaps of 10.5 and
    // leaves 15 between the columns.
    double g = (fit.spareWidth - fit.spareWidth * 1.25 / 3) / 2;
    bool rtl =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;
    double labelX1, valueX1, valueX2, labelX2;
    // Right-to-left mirrors the order, so the first column starts at the right margin and labels
    // stay on the outer side of their values in that column.
    if (!rtl) {
        labelX1 = 16;
        valueX1 = 16 + fit.labelWidth1 + g;
        valueX2 = W - 16 - fit.valueWidth2;
        labelX2 = valueX2 - g - fit.labelWidth2;
    } else {
        labelX1 = W - 16 - fit.labelWidth1;
        valueX1 = labelX1 - g - fit.valueWidth1;
        valueX2 = 16;
        labelX2 = 16 + fit.valueWidth2 + g;
    }
    auto lineHeight = [](const gfx::Font& font) {
        return gfx::TextLayout(gfx::AttributedText("0", gfx::TextAttributes::of(font)))
            .lineHeight();
    };
    // Centres a line of text in the row under its hairline, then lifts it slightly. Labels and
    // values differ in font size, so each has its own offset.
    double labelY = t + px + (r - lineHeight(labelFont)) / 2 - 0.5;
    double valueY = t + px + (r - lineHeight(valueFont)) / 2 - 1;
    gfx::Color labelColor = R == 736 ? gfx::Color(1, 1, 1) : gfx::Color(1, 1, 1, 0.6);
    gfx::Color valueColor(242 / 255.0, 247 / 255.0, 1, 1);
    auto column = [&](const std::string* texts, double x, double y, double width,
                      const gfx::Font& font, const gfx::Color& color,
                      gfx::TextAlignment alignment) {
        x = RoundToPixel(x, s);
        // Each row is rounded to a pixel only when drawn; y itself keeps the exact sum, so
        // rounding errors do not add up. The clip is set inside save and restore so that it ends
        // with its row.
        for (size_t i = 0; i < 5; ++i) {
            const std::string& text = texts[i];
            gfx::TextLayoutOptions options;
            options.width = width;
            options.numberOfLines = 1;
            options.paragraph.alignment = alignment;
            options.paragraph.lineBreakMode = gfx::LineBreakMode::Clip;
            gfx::TextLayout layout(gfx::AttributedText(text, gfx::TextAttributes::of(font, color)),
                                   options);
            gfx::Rect rect(x, RoundToPixel(y, s), width, r);
            context.save();
            context.clipToRect(rect);
            layout.draw(context, rect.origin);
            context.restore();
            y += r;
        }
    };
    auto leading = rtl ? gfx::TextAlignment::Right : gfx::TextAlignment::Left;
    auto trailing = rtl ? gfx::TextAlignment::Left : gfx::TextAlignment::Right;
    column(&nameArray_[0], labelX1, labelY, fit.labelWidth1, labelFont, labelColor, leading);
    column(&valueArray_[0], valueX1, valueY, fit.valueWidth1, valueFont, valueColor, trailing);
    column(&nameArray_[5], labelX2, labelY, fit.labelWidth2, labelFont, labelColor, leading);
    column(&valueArray_[5], valueX2, valueY, fit.valueWidth2, valueFont, valueColor, trailing);

    // Launch progress is reported only after drawing with statistics marked as updated, not for
    // the first blank grid.
    if (metadataUpdated_)
        Application::finishedExtendedLaunchTask(Application::LaunchTaskStatistics);
}
