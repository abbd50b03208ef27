/*
 * Turns sleep samples into chart points, one set per night. Buckets are calendar days;
 * pointsForBlock shifts each one back to its sleep day, gathers the samples that overlap it, has
 * them summed up as a PVSleepDay and emits up to three readings that share one user-info record.
 * PVSleepChartPointsOfChartType later picks out the readings of a single type, and the y range of
 * a point depends on that type.
 */
#include "healthui/PVSleepAnalysisDataSource.h"

#include <algorithm>
#include <limits>

#include "health/PVSleepAnalysisUtilities.h"
#include "healthui/PVCalendarDateTransform.h"
#include "healthui/PVSleepChartPoint.h"

namespace healthui {

namespace {

// Durations up to this tiny amount count as zero.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

}  // namespace

std::optional<double> PVSleepChartPoint::minYValue() const {
    if (yValues_.empty())
        return std::nullopt;
    // Stacked readings start at zero; a period at its bedtime.
    return chartType_ == PVSleepAnalysisDataSourceContext::Period ? yValues_.front() : 0.0;
}

std::optional<double> PVSleepChartPoint::maxYValue() const {
    if (yValues_.empty())
        return std::nullopt;
    // Period values are bedtime, then waking, so the last is the top: 22:45 to 06:30 gives 17100
    // and 45000 seconds after 18:00.
    if (chartType_ == PVSleepAnalysisDataSourceContext::Period)
        return yValues_.back();
    // Stacked parts add up, so 25200 asleep and 3600 awake in bed reach 28800; negative parts
    // count as zero.
    double total = 0;
    for (double value : yValues_)
        total += std::max(0.0, value);
    return total;
}

std::vector<PVChartPointPtr> PVSleepChartPointsOfChartType(
    const std::vector<PVChartPointPtr>& points,
    int64_t chartType) {
    std::vector<PVChartPointPtr> result;
    for (const auto& point : points) {
        // Null points and points of other classes fail the cast and are dropped; the order of the
        // rest is kept.
        auto* sleep = dynamic_cast<const PVSleepChartPoint*>(point.get());
        if (sleep && sleep->chartType() == chartType)
            result.push_back(point);
    }
    return result;
}

// The display type is copied, not moved, because the type list reads it too and the order in which
// arguments are evaluated is not fixed.
PVSleepAnalysisDataSource::PVSleepAnalysisDataSource(
    PVDisplayTypePtr displayType,
    std::shared_ptr<health::PVHealthStore> healthStore)
    : PVSampleBucketDataSourceWithUserInfo(displayType,
                                           std::move(healthStore),
                                           {displayType ? displayType->sampleType() : nullptr}) {}

base::CalendarUnit PVSleepAnalysisDataSource::bucketUnitForZoom(int64_t) const {
    // One point per night at every scope the sleep chart offers.
    return base::CalendarUnit::Day;
}

// The offset is negated to give a positive lead: -6 hours becomes 21600 seconds.
double PVSleepAnalysisDataSource::sampleLeadInterval() const {
    // The first night starts at 18:00 of the evening before its bucket.
    return -static_cast<double>(PVCalendarDateTransformPreceding6PM.hourOffset) * 3600;
}

std::vector<PVChartPointPtr> PVSleepAnalysisDataSource::pointsForBlock(const Block& block) const {
    // The same offset moves each bucket: with -6 hours, the bucket of March 20 takes samples from
    // March 19 18:00 to March 20 18:00.
    const double shift = static_cast<double>(PVCalendarDateTransformPreceding6PM.hourOffset) * 3600;
    std::vector<PVChartPointPtr> points;
    if (block.samples.empty())
        return points;
    // The constructor asks for one sample type, so the first list is the one to read.
    const health::PVSampleArray& samples = block.samples.front();
    for (const auto& bucket : block.buckets) {
        const base::Date dayStart = bucket.start.addingTimeInterval(shift);
        const base::Date dayEnd = bucket.end().addingTimeInterval(shift);
        // Only the samples that reach into the night; they come in start
        // order, so none past the night's end is looked at.
        health::PVSampleArray night;
        for (const auto& sample : samples) {
            if (sample->startDate() >= dayEnd)
                break;
            // A sample that ends exactly at the start belongs to the night before; one that
            // crosses the boundary is given to both nights.
            if (sample->endDate() > dayStart)
                night.push_back(sample);
        }
        if (night.empty())
            continue;
        const health::PVSleepDay day = health::PVSleepAnalysisUtilities::sleepDayForSamples(
            night, dayStart, block.calendar, schedule_);
        // Both must be zero to skip the night, so sleep recorded without time in bed still gives
        // points.
        if (day.inBedDuration <= kEpsilon && day.asleepDuration <= kEpsilon)
            continue;
        // Drawn over the calendar day the night ends in.
        const double minX = bucket.start.timeIntervalSinceReferenceDate();
        const double maxX = bucket.end().timeIntervalSinceReferenceDate();
        const auto& period = day.primarySleepPeriod;
        using Context = PVSleepAnalysisDataSourceContext;
        // One record per night, shared by its readings.
        auto info = userInfo(day, period, {Context::Duration});

        // Eight hours in bed with seven asleep gives 25200 and 3600. The remainder stops at zero
        // when more sleep than time in bed is recorded.
        points.push_back(std::make_shared<PVSleepChartPoint>(
            Context::Duration, minX, maxX,
            std::vector<double>{day.asleepDuration,
                                std::max(0.0, day.inBedDuration - day.asleepDuration)},
            PVSleepChartPoint::kInBedSegment, info));
        if (period) {
            // Without time in bed, the period is marked as asleep.
            const size_t segment = period->inBedDuration > kEpsilon
                                       ? PVSleepChartPoint::kInBedSegment
                                       : PVSleepChartPoint::kAsleepSegment;
            points.push_back(std::make_shared<PVSleepChartPoint>(
                Context::Period, minX, maxX,
                std::vector<double>{period->startDate.timeIntervalSince(dayStart),
                                    period->endDate.timeIntervalSince(dayStart)},
                segment, info));
        }
        // Efficiency needs a primary period and some sleep; the fraction becomes a percentage, 0.9
        // giving 90.
        if (period && day.asleepDuration > kEpsilon) {
            points.push_back(std::make_shared<PVSleepChartPoint>(
                Context::Efficiency, minX, maxX, std::vector<double>{period->efficiency * 100},
                PVSleepChartPoint::kInBedSegment, info));
        }
    }
    return points;
}

}  // namespace healthui
