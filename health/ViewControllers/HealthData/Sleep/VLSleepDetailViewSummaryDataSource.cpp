/*
 * Combines two readings of the first night: the main figure uses the day's totals, the two rows
 * the start and end of its primary period. Blankness is settled in the constructor, and each
 * method still returns a section for a blank panel, so the view can be built without nights.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewSummaryDataSource.h"

#include <limits>

#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewAppearance.h"
#include "base/TimeZone.h"
#include "healthui/PVHourMinuteDateFormatter.h"
#include "healthui/PVTimePeriodString.h"

VLSleepDetailViewSummaryDataSource::VLSleepDetailViewSummaryDataSource(
    health::PVSleepAnalysis sleepAnalysis)
    : VLSleepDetailViewAnalysisDataSource(std::move(sleepAnalysis)) {
    // The parameter hides the accessor of the same name and has already been moved from, so this->
    // is needed to read the stored analysis.
    isBlank_ = this->sleepAnalysis().sleepDays().empty();
    if (isBlank_)
        forget();
}

std::optional<VLSleepDetailSection> VLSleepDetailViewSummaryDataSource::detailSectionForRow(
    int64_t row,
    int64_t) const {
    if (row != 0 && row != 1)
        return std::nullopt;
    const char* header = row == 0 ? "SLEEP_FROM_HEADER" : "SLEEP_TO_HEADER";
    const auto& period = sleepPeriod();
    // Covers a blank panel as well as a night that has no primary period.
    if (!period)
        return VLSleepDetailSection::sectionWithHeaderText(text(header), text("NO_DATA"));
    const base::Date date = row == 0 ? period->startDate : period->endDate;
    // A night recorded in another zone reads in that zone's clock.
    if (period->timeZoneName && *period->timeZoneName != base::TimeZone::current().identifier())
        if (auto zone = base::TimeZone::named(*period->timeZoneName))
            return VLSleepDetailSection::sectionWithHeaderText(
                text(header),
                healthui::PVHourMinuteDateFormatterWithTimeZone(*zone)->stringFromDate(date));
    // Also the way out when the recorded zone's name cannot be resolved: the time then falls back
    // to the local clock.
    return VLSleepDetailSection::sectionWithHeaderText(text(header), timeText(date));
}

VLSleepDetailSection VLSleepDetailViewSummaryDataSource::mainSection() const {
    const auto valueFont = VLSleepDetailViewAppearance::mainSectionDetailFont();
    const auto unitFont = VLSleepDetailViewAppearance::mainSectionUnitDetailFont();
    // Passes no duration at all, as opposed to zero, so the formatter can tell a missing night
    // from an empty one.
    if (isBlank_ || !sleepDay())
        return VLSleepDetailSection::sectionWithHeaderText(
            text("TIME_IN_BED_HEADER"),
            healthui::PVTimePeriodStringWithFonts(valueFont, unitFont, std::nullopt, 0));
    // The whole night's totals, not the primary period's.
    const auto& day = *sleepDay();
    // The epsilon keeps a rounding remainder from counting as sleep; such a night shows its time
    // in bed under the matching header.
    if (day.asleepDuration > std::numeric_limits<double>::epsilon())
        return VLSleepDetailSection::sectionWithHeaderText(
            text("TIME_ASLEEP_HEADER"),
            healthui::PVTimePeriodStringWithFonts(valueFont, unitFont, day.asleepDuration, 0));
    return VLSleepDetailSection::sectionWithHeaderText(
        text("TIME_IN_BED_HEADER"),
        healthui::PVTimePeriodStringWithFonts(valueFont, unitFont, day.inBedDuration, 0));
}
