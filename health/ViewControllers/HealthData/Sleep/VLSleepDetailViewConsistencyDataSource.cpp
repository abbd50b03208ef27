/*
 * Compares the primary period with its intended bedtime. The main figure gives the overall
 * verdict, regular or not, while row 0 covers falling into bed and row 1 getting up, each with its
 * intended time and the deviation from it.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewConsistencyDataSource.h"

#include <cmath>

#include "base/StringFormat.h"
#include "healthui/PVTimePeriodString.h"

VLSleepDetailViewConsistencyDataSource::VLSleepDetailViewConsistencyDataSource(
    health::PVSleepAnalysis sleepAnalysis)
    : VLSleepDetailViewAnalysisDataSource(std::move(sleepAnalysis)) {}

std::optional<VLSleepDetailSection> VLSleepDetailViewConsistencyDataSource::detailSectionForRow(
    int64_t row,
    int64_t) const {
    // The column goes unread, since the base class announces one column for each of these rows.
    if (row != 0 && row != 1)
        return std::nullopt;
    const auto& period = sleepPeriod();
    // There is nothing to compare with, so the header takes the period's actual start, or the
    // no-data text without a period, and the detail stays empty.
    if (!period || !period->intendedBedtime)
        return VLSleepDetailSection::sectionWithHeaderText(
            base::format("%@ %@", text("BEDTIME_HEADER"), timeText(periodStart())), std::string());
    const bool bedtime = row == 0;
    const base::Date intended =
        bedtime ? period->intendedBedtime->start : period->intendedBedtime->end();
    const bool conforms = bedtime ? period->startDateConformsToIntendedBedtime
                                  : period->endDateConformsToIntendedBedtime;
    const double offset = bedtime ? period->startDateOffsetFromIntendedBedtime
                                  : period->endDateOffsetFromIntendedBedtime;
    std::string detail = text("BEDTIME_CONSISTENCY_ON_TIME");
    // The sign picks the wording and the formatter gets the size alone: an offset of -900 takes
    // the late text with 900. A conforming time keeps the on-time text whatever its offset.
    if (!conforms)
        detail = base::format(
            text(offset < 0 ? "BEDTIME_CONSISTENCY_LATE" : "BEDTIME_CONSISTENCY_EARLY"),
            healthui::PVTimePeriodString(std::fabs(offset), 0));
    return VLSleepDetailSection::sectionWithHeaderText(
        base::format("%@ %@", text(bedtime ? "BEDTIME_HEADER" : "WAKETIME_HEADER"),
                     timeText(intended)),
        detail);
}

VLSleepDetailSection VLSleepDetailViewConsistencyDataSource::mainSection() const {
    const auto period = periodOrEmpty();
    // Tested before consistency, so that a night with no intended bedtime gets its own text
    // instead of being called irregular.
    if (period.intendedBedtimeType == health::PVSleepIntendedBedtimeTypeNone)
        return VLSleepDetailSection::sectionWithHeaderText(text("BEDTIME_CONSISTENCY_HEADER"),
                                                           text("BEDTIME_CONSISTENCY_NONE"));
    // Types other than none and schedule take the inferred header.
    return VLSleepDetailSection::sectionWithHeaderText(
        text(period.intendedBedtimeType == health::PVSleepIntendedBedtimeTypeSchedule
                 ? "BEDTIME_CONSISTENCY_HEADER"
                 : "BEDTIME_CONSISTENCY_INFERRED_HEADER"),
        text(period.isConsistent() ? "BEDTIME_CONSISTENCY_REGULAR"
                                   : "BEDTIME_CONSISTENCY_IRREGULAR"));
}
