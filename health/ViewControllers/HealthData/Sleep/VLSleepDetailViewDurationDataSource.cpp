/*
 * Chooses the panel's layout by which durations of the primary period are above zero. The main
 * figure takes time asleep, or time in bed when no sleep was recorded, and the rows carry what is
 * left: time in bed, the goal, and the start and end. The row count, column count and section
 * lookup each work this out afresh and must agree, because an announced cell without a section is
 * an error.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewDurationDataSource.h"

#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewAppearance.h"
#include "healthui/PVTimePeriodString.h"

VLSleepDetailViewDurationDataSource::VLSleepDetailViewDurationDataSource(
    health::PVSleepAnalysis sleepAnalysis)
    : VLSleepDetailViewAnalysisDataSource(std::move(sleepAnalysis)) {}

int64_t VLSleepDetailViewDurationDataSource::numberOfRows() const {
    return periodOrEmpty().asleepDuration > 0 ? 3 : 2;
}

// With 7 hours asleep and 8 in bed the rows hold 1, 1 and 2 sections; with time in bed alone they
// hold 1 and 2. Sleep without time in bed announces a third row that has zero columns.
int64_t VLSleepDetailViewDurationDataSource::numberOfColumnsForRow(int64_t row) const {
    const auto period = periodOrEmpty();
    const bool both = period.asleepDuration > 0 && period.inBedDuration > 0;
    switch (row) {
        case 0:
            return 1;
        case 1:
            return both ? 1 : 2;
        case 2:
            return both ? 2 : 0;
        default:
            return 0;
    }
}

std::optional<VLSleepDetailSection> VLSleepDetailViewDurationDataSource::detailSectionForRow(
    int64_t row,
    int64_t column) const {
    const auto period = periodOrEmpty();
    const bool both = period.asleepDuration > 0 && period.inBedDuration > 0;
    // Start and end share one row, placed last, so the row's position depends on the layout while
    // the column picks the side.
    const auto fromOrTo = [&]() -> std::optional<VLSleepDetailSection> {
        if (column == 0)
            return VLSleepDetailSection::sectionWithHeaderText(text("SLEEP_FROM_HEADER"),
                                                               timeText(periodStart()));
        if (column == 1)
            return VLSleepDetailSection::sectionWithHeaderText(text("SLEEP_TO_HEADER"),
                                                               timeText(periodEnd()));
        return std::nullopt;
    };
    const auto goal = [&] { return healthui::PVTimePeriodString(period.asleepDurationGoal, 8); };
    if (both) {
        switch (row) {
            case 0:
                return VLSleepDetailSection::sectionWithHeaderText(
                    text("TIME_IN_BED_HEADER"),
                    healthui::PVTimePeriodString(period.inBedDuration, 4));
            case 1:
                return VLSleepDetailSection::sectionWithHeaderText(text("SLEEP_GOAL_HEADER"),
                                                                   goal());
            case 2:
                return fromOrTo();
            default:
                return std::nullopt;
        }
    }
    // Reached when at least one duration is zero. Time in bed then has no row of its own, so the
    // goal moves up to row 0 and the start and end to row 1.
    switch (row) {
        case 0:
            // The header changes with time in bed, but the value is the same goal.
            return VLSleepDetailSection::sectionWithHeaderText(
                text(period.inBedDuration > 0 ? "SLEEP_GOAL_HEADER"
                                              : "SLEEP_RECOMMENDED_MIN_HEADER"),
                goal());
        case 1:
            return fromOrTo();
        default:
            return std::nullopt;
    }
}

VLSleepDetailSection VLSleepDetailViewDurationDataSource::mainSection() const {
    const auto period = periodOrEmpty();
    // Must use the same test as the rows, or time in bed could appear both here and in row 0.
    const bool asleep = period.asleepDuration > 0;
    return VLSleepDetailSection::sectionWithHeaderText(
        text(asleep ? "TIME_ASLEEP_HEADER" : "TIME_IN_BED_HEADER"),
        healthui::PVTimePeriodStringWithFonts(
            VLSleepDetailViewAppearance::mainSectionDetailFont(),
            VLSleepDetailViewAppearance::mainSectionUnitDetailFont(),
            asleep ? period.asleepDuration : period.inBedDuration, 6));
}
