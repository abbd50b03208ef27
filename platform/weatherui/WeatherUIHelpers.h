#pragma once
// The weather UI library's small helpers: condition icons and texts for day
// and night, text colours, the device's size class, pixel rounding, local
// time texts from four-digit times, weekday names, air-quality texts and the
// percent text of a chance, and the capitals of a clock's meridiem. Free functions; main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"

namespace ui {
class Label;
}

namespace weatherui {

// Shown for a value the service did not give.
inline constexpr const char* NilTemperatureString = "--";
// Alpha of secondary texts and of the page's hairlines.
inline constexpr double AlternativeFontColorAlpha = 0.4;

// Condition codes 0 ... 47; a day code at night becomes its night form and back.
int64_t RemapSmallIconForDayOrNight(int64_t code, bool isDay);
int64_t RemapStringIndexForDayOrNight(int64_t code, bool isDay);
bool IsPrecipitationCondition(int64_t code);
// The condition text of the library's table ("" for an unknown code).
std::string XEConditionsLineStringFromConditionCode(int64_t code);
// The icon name WeatherImageLoader draws for a condition.
std::string smallWeatherIcons(int64_t code);
std::string centeredSmallWeatherIcons(int64_t code);

// 0 primary (white), 1 secondary.
gfx::Color XETextColor(int64_t kind);
gfx::Color XEPrecipitationColor();
// The grey of the card list's footer: the unit toggle's text, the add button.
gfx::Color XEGrayColor();
// A white label on a clear background, as the city view's texts are.
std::shared_ptr<ui::Label> CreateWeatherLabel(int64_t kind);

// The main screen, in points.
double GetDeviceWidth();
double GetDeviceHeight();
bool IsTallDevice();     // taller than 736 points
bool XEIsShortDevice();  // 568 points or less
double HairlineThickness();
double RoundToPixel(double value);

// "06:45" -> 645; -1 for a text that is not a time.
int64_t Time24StringToInt(const std::string& text);
// 645 -> the locale's short time ("6:45 AM", "06:45").
std::string XETimeInRegionFormatFromFourDigitTime(int64_t fourDigits);
// "13:59" -> the locale's short time.
std::string XETimeInRegionFormat(const std::string& time24);
// "13:00" -> the hour alone in the locale's way ("1 PM", "13").
std::string XECondensedTimeInRegionFormat(const std::string& time24);

// Whether a clock text of the region (the current locale's, unless given)
// should show its meridiem in capitals: the region is one whose clocks write
// "PM" although its locale's texts say "pm" or "p.m.", and the text holds
// such a lower-case indicator.
bool IsAllCapsMeridiemIndicatorRegion(const std::string& text,
                                      std::optional<std::string> region = std::nullopt);
// The text with its meridiem indicators (the locale's AM and PM texts, in
// any case) in capitals; the rest of the text as it was.
std::string UppercasedMeridiemIndicator(const std::string& text);

// 1 Sunday ... 7 Saturday.
std::string weekdayNameForDayOfWeek(int64_t dayOfWeek);
std::string shortWeekdayNameForDayOfWeek(int64_t dayOfWeek);

std::string XEAirQualityDescriptionForCategory(int64_t category);
std::string XEAirQualityLongDescriptionForCategory(int64_t category);

// A chance 0 ... 1 in the locale's percent style.
std::string LocalizedPercentageString(double fraction);
// The library's string table.
std::string WeatherFrameworkString(const std::string& key);

}  // namespace weatherui
