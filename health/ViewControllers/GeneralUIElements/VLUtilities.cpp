/*
 * Free functions that keep no state of their own: lookups from small integer codes to tab
 * positions, rolling dates and localized names, and helpers for predicates and the demo mode. The
 * time scopes 0 to 3 name the same periods in the date switches and in the name table, which adds
 * 4 for the hour, so these have to change together. An unknown scope gives none, while an unknown
 * tab comes back as it went in.
 */
#include "ViewControllers/GeneralUIElements/VLUtilities.h"

#include "base/LocalizedString.h"
#include "base/StringFormat.h"
#include "base/UserDefaults.h"
#include "health/PVBehavior.h"
#include "healthui/PVLocalizedStrings.h"

uint64_t VLIndexForTab(uint64_t tab) {
    // The bound in the next line must equal the length of this array, or a tab could read past its
    // end. The type is unsigned, so no test for negatives is needed.
    static constexpr uint64_t positions[] = {1, 3, 0, 2};
    return tab < 4 ? positions[tab] : tab;
}

std::optional<base::Date> VLStartForTimeScope(const healthui::PVDateCache& dateCache,
                                              int64_t timeScope,
                                              healthui::PVCalendarDateTransform transform) {
    // The clock is read on each call, so a stored result goes stale as time passes.
    const base::Date now = base::Date::now();
    switch (timeScope) {
        case 0:
            return dateCache.startOfRollingYear(now, transform);
        case 1:
            return dateCache.startOfRollingMonth(now, transform);
        case 2:
            return dateCache.startOfRollingWeek(now, transform);
        case 3:
            return dateCache.startOfRollingDay(now, transform);
        default:
            return std::nullopt;
    }
}

// The cases must match those of VLStartForTimeScope, because VLGenerateDateRangeForCharts joins
// both answers for one scope.
std::optional<base::Date> VLEndForTimeScope(const healthui::PVDateCache& dateCache,
                                            int64_t timeScope,
                                            healthui::PVCalendarDateTransform transform) {
    const base::Date now = base::Date::now();
    switch (timeScope) {
        case 0:
            return dateCache.endOfRollingYear(now, transform);
        case 1:
            return dateCache.endOfRollingMonth(now, transform);
        case 2:
            return dateCache.endOfRollingWeek(now, transform);
        case 3:
            return dateCache.endOfRollingDay(now, transform);
        default:
            return std::nullopt;
    }
}

healthui::PVDateRange VLGenerateDateRangeForCharts(const healthui::PVDateCache& dateCache,
                                                   int64_t timeScope,
                                                   healthui::PVCalendarDateTransform transform) {
    // A negative scope leaves both ends unset as well.
    return healthui::PVDateRange::valueRangeWithMinValue(
        VLStartForTimeScope(dateCache, timeScope, transform),
        VLEndForTimeScope(dateCache, timeScope, transform));
}

base::AttributedString VLAttributedString(const std::string& text) {
    return base::AttributedString(text);
}

std::optional<health::PVPredicate> VLPredicateMatchingPredicates(
    const std::optional<health::PVPredicate>& a,
    const std::optional<health::PVPredicate>& b) {
    if (a && b)
        return health::PVPredicate::andPredicateWithSubpredicates({*a, *b});
    // When a is empty this gives b, which may be empty too, so two missing predicates yield none.
    return a ? a : b;
}

std::optional<std::string> VLStringForPVTimeScope(int64_t timeScope, bool shortName) {
    static const char* const names[] = {"YEAR", "MONTH", "WEEK", "DAY", "HOUR"};
    if (timeScope < 0 || timeScope > 4)
        return std::nullopt;
    // Scope 2 gives the key WEEK, or SHORT_WEEK for the short form.
    std::string key = names[timeScope];
    if (shortName)
        key = "SHORT_" + key;
    return base::localizedString(key, "Tivoran-Localizable", std::string());
}

bool VLIsRunningDemoMode() {
    // The user default can switch the demo mode on but not off: when it is false or missing, the
    // store's own mode decides.
    if (base::UserDefaults::standardUserDefaults()->boolForKey(VLUseDemoDataUserDefault))
        return true;
    return health::PVBehavior::isRunningStoreDemoMode();
}

std::string VLGetDemoDataResourceName() {
    return "demodata";
}
