/*
 * Turns numbers, dates, enumerated values and metadata values into the fixed texts that the export
 * documents carry. Dates go through VLExportDateFormat::format, which does its own calendar
 * arithmetic for the years 1583 to 9999 and hands other dates to a DateFormatter with a fixed
 * locale and calendar. Numbers go through std::to_chars, so the process locale has no say in them.
 * Lookups of names answer none or an empty string for a value they do not know, and the metadata
 * text builds on the number and date functions here.
 */
#include "Export/VLExportFormatting.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/Locale.h"

namespace {

// Calendar fields of a time that already has its offset added; the struct itself knows no zone.
struct CivilTime {
    int64_t year;
    int month, day, hour, minute, second;
};

// Proleptic Gregorian date of a count of days since 1970-01-01.
CivilTime civilFromUnixSeconds(int64_t seconds) {
    // C++ division rounds toward zero, so times before 1970 need the correction below: -1 gives
    // day 0 and rest -1, which becomes day -1 and rest 86399, that is 23:59:59 on 1969-12-31.
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    // Day 0 moves to the first of March of year 0, which puts the leap day at the end of a counted
    // year. For 1970-01-01 the steps give era 4, yearOfEra 369, dayOfYear 306 and mp 10, hence
    // January 1 of 369 + 1600 + 1.
    days += 719468;
    // Subtracting 146096 first makes the division round down for negative days, so dayOfEra stays
    // within 0 to 146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year,
            month,
            day,
            static_cast<int>(rest / 3600),
            static_cast<int>(rest / 60 % 60),
            static_cast<int>(rest % 60)};
}

// Locale and calendar are set explicitly, so the user's region settings cannot change the digits
// or the year count.
std::string icuFixedFormat(base::Date date, const base::TimeZone& zone, const char* pattern) {
    base::DateFormatter formatter;
    formatter.setLocale(base::Locale::posix());
    formatter.setCalendar(base::Calendar(base::Calendar::kGregorian));
    formatter.setTimeZone(zone);
    formatter.setDateFormat(pattern);
    return formatter.stringFromDate(date);
}

}  // namespace

const char* VLExportFormatG(double value, char* buffer) {
    // One byte is held back for the closing NUL. With six significant digits 1234567 becomes
    // 1.23457e+06.
    auto [end, ec] = std::to_chars(buffer, buffer + kVLExportNumberBufferSize - 1, value,
                                   std::chars_format::general, 6);
    if (ec != std::errc()) {
        end = buffer;
        *end++ = '0';
    }
    *end = '\0';
    return buffer;
}

std::string VLExportFormatG(double value) {
    char buffer[kVLExportNumberBufferSize];
    return VLExportFormatG(value, buffer);
}

std::string VLExportNumberDescription(double value) {
    char buffer[64];
    // Without a precision to_chars gives the shortest text that reads back as the same number. It
    // writes no NUL, hence the string built from the range.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) {
        return "0";
    }
    return std::string(buffer, end);
}

VLExportDateFormat::VLExportDateFormat(Style style, int secondsFromGMT)
    : style_(style), secondsFromGMT_(secondsFromGMT) {}

std::string VLExportDateFormat::stringFromDate(base::Date date) const {
    char buffer[kBufferSize];
    return format(date, buffer);
}

const char* VLExportDateFormat::format(base::Date date, char* buffer) const {
    // Rounding down keeps fractions before 1970 in the right second: -0.5 belongs to second -1,
    // not to second 0.
    const double local = std::floor(date.timeIntervalSince1970()) + secondsFromGMT_;
    const CivilTime t = civilFromUnixSeconds(static_cast<int64_t>(local));
    // Only the formatter branch reads the pattern. The hand-written branch below must keep the
    // same layout, or dates would change form at the year limits.
    const char* pattern = style_ == Style::XML ? "yyyy-MM-dd HH:mm:ss ZZZ" : "yyyyMMddHHmmssZZZ";
    // Before 1583 the platform's Gregorian calendar is Julian; leave those to ICU.
    if (!std::isfinite(local) || t.year < 1583 || t.year > 9999) {
        const std::string text =
            icuFixedFormat(date, base::TimeZone::forSecondsFromGMT(secondsFromGMT_), pattern);
        // A longer text is cut to 63 bytes, so the NUL still fits.
        const size_t n = std::min(text.size(), kBufferSize - 1);
        text.copy(buffer, n);
        buffer[n] = '\0';
        return buffer;
    }
    char* out = buffer;
    // Works for 0 to 99 only; the year is therefore written as two halves, 2017 as 20 and 17.
    const auto two = [&out](int value) {
        *out++ = static_cast<char>('0' + value / 10);
        *out++ = static_cast<char>('0' + value % 10);
    };
    const bool xml = style_ == Style::XML;
    two(static_cast<int>(t.year / 100));
    two(static_cast<int>(t.year % 100));
    if (xml)
        *out++ = '-';
    two(t.month);
    if (xml)
        *out++ = '-';
    two(t.day);
    if (xml)
        *out++ = ' ';
    two(t.hour);
    if (xml)
        *out++ = ':';
    two(t.minute);
    if (xml)
        *out++ = ':';
    two(t.second);
    if (xml)
        *out++ = ' ';
    // The sign is written apart from the digits, so both divisions work on a positive number:
    // -12600 gives "-0330". Odd seconds of an offset are dropped.
    const int magnitude = std::abs(secondsFromGMT_);
    *out++ = secondsFromGMT_ < 0 ? '-' : '+';
    two(magnitude / 3600);
    two(magnitude / 60 % 60);
    *out = '\0';
    return buffer;
}

