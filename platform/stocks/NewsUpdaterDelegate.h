#pragma once
// Hears the outcome of the news updater's fetches. Main thread.

#include <vector>

#include "base/Error.h"
#include "stocks/StockNewsItem.h"

class NewsUpdater;

class NewsUpdaterDelegate {
  public:
    virtual ~NewsUpdaterDelegate() = default;
    virtual void newsUpdaterDidReceiveNewsItems(NewsUpdater& updater,
                                                const std::vector<StockNewsItem>& items) = 0;
    virtual void newsUpdaterDidFailWithError(NewsUpdater& updater, const base::Error& error) = 0;
};
