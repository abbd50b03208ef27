/*
 * Picks a localized text for a stored code and derives default date components from the current
 * date; the two functions share no state.
 */
#include "healthui/PVCharacteristicFormatting.h"

#include "base/Calendar.h"
#include "base/Date.h"
#include "health/PVCharacteristicValues.h"
#include "healthui/PVLocalizedStrings.h"

namespace healthui {

namespace {

constexpr int64_t kDefaultAgeInYears = 30;

}  // namespace

std::string PVWheelchairUseDisplayName(int64_t wheelchairUse) {
    switch (wheelchairUse) {
        case health::PVWheelchairUseNo:
            return PVCorlithLocalizedString("WHEELCHAIR_USE_NO");
        case health::PVWheelchairUseYes:
            return PVCorlithLocalizedString("WHEELCHAIR_USE_YES");
        default:
            return PVCorlithLocalizedString("WHEELCHAIR_USE_NOT_SET");
    }
}

// The year is read in the Gregorian calendar whatever calendar the user prefers: during 2024 the
// result is 1 January 1994.
base::DateComponents PVUIDefaultGregorianBirthday() {
    base::Calendar gregorian(base::Calendar::kGregorian);
    base::DateComponents components;
    components.setYear(gregorian.component(base::CalendarUnit::Year, base::Date::now()) -
                       kDefaultAgeInYears);
    components.setMonth(1);
    components.setDay(1);
    return components;
}

}  // namespace healthui
