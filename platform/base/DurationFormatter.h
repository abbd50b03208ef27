#pragma once
// Writes a span of seconds as text in chosen units on ICU's unit formats:
// "1:05" (positional), "1h 5m" (abbreviated), "1 hr, 5 min" (short),
// "1 hour, 5 minutes" (full), "one hour, five minutes" (spelled out) and
// "1hr 5min" (brief), all in en_US. Units run from weeks down to seconds;
// the smallest unit shown is rounded to the nearest whole. It may be used from
// several threads at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/DateComponents.h"
#include "base/Locale.h"

namespace base {

class DurationFormatter {
  public:
    // Numbered as the platform numbers them.
    enum class UnitsStyle {
        Positional = 0,
        Abbreviated = 1,
        Short = 2,
        Full = 3,
        SpellOut = 4,
        Brief = 5
    };
    // Which zero-valued units to leave out; Default drops every zero unit, except in the
    // positional style, which drops leading zeros but keeps at least two units.
    enum ZeroFormattingBehavior : uint32_t {
        ZeroNone = 0,
        ZeroDefault = 1u << 0,
        ZeroDropLeading = 1u << 1,
        ZeroDropMiddle = 1u << 2,
        ZeroDropTrailing = 1u << 3,
        ZeroDropAll = ZeroDropLeading | ZeroDropMiddle | ZeroDropTrailing,
        ZeroPad = 1u << 16,
    };

    // The current locale, the positional style, units from days to seconds.
    DurationFormatter();
    ~DurationFormatter();
    DurationFormatter(const DurationFormatter&) = delete;
    DurationFormatter& operator=(const DurationFormatter&) = delete;

    Locale locale() const;
    void setLocale(const Locale& locale);
    UnitsStyle unitsStyle() const;
    void setUnitsStyle(UnitsStyle style);
    // A mask of WeekOfMonth (weeks), Day, Hour, Minute and Second; other units are ignored.
    CalendarUnit allowedUnits() const;
    void setAllowedUnits(CalendarUnit units);
    uint32_t zeroFormattingBehavior() const;
    void setZeroFormattingBehavior(uint32_t behavior);
    // At most this many units, the largest first (0: no limit).
    int maximumUnitCount() const;
    void setMaximumUnitCount(int count);

    // Absent when no unit is allowed or the interval is not finite.
    std::optional<std::string> stringFromTimeInterval(double seconds) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace base
