#pragma once
// The small shared vocabulary of the Health app: the user-default keys, tab
// positions, chart date ranges of a time scope, plain attributed strings,
// predicate joining, time-scope and insulin-reason texts and the demo-mode test.

#include <cstdint>
#include <optional>
#include <string>

#include "base/AttributedString.h"
#include "health/PVPredicate.h"
#include "healthui/PVCalendarDateTransform.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVValueRange.h"

inline constexpr const char* VLUseDemoDataUserDefault = "UseDemoData";
inline constexpr const char* VLDemoDataSexUserDefault = "DemoDataSex";
inline constexpr const char* VLCompletedBrevantUserDefault = "CompletedBrevant";

// Logical tabs (0 Health Data, 1 Medical ID, 2 Today, 3 Sources) to their bar
// positions 1, 3, 0, 2; larger values pass unchanged.
uint64_t VLIndexForTab(uint64_t tab);

// The rolling period of a time scope (0 year, 1 month, 2 week, 3 day); none
// for any other scope.
std::optional<base::Date> VLStartForTimeScope(const healthui::PVDateCache& dateCache,
                                              int64_t timeScope,
                                              healthui::PVCalendarDateTransform transform);
std::optional<base::Date> VLEndForTimeScope(const healthui::PVDateCache& dateCache,
                                            int64_t timeScope,
                                            healthui::PVCalendarDateTransform transform);
// Both of the above as a range (both ends unset for scope 4 and above).
healthui::PVDateRange VLGenerateDateRangeForCharts(const healthui::PVDateCache& dateCache,
                                                   int64_t timeScope,
                                                   healthui::PVCalendarDateTransform transform);

base::AttributedString VLAttributedString(const std::string& text);

// a AND b when both are given, else the one given, else none.
std::optional<health::PVPredicate> VLPredicateMatchingPredicates(
    const std::optional<health::PVPredicate>& a,
    const std::optional<health::PVPredicate>& b);

// "Year", "Month" … (short: "Y", "M" …) of the app's table; none past 4.
std::optional<std::string> VLStringForPVTimeScope(int64_t timeScope, bool shortName);

// The "UseDemoData" user default, else the store's demonstration mode.
bool VLIsRunningDemoMode();
std::string VLGetDemoDataResourceName();
