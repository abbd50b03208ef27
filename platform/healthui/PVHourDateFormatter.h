#pragma once
// Writes the hour of a date in the current locale's hour cycle ("3 PM",
// "15 Uhr"), as the hour axes of day charts label their ends and middle.
// Made on the main thread; reads the locale and calendar current when made.

#include <memory>
#include <string>

#include "base/Date.h"

namespace base {
class DateFormatter;
}

namespace healthui {

class PVHourDateFormatter {
  public:
    PVHourDateFormatter();
    ~PVHourDateFormatter();
    PVHourDateFormatter(const PVHourDateFormatter&) = delete;
    PVHourDateFormatter& operator=(const PVHourDateFormatter&) = delete;

    std::string stringFromDate(base::Date date) const;

  private:
    std::unique_ptr<base::DateFormatter> formatter_;
};

}  // namespace healthui
