/*
 * Maps numeric condition codes to strings and icon names, formats clock times and weekdays, and
 * supplies screen measures, colours and labels for weather views. Times travel as four-digit
 * integers such as 1530, which become dates on the GMT reference day and go through formatInGMT,
 * so the device's time zone has no part in the text. Weekday names take the same route. The
 * functions keep no state beyond the formatter cache; the current locale and main screen are read
 * again on each call that needs them.
 */
#include "weatherui/WeatherUIHelpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NumberFormatter.h"
#include "base/TimeZone.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "weather/City.h"
#include "weather/WeatherConstants.h"

namespace weatherui {

namespace {

struct DayNightPair {
    int64_t day, night;
};
// Night code 31 stands in two pairs: 32 and 36 both become 31, but 31 goes back to 32.
constexpr DayNightPair kPairs[] = {{32, 31}, {34, 33}, {30, 29}, {28, 27}, {36, 31}};

// A date whose GMT clock shows hours:minutes (2001-01-01 is the reference day).
base::Date dateForFourDigits(int64_t fourDigits) {
    // 1530 gives 15 * 3600 + 30 * 60 = 55800 seconds.
    return base::Date(static_cast<double>((fourDigits / 100) * 3600 + (fourDigits % 100) * 60));
}

std::string formatInGMT(base::Date date, const std::string& dateTemplate) {
    // Building a formatter costs far more than formatting, and every hour of
    // every page asks: keep one per template and locale.
    thread_local std::map<std::string, std::unique_ptr<base::DateFormatter>> formatters;
    base::Locale locale = base::Locale::current();
    // The separator keeps the locale identifier and the template from running together in the key.
    auto& formatter = formatters[locale.identifier() + "\x1f" + dateTemplate];
    if (!formatter) {
        formatter = std::make_unique<base::DateFormatter>();
        formatter->setLocale(locale);
        // The dates are built as GMT clock times, so another zone would shift the hour shown.
        formatter->setTimeZone(base::TimeZone::gmt());
        formatter->setLocalizedDateFormatFromTemplate(dateTemplate);
    }
    return formatter->stringFromDate(date);
}

// 2001-01-07 was a Sunday.
base::Date dateForWeekday(int64_t dayOfWeek) {
    // 1 is Sunday, 6 days and 12 hours after the reference day begins; 7 gives Saturday the 13th.
    // Noon stays clear of both day boundaries.
    return base::Date(static_cast<double>((6 + (dayOfWeek - 1)) * 86400 + 12 * 3600));
}

}  // namespace

int64_t RemapSmallIconForDayOrNight(int64_t code, bool isDay) {
    for (const auto& pair : kPairs) {
        if (!isDay && code == pair.day)
            return pair.night;
        // The test on 36 keeps the way back from 31 at 32 whatever the order of the table; a code
        // in no pair comes back unchanged.
        if (isDay && code == pair.night && pair.day != 36)
            return pair.day;
    }
    return code;
}

int64_t RemapStringIndexForDayOrNight(int64_t code, bool isDay) {
    return RemapSmallIconForDayOrNight(code, isDay);
}

bool IsPrecipitationCondition(int64_t code) {
    // Leaves out 19 to 34, 36, 44 and negative codes; there is no upper limit, so codes above 47
    // count too.
    return (code >= 0 && code <= 18) || code == 35 || (code >= 37 && code <= 43) || code >= 45;
}

std::string XEConditionsLineStringFromConditionCode(int64_t code) {
    if (code < 0 || code > 47)
        return {};
    return WeatherFrameworkString("CONDITION_" + std::to_string(code));
}

std::string smallWeatherIcons(int64_t code) {
    switch (code) {
        case 32:
        case 34:
        case 36:
            return "clear-day";
        case 31:
        case 33:
            return "clear-night";
        case 30:
        case 28:
        case 44:
            return "partly-cloudy-day";
        case 29:
        case 27:
            return "partly-cloudy-night";
        case 19:
        case 20:
        case 21:
        case 22:
            return "fog";
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 37:
        case 38:
        case 39:
        case 45:
        case 47:
            return "thunderstorm";
        case 17:
        case 35:
            return "hail";
        default:
            // The cases above win over these tests: 17 counts as precipitation but has already
            // become hail. What is left is tried as snow, then as rain, and a code that is neither
            // becomes cloudy.
            if (weather::isSnowCondition(code))
                return "snow";
            return IsPrecipitationCondition(code) ? "rain" : "cloudy";
    }
}

std::string centeredSmallWeatherIcons(int64_t code) {
    return "centered-" + smallWeatherIcons(code);
}

gfx::Color XETextColor(int64_t kind) {
    return kind == 0 ? gfx::Color::white() : gfx::Color::white().withAlpha(0.6);
}

gfx::Color XEGrayColor() {
    return gfx::Color::fromRGB(0.56, 0.56, 0.58);
}

gfx::Color XEPrecipitationColor() {
    return gfx::Color::fromRGB(0.55, 0.8, 1.0);
}

std::shared_ptr<ui::Label> CreateWeatherLabel(int64_t kind) {
    auto label = base::make<ui::Label>();
    label->setTextColor(XETextColor(kind));
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

double GetDeviceWidth() {
    return ui::Screen::main()->bounds().size.width;
}

double GetDeviceHeight() {
    return ui::Screen::main()->bounds().size.height;
}

bool IsTallDevice() {
    // Taking the longer side gives the same answer in both orientations; exactly 736 is not tall.
    return std::max(GetDeviceWidth(), GetDeviceHeight()) > 736;
}

bool XEIsShortDevice() {
    return std::max(GetDeviceWidth(), GetDeviceHeight()) <= 568;
}

double HairlineThickness() {
    return 1.0 / ui::Screen::main()->scale();
}

double RoundToPixel(double value) {
    double scale = ui::Screen::main()->scale();
    // At scale 2, 10.3 becomes 20.6 pixels, rounds to 21 and returns 10.5.
    return std::round(value * scale) / scale;
}

// Colons are skipped wherever they stand, so "07:05" gives 705 and "15:30" gives 1530. Another
// character, or text without a digit, gives -1, which the callers' range checks turn away.
int64_t Time24StringToInt(const std::string& text) {
    int64_t value = 0;
    int digits = 0;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            value = value * 10 + (c - '0');
            ++digits;
        } else if (c != ':') {
            return -1;
        }
    }
    return digits == 0 ? -1 : value;
}

