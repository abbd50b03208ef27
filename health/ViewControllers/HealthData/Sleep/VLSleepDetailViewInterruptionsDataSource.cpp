/*
 * Shows the number of interruptions of the primary period as the main figure, with time awake and
 * time to fall asleep in the base class's two single-section rows.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewInterruptionsDataSource.h"

#include "base/StringFormat.h"
#include "healthui/PVTimePeriodString.h"

VLSleepDetailViewInterruptionsDataSource::VLSleepDetailViewInterruptionsDataSource(
    health::PVSleepAnalysis sleepAnalysis)
    : VLSleepDetailViewAnalysisDataSource(std::move(sleepAnalysis)) {}

std::optional<VLSleepDetailSection> VLSleepDetailViewInterruptionsDataSource::detailSectionForRow(
    int64_t row,
    int64_t) const {
    // A missing period reads as an empty one, so both rows still return a section, as the view
    // demands of announced cells.
    const auto period = periodOrEmpty();
    if (row == 0)
        return VLSleepDetailSection::sectionWithHeaderText(
            text("TIME_AWAKE_DURING_NIGHT_HEADER"),
            healthui::PVTimePeriodString(period.timeAwakeDuringIntendedSleepPeriod, 0));
    if (row == 1)
        return VLSleepDetailSection::sectionWithHeaderText(
            text("TIME_TO_FALL_ASLEEP_HEADER"),
            healthui::PVTimePeriodString(period.timeToFallAsleep, 0));
    return std::nullopt;
}

VLSleepDetailSection VLSleepDetailViewInterruptionsDataSource::mainSection() const {
    const int64_t count = periodOrEmpty().numberOfInterruptions;
    // A count of 3 reads "3", while zero or less takes the none text. The cast matches %ld, since
    // int64_t is not long on every platform.
    return VLSleepDetailSection::sectionWithHeaderText(
        text("SLEEP_INTERRUPTIONS_HEADER"), count <= 0
                                                ? text("SLEEP_INTERRUPTIONS_NONE")
                                                : base::format("%ld", static_cast<long>(count)));
}
