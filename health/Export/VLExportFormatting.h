#pragma once
// The fixed formats of the export documents: numbers as C's "%g" and as the
// platform's default number text, both free of any locale; dates in the run's
// fixed offset ("yyyy-MM-dd HH:mm:ss ZZZ", "yyyyMMddHHmmssZZZ") and birth
// dates ("yyyy-MM-dd", "yyyyMMdd"), always Gregorian with ASCII digits; the
// names of enumerated values and workout events; metadata value texts.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Date.h"
#include "base/TimeZone.h"
#include "base/Value.h"

// "%g" of the number, as in the C locale (1.2e+06, 0.5), whatever the process locale.
std::string VLExportFormatG(double value);
// The same into a buffer of kVLExportNumberBufferSize, NUL-terminated; answers it.
inline constexpr size_t kVLExportNumberBufferSize = 64;
const char* VLExportFormatG(double value, char* buffer);
// The shortest text that reads back as the number (30, 30.5, 0.1).
std::string VLExportNumberDescription(double value);

// Dates in one fixed offset from GMT, Gregorian, with ASCII digits. Cheap:
// it is called three times for every exported sample.
class VLExportDateFormat {
  public:
    enum class Style {
        XML,  // 2017-03-05 14:07:31 +0100
        CDA,  // 20170305140731+0100
    };
    VLExportDateFormat(Style style, int secondsFromGMT);

    std::string stringFromDate(base::Date date) const;
    // The same into a buffer of kBufferSize, NUL-terminated; answers it.
    static constexpr size_t kBufferSize = 64;
    const char* format(base::Date date, char* buffer) const;
    int secondsFromGMT() const { return secondsFromGMT_; }

  private:
    Style style_;
    int secondsFromGMT_;
};

// A birth date in the zone: "yyyy-MM-dd" (dashes) or "yyyyMMdd".
std::string VLExportBirthDateString(base::Date date, const base::TimeZone& zone, bool dashes);

// The name that stands for a characteristic or category value, or none.
std::optional<std::string> VLExportNameForEnumValue(int64_t typeCode, int64_t value);
// The name of a workout event type, empty for types without one.
std::string VLExportNameForWorkoutEventType(int64_t eventType);
// The default text of a metadata value: a text as it is, numbers as their
// shortest text, booleans as 1 or 0, dates as "yyyy-MM-dd HH:mm:ss +0000".
std::string VLExportMetadataValueDescription(const base::Value& value);
