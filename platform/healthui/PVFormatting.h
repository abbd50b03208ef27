#pragma once
// The health UI library's value and date texts: a display type's value
// through a number formatter, the last-updated and no-data texts, dates by
// template number, durations split into parts, feet and inches, and the
// shared integer and percent number formatters.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/DateInterval.h"
#include "base/DateIntervalFormatter.h"
#include "base/NumberFormatter.h"
#include "base/TimeZone.h"

namespace healthui {

// Estimated height of a plain table row, before its cell says otherwise.
inline constexpr double PVTableViewDefaultRowHeight = 44;

class PVDateCache;
class PVDisplayType;
class PVNumberFormatter;
class PVUnitPreferenceController;

// The text of value for a display type. With forDisplay the number formatter
// (or, without one, the display type's own for the user's unit) writes it;
// without, every significant digit is kept (for lists that must not round).
// The no-data text when nothing can write the value.
std::string PVFormattedStringFromValue(double value,
                                       const PVDisplayType* displayType,
                                       const PVUnitPreferenceController* unitController,
                                       bool forDisplay,
                                       const PVNumberFormatter* numberFormatter);

// Where a value is shown. In a list (1) the unit is named once, in the
// section's title, so values go without it unless their formatter writes it
// anyway; elsewhere (0) the value carries its unit's name.
inline constexpr int64_t PVFormattingContextDefault = 0;
inline constexpr int64_t PVFormattingContextList = 1;
// The text of value for a display type in a context: with numberFormatter, or
// else the display type's own for the user's unit.
std::string PVFormattedStringFromValueForContext(double value,
                                                 const PVDisplayType* displayType,
                                                 const PVUnitPreferenceController* unitController,
                                                 const PVNumberFormatter* numberFormatter,
                                                 int64_t context);
// Whether PVFormattedStringFromValueForContext names the unit in that context.
bool PVFormatterIncludesUnitForDisplayTypeInContext(
    const PVDisplayType& displayType,
    const PVUnitPreferenceController& unitController,
    int64_t context);

// "Today, 3:04 PM", "Yesterday, 9:12 AM", else the day ("Mar 15").
std::string PVLastUpdatedText(base::Date date, const PVDateCache& dateCache);
// The formatters of a period with its hours ("Mar 20, 2024, 9:00 – 10:00 AM")
// and of a period of days ("Mar 17 – 23, 2024"), for the current locale and
// time zone; one per thread.
const base::DateIntervalFormatter& pv_hourDateIntervalFormatter();
const base::DateIntervalFormatter& pv_dayIntervalFormatter();
// When the values of a chart's visible period were taken, for a context
// strip's item. The period is named as the time scope shows it (0 year "2026",
// 1 month "Dec 2026", 2 week "Dec 21 – 27, 2026", 3 day and 4 hour by day,
// with the hours of a period shorter than a day). Option bits:
// 2 (PVLastUpdatedIntervalOptionRelativeDay) names today and yesterday
//   ("Today", "Yesterday, 9 – 10 AM") at the day and hour scopes;
// 1 (PVLastUpdatedIntervalOptionDayOnly) leaves the hours out (a once-a-day
//   measure), so 3 gives "Today" at the hour scope too.
// 0 is the plain period. Any other time scope: the period's dates.
inline constexpr uint64_t PVLastUpdatedIntervalOptionDayOnly = 1;
inline constexpr uint64_t PVLastUpdatedIntervalOptionRelativeDay = 2;
std::string PVLastUpdatedIntervalText(const base::DateInterval& interval,
                                      int64_t timeScope,
                                      const PVDateCache& dateCache,
                                      uint64_t options);
std::string PVLocalizedNoDataString();

// A sample's date in lists: the day and the time ("Mar 15, 2020 at 3:04 PM").
std::string PVFormattedStringForDate(base::Date date);

// Pieces of one text in the current locale's reading order: as given, or
// reversed where the locale reads right to left.
std::string PVUIJoinStringsForLocale(const std::vector<std::string>& pieces);
// What stands between a systolic and a diastolic value ("120/80").
std::string PVUIBloodPressureSystolicDiastolicSeparatorString();

// A date in one of the library's numbered templates, in the current locale
// and time zone. The month (0), the year (3) and both (4) are laid out so
// that 0 and 3 are found in 4, for titles that weigh them differently:
//    0 "March"          1 "Mar"              3 "2020"
//    4 "March 2020"     5 "Mar 2020"         6 "Mar 15"
//    7 "2020"           8 "Mar 15, 2020"     9 "Sun, Mar 15"
//   14 "3 PM"          17 "3:04 PM"         18 "Sunday, March 15"
//   23 "March 15, 2020"
// nullopt for any other number.
std::optional<std::string> PVLocalizedStringForDateAndTemplate(base::Date date,
                                                               int64_t templateNumber);
// The formatter behind PVLocalizedStringForDateAndTemplate: one per template
// and thread, made again when the current locale, time zone or calendar
// changed since. nullptr for an unknown number. Not to be changed.
std::shared_ptr<const base::DateFormatter> PVDateFormatterFromTemplate(int64_t templateNumber);
// The same with a capitalisation context (base::DateFormatter::Context
// numbers: 2 capitalises the text to stand alone).
std::optional<std::string> PVLocalizedStringForDateAndTemplateWithFormattingContext(
    base::Date date,
    int64_t templateNumber,
    int64_t context);
// A new hour-and-minute formatter ("2:30 AM", template 17) of the current
// locale and calendar that writes times in the given zone, for a night
// recorded away from home.
std::shared_ptr<const base::DateFormatter> PVHourMinuteDateFormatterWithTimeZone(
    const base::TimeZone& timeZone);
// The skeleton of a template number, nullopt for an unknown one.
std::optional<std::string> PVDateTemplateSkeleton(int64_t templateNumber);

// Parts of a duration. Only the asked parts are filled; the largest asked part
// takes what larger parts would have held (no days: hours may pass 23), and
// without seconds the duration is first rounded to whole minutes.
enum PVTimeIntervalPart : unsigned {
    PVTimeIntervalDays = 1,
    PVTimeIntervalHours = 2,
    PVTimeIntervalMinutes = 4,
    PVTimeIntervalSeconds = 8,
};
struct PVTimeIntervalComponents {
    std::optional<int64_t> days;
    std::optional<int64_t> hours;
    std::optional<int64_t> minutes;
    std::optional<int64_t> seconds;
};
PVTimeIntervalComponents PVSeparateTimeIntervalComponents(double seconds, unsigned parts);

// A length in feet as feet and inches, rounded to the inch: 5.9 -> "5′ 11″".
std::string PVFormattedFeetAndInches(double feet);

// Whole numbers in the current locale ("1,234").
const base::NumberFormatter& PVIntegerFormatter();
// Percentages of fractions in the current locale (0.25 -> "25%").
const base::NumberFormatter& PVPercentNumberFormatter();

// A day without its time: "Mar 15" in the current year, "Mar 15, 2023"
// before it (the current locale, calendar and time zone).
class PVPriorYearsDateFormatter {
  public:
    std::string stringFromDate(base::Date date) const;
};
const PVPriorYearsDateFormatter& PVPriorYearsDateFormatterNoTime();

// A count as a list shows it: template 1 a whole number with grouping
// ("1,234"); any other template the number as the locale writes decimals.
std::string PVLocalizedStringForNumberWithTemplate(double number, int64_t templateNumber);

}  // namespace healthui
