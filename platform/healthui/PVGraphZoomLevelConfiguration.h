#pragma once
// What the graph kit knows about a zoom (a time scope: 0 year, 1 month, 2 week,
// 3 day, 4 hour): its canonical width, its tick unit and its point spacing, and
// the calendar periods that the axis and the visible window snap to.
// A value; it holds no data of its own.

#include <cstdint>
#include <optional>

#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "healthui/PVValueRange.h"

namespace healthui {

class PVGraphZoomLevelConfiguration {
  public:
    static constexpr int64_t kMinimumZoom = 0;
    static constexpr int64_t kMaximumZoom = 4;

    // The configuration of a time scope; none outside 0 to 4.
    static std::optional<PVGraphZoomLevelConfiguration> configurationForZoomLevel(int64_t zoom);
    static bool isValidZoom(int64_t zoom) { return zoom >= kMinimumZoom && zoom <= kMaximumZoom; }

    int64_t zoom() const { return zoom_; }
    // Seconds one screen of this scope shows.
    double canonicalSize() const { return canonicalSize_; }
    base::CalendarUnit majorTickCalendarUnit() const { return majorTickCalendarUnit_; }
    // Seconds between two points of a series at this scope (about one bucket).
    double approximateSeriesPointInterval() const { return pointInterval_; }
    // The calendar unit of one period of the scope (year, month, week, day, hour).
    base::CalendarUnit periodCalendarUnit() const { return periodUnit_; }

    // The finest scope whose canonical size holds the range; 0 for an open range.
    static int64_t timeScopeForDateRange(const PVDateRange& range);

    // The data range widened to whole periods of the scope: from the start of the
    // period holding its start to the end of the period holding its end. An absent
    // end is now; an absent start is one period before the end.
    static PVDateRange chartDataRangeForTimeScope(int64_t timeScope,
                                                  const PVDateRange& dataRange,
                                                  int firstWeekday,
                                                  const base::Calendar& calendar,
                                                  int64_t cadence);

    // The period of the scope holding the anchor (alignment 3, the only one the
    // charts use), or the last period of the data range without an anchor or when
    // the anchor lies outside it; kept inside the data range. The cadence (0: the
    // range the graph snaps to, 1: the range shown) does not change the answer
    // while the graph is at rest.
    static PVDateRange chartVisibleRangeForTimeScope(int64_t timeScope,
                                                     std::optional<base::Date> anchorDate,
                                                     int64_t alignment,
                                                     const PVDateRange& dataRange,
                                                     const base::Calendar& calendar,
                                                     int firstWeekday,
                                                     int64_t cadence);

    static constexpr int64_t kAlignmentCalendarPeriod = 3;

  private:
    PVGraphZoomLevelConfiguration(int64_t zoom,
                                  double canonicalSize,
                                  base::CalendarUnit majorTick,
                                  double pointInterval,
                                  base::CalendarUnit periodUnit)
        : zoom_(zoom),
          canonicalSize_(canonicalSize),
          majorTickCalendarUnit_(majorTick),
          pointInterval_(pointInterval),
          periodUnit_(periodUnit) {}

    int64_t zoom_;
    double canonicalSize_;
    base::CalendarUnit majorTickCalendarUnit_;
    double pointInterval_;
    base::CalendarUnit periodUnit_;
};

}  // namespace healthui