// Takes a whole zone instead of the run's fixed offset, so the day follows the zone's rules at the
// birth date.
std::string VLExportBirthDateString(base::Date date, const base::TimeZone& zone, bool dashes) {
    return icuFixedFormat(date, zone, dashes ? "yyyy-MM-dd" : "yyyyMMdd");
}

std::optional<std::string> VLExportNameForEnumValue(int64_t typeCode, int64_t value) {
    // Built once, on the first call. Some lists start at 0 and others at 1, so value 0 of type 91
    // has no name and gives nullopt.
    static const std::map<int64_t, std::vector<std::pair<int64_t, const char*>>> names = {
        {63,
         {{0, "PVCategoryValueSleepAnalysisInBed"},
          {1, "PVCategoryValueSleepAnalysisAsleep"},
          {2, "PVCategoryValueSleepAnalysisAwake"}}},
        {64,
         {{0, "PVBiologicalSexNotSet"},
          {1, "PVBiologicalSexFemale"},
          {2, "PVBiologicalSexMale"},
          {3, "PVBiologicalSexOther"}}},
        {66,
         {{0, "PVBloodTypeNotSet"},
          {1, "PVBloodTypeAPositive"},
          {2, "PVBloodTypeANegative"},
          {3, "PVBloodTypeBPositive"},
          {4, "PVBloodTypeBNegative"},
          {5, "PVBloodTypeABPositive"},
          {6, "PVBloodTypeABNegative"},
          {7, "PVBloodTypeOPositive"},
          {8, "PVBloodTypeONegative"}}},
        {70,
         {{0, "PVCategoryValueQuenvarStandHourStood"}, {1, "PVCategoryValueQuenvarStandHourIdle"}}},
        {88,
         {{0, "PVFitzpatrickSkinTypeNotSet"},
          {1, "PVFitzpatrickSkinTypeI"},
          {2, "PVFitzpatrickSkinTypeII"},
          {3, "PVFitzpatrickSkinTypeIII"},
          {4, "PVFitzpatrickSkinTypeIV"},
          {5, "PVFitzpatrickSkinTypeV"},
          {6, "PVFitzpatrickSkinTypeVI"}}},
        {91,
         {{1, "PVCategoryValueCervicalMucusQualityDry"},
          {2, "PVCategoryValueCervicalMucusQualitySticky"},
          {3, "PVCategoryValueCervicalMucusQualityCreamy"},
          {4, "PVCategoryValueCervicalMucusQualityWatery"},
          {5, "PVCategoryValueCervicalMucusQualityEggWhite"}}},
        {92,
         {{1, "PVCategoryValueOvulationTestResultNegative"},
          {2, "PVCategoryValueOvulationTestResultPositive"},
          {3, "PVCategoryValueOvulationTestResultIndeterminate"}}},
        {95,
         {{1, "PVCategoryValueMenstrualFlowUnspecified"},
          {2, "PVCategoryValueMenstrualFlowLight"},
          {3, "PVCategoryValueMenstrualFlowMedium"},
          {4, "PVCategoryValueMenstrualFlowHeavy"}}},
        {96, {{0, "PVCategoryValueNotApplicable"}}},
        {97, {{0, "PVCategoryValueNotApplicable"}}},
    };
    const auto entry = names.find(typeCode);
    if (entry == names.end()) {
        return std::nullopt;
    }
    for (const auto& [v, name] : entry->second) {
        if (v == value) {
            return std::string(name);
        }
    }
    return std::nullopt;
}

std::string VLExportNameForWorkoutEventType(int64_t eventType) {
    static const char* const names[] = {
        "PVWorkoutEventTypePause",        "PVWorkoutEventTypeResume",
        "PVWorkoutEventTypeLap",          "PVWorkoutEventTypeMarker",
        "PVWorkoutEventTypeMotionPaused", "PVWorkoutEventTypeMotionResumed",
        "PVWorkoutEventTypeSegment",      "PVWorkoutEventTypePauseOrResumeRequest",
    };
    if (eventType < 1 || eventType > 8) {
        return {};
    }
    // Event types count from 1, so type 1 reads index 0; the order of the names is part of the
    // mapping.
    return names[eventType - 1];
}

std::string VLExportMetadataValueDescription(const base::Value& value) {
    switch (value.type()) {
        case base::Value::Type::String:
            return value.asString();
        case base::Value::Type::Integer:
            return std::to_string(value.asInt64());
        case base::Value::Type::Real:
            return VLExportNumberDescription(value.asDouble());
        case base::Value::Type::Bool:
            return value.asBool() ? "1" : "0";
        case base::Value::Type::Date:
            // Metadata dates are always written at offset zero, unlike the sample dates, which use
            // the run's offset.
            return VLExportDateFormat(VLExportDateFormat::Style::XML, 0)
                .stringFromDate(value.asDate());
        default:
            return value.description();
    }
}
