/*
 * Turns the chart records of a selected range into one label entry holding an average sleep
 * duration. The nights are gathered from the records and averaged by the sleep utilities; the
 * result is written in the major and minor fonts, with explanatory words added when several nights
 * took part.
 */
#include "InteractiveCharts/VLSleepAnalysisInteractiveChartDataFormatter.h"

#include <cmath>

#include "base/LocalizedString.h"
#include "health/PVSleepAnalysisUtilities.h"
#include "healthui/PVSleepChartPointUserInfo.h"
#include "healthui/PVTimePeriodString.h"

std::optional<std::vector<VLSelectedRangeData>>
VLSleepAnalysisInteractiveChartDataFormatter::formattedSelectedRangeLabelDataWithChartData(
    const Records& records) const {
    std::vector<health::PVSleepDay> days;
    // Records of another kind, and sleep points without a night, are skipped.
    for (const auto& record : records)
        if (auto info = std::dynamic_pointer_cast<healthui::PVSleepChartPointUserInfo>(record))
            if (info->sleepDay())
                days.push_back(*info->sleepDay());
    const auto analysis = health::PVSleepAnalysisUtilities::sleepAnalysisForSleepDays(days);
    const double epsilon = std::ldexp(1.0, -52);
    // An average of zero, or within 2^-52 of it, counts as no time asleep; the in-bed average then
    // supplies both the number and, below, the wording.
    const bool asleep = analysis.averageTimeAsleep() > epsilon;
    const double seconds = asleep ? analysis.averageTimeAsleep() : analysis.averageTimeInBed();
    VLSelectedRangeData entry;
    entry.attributedString =
        healthui::PVTimePeriodStringWithFonts(majorFont(), minorFont(), seconds, 0);
    if (analysis.sleepDays().size() >= 2) {
        const auto text = [](const char* key) {
            return base::localizedString(key, "Tivoran-Localizable", "");
        };
        entry.attributedString.append(
            base::AttributedString(text("SLEEP_CURRENT_VALUE_CONTEXT_JOINT")));
        entry.attributedString.append(styled(text(asleep ? "SLEEP_CURRENT_VALUE_ASLEEP_AVERAGE"
                                                         : "SLEEP_CURRENT_VALUE_IN_BED_AVERAGE"),
                                             minorFont()));
    }
    return std::vector<VLSelectedRangeData>{entry};
}
