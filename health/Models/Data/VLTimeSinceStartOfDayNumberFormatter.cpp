/*
 * Turns an offset in seconds into a time of day by adding it to the start of the display type's
 * day and formatting the resulting date.
 */
#include "Models/Data/VLTimeSinceStartOfDayNumberFormatter.h"

#include <cmath>

#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "base/Calendar.h"
#include "healthui/PVFormatting.h"

std::optional<std::string> VLTimeSinceStartOfDayNumberFormatter::stringFromNumber(
    double seconds,
    const healthui::PVDisplayType* displayType,
    const healthui::PVUnitPreferenceController*) const {
    // NaN and infinity name no moment, so they give no text.
    if (!std::isfinite(seconds))
        return std::nullopt;
    const auto transform =
        displayType ? vl_startOfDayTransform(*displayType) : healthui::PVCalendarDateTransformNone;
    const base::Date start = transform(base::Calendar::current(), base::Date(0));
    return healthui::PVLocalizedStringForDateAndTemplate(start.addingTimeInterval(seconds), 14);
}
