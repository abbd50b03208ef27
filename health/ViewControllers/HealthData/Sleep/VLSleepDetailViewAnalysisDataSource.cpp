/*
 * Copies the first night and its primary period out of the analysis once, at construction, and
 * turns absent values into display text for the panels built on top.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewAnalysisDataSource.h"

#include "base/LocalizedString.h"
#include "healthui/PVFormatting.h"

VLSleepDetailViewAnalysisDataSource::VLSleepDetailViewAnalysisDataSource(
    health::PVSleepAnalysis sleepAnalysis)
    : sleepAnalysis_(std::move(sleepAnalysis)) {
    // Calling front() on an empty list is undefined, so without nights both optionals stay unset;
    // a night without a primary period leaves just sleepPeriod_ unset.
    if (!sleepAnalysis_.sleepDays().empty()) {
        sleepDay_ = sleepAnalysis_.sleepDays().front();
        sleepPeriod_ = sleepDay_->primarySleepPeriod;
    }
}

std::string VLSleepDetailViewAnalysisDataSource::text(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

std::string VLSleepDetailViewAnalysisDataSource::timeText(std::optional<base::Date> date) {
    if (!date)
        return text("NO_DATA");
    // A formatter that returns nothing gives an empty string here, not the no-data text.
    return healthui::PVLocalizedStringForDateAndTemplate(*date, 17).value_or("");
}

std::optional<base::Date> VLSleepDetailViewAnalysisDataSource::periodStart() const {
    return sleepPeriod_ ? std::optional(sleepPeriod_->startDate) : std::nullopt;
}

std::optional<base::Date> VLSleepDetailViewAnalysisDataSource::periodEnd() const {
    return sleepPeriod_ ? std::optional(sleepPeriod_->endDate) : std::nullopt;
}

// The night and period are copies, so clearing the analysis alone would leave them behind.
void VLSleepDetailViewAnalysisDataSource::forget() {
    sleepAnalysis_ = health::PVSleepAnalysis::emptyAnalysis();
    sleepDay_.reset();
    sleepPeriod_.reset();
}
