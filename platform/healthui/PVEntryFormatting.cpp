/*
 * Builds the texts, number formats and dates of data entry. The functions keep no state; those
 * that depend on language read the string table or the current locale on each call, so a formatter
 * made earlier keeps its old locale.
 */
#include "healthui/PVEntryFormatting.h"

#include <cmath>

#include "base/Locale.h"
#include "base/StringFormat.h"
#include "health/PVWorkoutActivityType.h"
#include "healthui/PVLocalizedStrings.h"

namespace healthui {

std::string PVFormatValueAndUnit(const std::string& value, const std::string& unit) {
    if (unit.empty())
        return value;
    if (value.empty())
        return unit;
    return base::format(PVCorlithLocalizedString("VALUE_UNIT_FORMAT %@ %@"), value, unit);
}

std::string PVUILocalizedWorkoutTypeName(int64_t activityType) {
    // The name found serves as the key into the string table. If even the "other" activity has no
    // name, the result is empty.
    std::optional<std::string> name = health::PVWorkoutActivityNameForActivityType(activityType);
    if (!name)
        name = health::PVWorkoutActivityNameForActivityType(health::PVWorkoutActivityTypeOther);
    return name ? PVCorlithLocalizedString(*name) : std::string();
}

std::string PVUIStringForInsulinDeliveryReason(int64_t reason) {
    return PVCorlithLocalizedString("INSULIN_DELIVERY_REASON_" + std::to_string(reason));
}

base::NumberFormatter PVDecimalFormatter(int64_t roundingMode, int fractionDigits) {
    base::NumberFormatter formatter;
    formatter.setLocale(base::Locale::current());
    formatter.setNumberStyle(base::NumberFormatter::Style::Decimal);
    formatter.setUsesGroupingSeparator(false);
    formatter.setMinimumFractionDigits(0);
    formatter.setMaximumFractionDigits(fractionDigits);
    // Any mode but 1 rounds half up. With one fraction digit, 2.75 becomes 2.7 in mode 1 and 2.8
    // otherwise.
    formatter.setRoundingMode(roundingMode == 1 ? base::NumberFormatter::RoundingMode::Down
                                                : base::NumberFormatter::RoundingMode::HalfUp);
    return formatter;
}

base::Date pv_dateWithTruncatedSecond(base::Date date) {
    // floor also goes back in time before the reference date: 125 becomes 120, and -30 becomes
    // -60, not 0.
    return base::Date(std::floor(date.timeIntervalSinceReferenceDate() / 60) * 60);
}

void PVSetNotesStyleDateTimeFormatWithYear(base::DateFormatter& formatter) {
    // The locale comes first, because the template is resolved against it.
    formatter.setLocale(base::Locale::current());
    formatter.setLocalizedDateFormatFromTemplate("yMMMdjmm");
}

}  // namespace healthui
