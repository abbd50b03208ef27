#pragma once
// Sets the process's default time zone for one scope of a test and puts the
// system's back when the scope ends.

#include "base/TimeZone.h"

namespace testing_support {

class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* name) {
        base::TimeZone::setDefault(*base::TimeZone::named(name));
    }
    ~ScopedTimeZone() { base::TimeZone::resetDefault(); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
};

}  // namespace testing_support
