/*
 * Writes durations as hour and minute text, plain or attributed. Both public functions take the
 * same list of pieces in reading order and differ only in how they join it: one concatenates the
 * text, the other gives each piece the font its unit flag selects.
 */
#include "healthui/PVTimePeriodString.h"

#include <cmath>
#include <vector>

#include "base/NumberFormatter.h"
#include "gfx/AttributedText.h"
#include "healthui/PVAttributedStrings.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"

namespace healthui {

namespace {

struct Piece {
    std::string text;
    bool isUnit = false;
};

std::vector<Piece> pieces(double seconds, int64_t style) {
    // This also keeps NaN and infinity away from llround, which has no defined result for them.
    if (!std::isfinite(seconds))
        seconds = 0;
    seconds = std::fabs(seconds);
    const auto& integers = PVIntegerFormatter();
    if (style == 8) {
        // Dividing by 360 counts tenths of an hour, so 27000 s gives 75 and then 7.5. With no
        // minimum of fraction digits, 28800 s is written as 8 rather than 8.0.
        const double hours = std::round(seconds / 360) / 10;
        base::NumberFormatter tenths;
        tenths.setMinimumFractionDigits(0);
        tenths.setMaximumFractionDigits(1);
        return {{tenths.stringFromNumber(hours), false},
                {" ", false},
                {PVCorlithLocalizedString("HOURS_MEDIUM"), true}};
    }
    const bool compact = style == 4;
    const std::string hourUnit = PVCorlithLocalizedString(compact ? "HOURS_SHORT" : "HOURS_MEDIUM");
    const std::string minuteUnit =
        PVCorlithLocalizedString(compact ? "MINUTES_SHORT" : "MINUTES_MEDIUM");
    const std::string gap = compact ? "" : " ";
    // Rounding comes before the split so that it carries: 3599 s becomes 60 minutes, then 1 hour
    // and 0 minutes, not 0 hours and 60 minutes.
    const auto minutesTotal = static_cast<int64_t>(std::llround(seconds / 60));
    const int64_t hours = minutesTotal / 60;
    const int64_t minutes = minutesTotal % 60;
    const bool bothParts = style == 6;
    std::vector<Piece> out;
    if (hours > 0 || bothParts) {
        out.push_back({integers.stringFromInt64(hours), false});
        out.push_back({gap, false});
        out.push_back({hourUnit, true});
    }
    // Zero hours forces the minutes part, so a zero duration still writes a 0 instead of an empty
    // text.
    if (minutes > 0 || hours == 0 || bothParts) {
        if (!out.empty())
            out.push_back({" ", false});
        out.push_back({integers.stringFromInt64(minutes), false});
        out.push_back({gap, false});
        out.push_back({minuteUnit, true});
    }
    return out;
}

}  // namespace

std::string PVTimePeriodString(double seconds, int64_t style) {
    std::string text;
    for (const auto& piece : pieces(seconds, style))
        text += piece.text;
    return text;
}

base::AttributedString PVTimePeriodStringWithFonts(const gfx::Font& valueFont,
                                                   const gfx::Font& unitFont,
                                                   std::optional<double> seconds,
                                                   int64_t style) {
    base::AttributedString text;
    if (!seconds)
        return text;
    for (const auto& piece : pieces(*seconds, style))
        text.append(base::AttributedString(
            piece.text,
            {{gfx::kFontAttribute, base::AttributeValue(piece.isUnit ? unitFont : valueFont)}}));
    return text;
}

}  // namespace healthui
