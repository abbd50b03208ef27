/*
 * Turns the samples of a block into chart points at height 0. pointsForBlock takes the time range
 * from the block's path, gathers the samples for it and passes them to the virtual linesOfSamples,
 * which decides what becomes one line; each line's value then goes into its point's user info.
 */
#include "healthui/PVHorizontalSingleLineDataSource.h"

#include "health/PVCategorySample.h"
#include "healthui/PVBasicChartPoint.h"

namespace healthui {

namespace {

// Anything but a category sample counts as 0, just like a category sample whose value is 0.
int64_t categoryValue(const health::PVSamplePtr& sample) {
    auto category = std::dynamic_pointer_cast<const health::PVCategorySample>(sample);
    return category ? category->value() : 0;
}

}  // namespace

// The display type is not moved, because the third argument reads it too and arguments have no
// fixed order of evaluation.
PVHorizontalSingleLineDataSource::PVHorizontalSingleLineDataSource(
    PVDisplayTypePtr displayType,
    std::shared_ptr<health::PVHealthStore> healthStore)
    : PVSampleBucketDataSourceWithUserInfo(displayType,
                                           std::move(healthStore),
                                           {displayType ? displayType->sampleType() : nullptr}) {}

std::vector<PVHorizontalSingleLineDataSource::Line>
PVHorizontalSingleLineDataSource::linesOfSamples(const std::vector<health::PVSamplePtr>& samples,
                                                 const base::Calendar&) const {
    std::vector<Line> lines;
    for (const auto& sample : samples)
        lines.push_back({sample->startDate(), sample->endDate(), categoryValue(sample)});
    return lines;
}

std::vector<PVChartPointPtr> PVHorizontalSingleLineDataSource::pointsForBlock(
    const Block& block) const {
    base::Date start = PVGraphSeriesDataBlockPathMinimumX(block.path);
    base::Date end = PVGraphSeriesDataBlockPathMaximumX(block.path);
    std::vector<PVChartPointPtr> points;
    // Lines are joined within one block only, so a run that continues in another block gets a
    // separate line there.
    for (const auto& line :
         linesOfSamples(samplesStartingIn(block.samples.front(), start, end), block.calendar)) {
        auto point =
            std::make_shared<PVBasicChartPoint>(line.start.timeIntervalSinceReferenceDate(),
                                                line.end.timeIntervalSinceReferenceDate(), 0.0);
        point->setUserInfo(userInfo(line.value));
        points.push_back(std::move(point));
    }
    return points;
}

std::vector<PVHorizontalSingleLineDataSource::Line>
PVHorizontalSingleLineDataSourceMenstruation::linesOfSamples(
    const std::vector<health::PVSamplePtr>& samples,
    const base::Calendar& calendar) const {
    std::vector<Line> lines;
    for (const auto& sample : samples) {
        int64_t value = categoryValue(sample);
        base::Date day = calendar.startOfDayForDate(sample->startDate());
        // Only the last line is compared, so samples must come in order of start. Equal values on
        // 3 and 4 May share a line; one on 6 May opens another.
        if (!lines.empty() && lines.back().value == value) {
            base::Date lastDay = calendar.startOfDayForDate(lines.back().end);
            // A calendar day, unlike 24 hours, stays right when clocks change.
            auto nextDay = calendar.dateByAddingUnit(base::CalendarUnit::Day, 1, lastDay);
            // The same day again, or the next one: the flow goes on.
            if (day <= lastDay || (nextDay && day <= *nextDay)) {
                // A sample ending earlier must not shorten the line.
                lines.back().end = std::max(lines.back().end, sample->endDate());
                continue;
            }
        }
        lines.push_back({sample->startDate(), sample->endDate(), value});
    }
    return lines;
}

}  // namespace healthui
