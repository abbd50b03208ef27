#pragma once
// The chart of one stock over one interval: its points in time order and the
// time (base::Clock uptime) after which it should be loaded again. Shared
// between the chart updater, the stock manager's cache and the chart view.

#include <memory>
#include <string>
#include <vector>

#include "base/Date.h"
#include "base/Value.h"

struct ChartPoint {
    base::Date time;
    double close = 0;
    double volume = 0;
};

class ChartData {
  public:
    ChartData(std::string symbol, int interval, std::vector<ChartPoint> points)
        : symbol_(std::move(symbol)), interval_(interval), points_(std::move(points)) {}

    const std::string& symbol() const { return symbol_; }
    int interval() const { return interval_; }
    const std::vector<ChartPoint>& points() const { return points_; }

    double expirationTime() const { return expirationTime_; }
    void setExpirationTime(double uptime) { expirationTime_ = uptime; }
    bool isExpired() const;

    // The series as the watch's complication takes it: {"symbol", "interval",
    // "points": [{"time": date, "close": number, "volume": number}]}.
    base::Value dataSeries() const;

  private:
    std::string symbol_;
    int interval_;
    std::vector<ChartPoint> points_;
    double expirationTime_ = 0;
};
