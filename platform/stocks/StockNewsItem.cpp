/*
 * Formats a news item's optional date as display text, leaving out the time of day through the
 * None style.
 */
#include "stocks/StockNewsItem.h"

#include "base/DateFormatter.h"

std::string StockNewsItem::localizedDateString() const {
    if (!date)
        return {};
    base::DateFormatter formatter;
    formatter.setDateStyle(base::DateFormatter::Style::Medium);
    formatter.setTimeStyle(base::DateFormatter::Style::None);
    return formatter.stringFromDate(*date);
}
