#include "healthui/PVEntryFormatting.h"

#include <cmath>

#include "base/Locale.h"

namespace healthui {

std::string PVFormatValueAndUnit(const std::string& value, const std::string& unit) {
    if (unit.empty())
        return value;
    if (value.empty())
        return unit;
    return value + " " + unit;
}

base::Date pv_dateWithTruncatedSecond(base::Date date) {
    return base::Date(std::floor(date.timeIntervalSinceReferenceDate() / 60) * 60);
}

void PVSetNotesStyleDateTimeFormatWithYear(base::DateFormatter& formatter) {
    formatter.setLocale(base::Locale::current());
    formatter.setLocalizedDateFormatFromTemplate("yMMMdjmm");
}

}  // namespace healthui
