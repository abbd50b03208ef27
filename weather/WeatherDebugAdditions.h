#pragma once
// Text forms of the weather library's values for the internal debug overlay.
// Not for users: the formats are fixed English.

#include <string>

#include "weather/GeoLocation.h"

// "+52.52000000,+13.40500000 +/-65m @ <short date, medium time>".
std::string weatherDescription(const weather::GeoLocation& location);
