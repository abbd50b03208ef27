/*
 * Answers a day's y values by position in the offset list: the first offset is the minimum, the
 * last both y and maximum, with no sorting or searching. An empty list gives no value.
 */
#include "Charts/VLDailySleepSeriesChartPoint.h"

VLChartYValue VLDailySleepSeriesChartPoint::yValue() const {
    if (offsets_.empty())
        return std::monostate();
    return offsets_.back();
}

std::optional<double> VLDailySleepSeriesChartPoint::minYValue() const {
    if (offsets_.empty())
        return std::nullopt;
    return offsets_.front();
}

std::optional<double> VLDailySleepSeriesChartPoint::maxYValue() const {
    if (offsets_.empty())
        return std::nullopt;
    return offsets_.back();
}

std::optional<double> VLDailySleepSeriesChartPoint::averageYValue() const {
    if (offsets_.empty())
        return std::nullopt;
    // Offsets 0, 100, 200 and 300 give 600 / 4 = 150.
    double sum = 0;
    for (double v : offsets_)
        sum += v;
    return sum / static_cast<double>(offsets_.size());
}
