#pragma once
// Sets the user's current locale for one scope of a test and puts the test
// executables' en_US back when the scope ends.

#include "base/Locale.h"

namespace testing_support {

class ScopedLocale {
  public:
    explicit ScopedLocale(const char* identifier) {
        base::Locale::setCurrent(base::Locale(identifier));
    }
    ~ScopedLocale() { base::Locale::setCurrent(base::Locale("en_US")); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
};

}  // namespace testing_support
