#pragma once
// A recording's length as the user reads it: "0:03", "1:05", "1:02:03".

#include <string>

std::string MQLocalizedRecordingDuration(double seconds);
