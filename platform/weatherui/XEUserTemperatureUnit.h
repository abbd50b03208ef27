#pragma once
// The temperature unit the user reads, from the library's preferences, and
// the in-app notice posted when it changes.

#include <cstdint>

namespace weatherui {

inline constexpr const char* XEUserTemperatureUnitDidUpdateNotification =
    "XEUserTemperatureUnitDidUpdateNotification";

int64_t XEUserTemperatureUnit();
// Tells every view that shows temperatures to show them again (after the
// preferences' unit changed, e.g. with the locale).
void XEPostUserTemperatureUnitDidUpdate();
// The user picked a unit (1 Fahrenheit, 2 Celsius): it is kept and announced;
// the same unit again changes nothing.
void KFTemperatureUnitChangeRequest(int64_t unit);

}  // namespace weatherui
