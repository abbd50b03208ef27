#pragma once
// One headline of a stock's news: title, summary, source, date and the
// article's link (http or https only; none when the service gave another
// kind). A value.

#include <optional>
#include <string>

#include "base/Date.h"
#include "base/URL.h"

struct StockNewsItem {
    std::string title;
    std::string source;
    std::optional<base::Date> date;
    std::optional<base::URL> url;
    std::string summary;

    bool operator==(const StockNewsItem&) const = default;

    // The date in the current locale's medium style; empty without one.
    std::string localizedDateString() const;
};
