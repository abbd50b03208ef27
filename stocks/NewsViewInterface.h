#pragma once
// What the coordinator asks of the news page: its items (none empties it),
// whether it is empty, a new layout and a locale change.

#include <optional>
#include <vector>

#include "stocks/StockNewsItem.h"

class NewsViewInterface {
  public:
    virtual ~NewsViewInterface() = default;

    virtual void setNewsItems(const std::optional<std::vector<StockNewsItem>>& items) = 0;
    virtual bool isEmpty() const = 0;
    virtual void relayout() = 0;
    virtual void resetLocale() = 0;
};
