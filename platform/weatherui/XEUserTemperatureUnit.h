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

}  // namespace weatherui
