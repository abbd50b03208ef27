#pragma once
// A recording's length as the user reads it: "0:03", "1:05", "1:02:03".

#include <cstdint>
#include <string>

std::string MQLocalizedRecordingDuration(double seconds);

// Styles of a duration text; 0 is the positional one above (the rows' style).
inline constexpr int64_t MQLocalizedDurationStylePositional = 0;
std::string MQLocalizedDurationWithStyle(double seconds, int64_t style);
