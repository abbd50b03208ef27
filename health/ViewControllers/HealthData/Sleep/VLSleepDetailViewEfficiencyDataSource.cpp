/*
 * Shows the primary period's efficiency as a percentage above its two durations, within the base
 * class's layout of two rows with one section each.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewEfficiencyDataSource.h"

#include "healthui/PVFormatting.h"
#include "healthui/PVTimePeriodString.h"

VLSleepDetailViewEfficiencyDataSource::VLSleepDetailViewEfficiencyDataSource(
    health::PVSleepAnalysis sleepAnalysis)
    : VLSleepDetailViewAnalysisDataSource(std::move(sleepAnalysis)) {}

std::optional<VLSleepDetailSection> VLSleepDetailViewEfficiencyDataSource::detailSectionForRow(
    int64_t row,
    int64_t) const {
    // Without a period the durations are zero and go through the same formatter, so these rows do
    // not show the no-data text.
    const auto period = periodOrEmpty();
    if (row == 0)
        return VLSleepDetailSection::sectionWithHeaderText(
            text("TIME_ASLEEP_HEADER"), healthui::PVTimePeriodString(period.asleepDuration, 0));
    if (row == 1)
        return VLSleepDetailSection::sectionWithHeaderText(
            text("TIME_IN_BED_HEADER"), healthui::PVTimePeriodString(period.inBedDuration, 0));
    return std::nullopt;
}

// The figure is read from the period and not worked out from the two durations in the rows.
VLSleepDetailSection VLSleepDetailViewEfficiencyDataSource::mainSection() const {
    return VLSleepDetailSection::sectionWithHeaderText(
        text("EFFICIENCY_HEADER"),
        healthui::PVPercentNumberFormatter().stringFromNumber(periodOrEmpty().efficiency));
}