std::string XETimeInRegionFormatFromFourDigitTime(int64_t fourDigits) {
    if (fourDigits < 0 || fourDigits >= 2400 || fourDigits % 100 >= 60)
        return NilTemperatureString;
    // The j in the template asks for the locale's own 12- or 24-hour clock.
    return formatInGMT(dateForFourDigits(fourDigits), "jmm");
}

std::string XETimeInRegionFormat(const std::string& time24) {
    return XETimeInRegionFormatFromFourDigitTime(Time24StringToInt(time24));
}

std::string XECondensedTimeInRegionFormat(const std::string& time24) {
    int64_t value = Time24StringToInt(time24);
    // Text that does not parse, or gives 2400 or more, is returned as it came.
    if (value < 0 || value >= 2400)
        return time24;
    return formatInGMT(dateForFourDigits(value), "j");
}

std::string weekdayNameForDayOfWeek(int64_t dayOfWeek) {
    return formatInGMT(dateForWeekday(dayOfWeek), "cccc");
}

std::string shortWeekdayNameForDayOfWeek(int64_t dayOfWeek) {
    return formatInGMT(dateForWeekday(dayOfWeek), "ccc");
}

std::string XEAirQualityDescriptionForCategory(int64_t category) {
    return WeatherFrameworkString("AQ_CATEGORY_" + std::to_string(category));
}

std::string XEAirQualityLongDescriptionForCategory(int64_t category) {
    return WeatherFrameworkString("AQ_LONG_CATEGORY_" + std::to_string(category));
}

std::string LocalizedPercentageString(double fraction) {
    base::NumberFormatter percent;
    percent.setNumberStyle(base::NumberFormatter::Style::Percent);
    percent.setMaximumFractionDigits(0);
    return percent.stringFromNumber(fraction);
}

std::string WeatherFrameworkString(const std::string& key) {
    return base::localizedString(key, weather::kWeatherFrameworkStringsTable);
}

// --- Meridiem indicators ----------------------------------------------------------------

namespace {

// Regions whose locales write the meridiem in lower case while their clocks
// show it in capitals.
constexpr const char* kAllCapsMeridiemRegions[] = {"AU", "CA", "GB", "IE", "IN", "NZ"};

// Works byte by byte and keeps the length, which the offsets used below rely on. The cast is
// needed because toupper is undefined for negative char values.
std::string asciiUpper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string asciiLower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Where each of the locale's AM and PM texts stands in `text`, ignoring ASCII case.
template <class Visit>
void forEachMeridiem(const std::string& text, Visit visit) {
    auto calendar = base::Calendar::current();
    std::string folded = asciiLower(text);
    for (const auto& symbol : {calendar.AMSymbol(), calendar.PMSymbol()}) {
        std::string wanted = asciiLower(symbol);
        // An empty symbol would match at once and advance the search by 0, so the loop would not
        // end.
        if (wanted.empty())
            continue;
        for (size_t at = folded.find(wanted); at != std::string::npos;
             at = folded.find(wanted, at + wanted.size()))
            visit(at, wanted.size());
    }
}

}  // namespace

bool IsAllCapsMeridiemIndicatorRegion(const std::string& text, std::optional<std::string> region) {
    if (!region)
        region = base::Locale::current().regionCode();
    if (!region || std::find(std::begin(kAllCapsMeridiemRegions), std::end(kAllCapsMeridiemRegions),
                             *region) == std::end(kAllCapsMeridiemRegions))
        return false;
    bool lowerCase = false;
    forEachMeridiem(text, [&](size_t at, size_t length) {
        std::string part = text.substr(at, length);
        // Where the locale's symbols are am and pm, region GB gives true for "3 pm" and false for
        // "3 PM"; text with no meridiem stays false as well.
        lowerCase = lowerCase || part != asciiUpper(part);
    });
    return lowerCase;
}

std::string UppercasedMeridiemIndicator(const std::string& text) {
    std::string result = text;
    forEachMeridiem(text, [&](size_t at, size_t length) {
        // The offsets were found in text, not in result; they stay valid because the replacement
        // has the same length.
        result.replace(at, length, asciiUpper(text.substr(at, length)));
    });
    return result;
}

}  // namespace weatherui
