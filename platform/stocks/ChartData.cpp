/*
 * Judges a chart stale by the uptime clock and packs its points, in their stored order, into a
 * nested value.
 */
#include "stocks/ChartData.h"

#include "base/Clock.h"

bool ChartData::isExpired() const {
    // A chart never given an expiration time keeps 0 and so counts as expired.
    return base::Clock::current().uptime() >= expirationTime_;
}

base::Value ChartData::dataSeries() const {
    base::Value::Array points;
    points.reserve(points_.size());
    for (const auto& p : points_) {
        base::Value point;
        point.set("time", p.time).set("close", p.close).set("volume", p.volume);
        points.push_back(std::move(point));
    }
    base::Value series;
    series.set("symbol", symbol_).set("interval", interval_).set("points", std::move(points));
    return series;
}
