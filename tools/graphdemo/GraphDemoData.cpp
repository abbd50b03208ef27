/*
 * Produces made-up chart points and serves them to a graph in blocks. demoPoints computes two
 * years of points in rising x order, one per bucket, from formulas without random numbers, so
 * equal arguments give equal data. cachedBlockForPath cuts the part of points_ that a block path
 * covers, and its binary search relies on that order.
 */
#include "GraphDemoData.h"

#include <algorithm>
#include <cmath>

namespace graphdemo {

namespace {

constexpr double kYears = 2 * 365 * 86400.0;

// The values must not be empty, since the minimum and maximum are read without a check. The key is
// ignored: each one gets the largest value.
class DemoPoint : public healthui::PVChartPoint {
  public:
    DemoPoint(double minX, double maxX, std::vector<double> values)
        : minX_(minX), maxX_(maxX), values_(std::move(values)) {}
    double xValueAsGenericType() const override { return (minX_ + maxX_) / 2; }
    double minXValueAsGenericType() const override { return minX_; }
    double maxXValueAsGenericType() const override { return maxX_; }
    std::optional<double> yValueForKey(const std::string&) const override { return maxYValue(); }
    std::optional<double> minYValue() const override {
        return *std::min_element(values_.begin(), values_.end());
    }
    std::optional<double> maxYValue() const override {
        return *std::max_element(values_.begin(), values_.end());
    }
    std::vector<double> allYValues() const override { return values_; }
    std::shared_ptr<healthui::PVGraphSeriesChartData> userInfo() const override { return nullptr; }

  private:
    double minX_, maxX_;
    std::vector<double> values_;
};

}  // namespace

std::optional<healthui::PVGraphSeriesDataBlock> ListDataSource::cachedBlockForPath(
    const healthui::PVGraphSeriesDataBlockPath& path,
    const std::any&) {
    const double lo =
        healthui::PVGraphSeriesDataBlockPathMinimumX(path).timeIntervalSinceReferenceDate();
    const double hi =
        healthui::PVGraphSeriesDataBlockPathMaximumX(path).timeIntervalSinceReferenceDate();
    const auto before = [](const healthui::PVChartPointPtr& p, double x) {
        return p->xValueAsGenericType() < x;
    };
    // A block takes points from lo up to but not including hi, so neighbouring blocks never share
    // one. The middle of a point decides: an hour from 23:30 belongs to the block that starts at
    // midnight. A range without points gives an empty block, not nullopt.
    auto begin = std::lower_bound(points_.begin(), points_.end(), lo, before);
    auto end = std::lower_bound(begin, points_.end(), hi, before);
    return healthui::PVGraphSeriesDataBlock({begin, end});
}

std::vector<healthui::PVChartPointPtr> demoPoints(DemoData kind, double end, double bucket) {
    std::vector<healthui::PVChartPointPtr> out;
    int i = 0;
    // The bucket must be above zero or the loop would not end; a bucket of one day gives 730
    // points.
    for (double t = end - kYears; t < end; t += bucket, ++i) {
        // The sum stays within -0.8 and 0.8, which keeps Wave between 60.4 and 79.6.
        const double wave = std::sin(t / 86400 / 5) * 0.5 + std::sin(t / 3600 / 7) * 0.3;
        const double hour = std::fmod(t / 3600, 24);
        std::vector<double> values;
        switch (kind) {
            case DemoData::Wave:
                values = {70 + 12 * wave};
                break;
            case DemoData::Ranges:
                values = {58 + 8 * wave, 96 + 20 * std::abs(wave)};
                break;
            case DemoData::Counts:
                values = {6000 + 4000 * std::sin(i * 0.9) + (i % 5) * 700};
                break;
            case DemoData::Pressure:
                values = {78 + 6 * wave, 121 + 9 * wave};
                break;
            case DemoData::Sleep: {
                // Hours after 18:00: in bed from about 22:30, asleep a little later.
                const double bed = 4.5 + wave;
                // With wave at 0 the first pair is 4.5 and 12.5, or 22:30 to 06:30, and the other
                // values lie inside it.
                values = {bed, bed + 8, bed + 0.4, bed + 3.5, bed + 3.9, bed + 7.6};
                break;
            }
            case DemoData::Doses:
                // The second value is zero outside the hours between 7 and 20. With buckets of a
                // day the hour never changes, so it is zero for all points or for none.
                values = {0.8 + 0.3 * std::abs(wave), (hour > 7 && hour < 20) ? 1.5 + wave : 0.0};
                break;
            case DemoData::Categories:
                values = {static_cast<double>(i % 3)};
                break;
            case DemoData::Periods:
                // This continues the for loop, so t and i still advance: points 0, 3 and 6 stay,
                // with gaps of two buckets between them.
                if (i % 3 != 0)
                    continue;
                values = {1};
                break;
        }
        out.push_back(std::make_shared<DemoPoint>(t, t + bucket, std::move(values)));
    }
    return out;
}

}  // namespace graphdemo
