#pragma once
// Compass sectors of a wind direction and their short words.

#include <cstdint>
#include <string>

// Sector 0 ... 15 (north 0, north-north-east 1, ...); the angle is brought
// into [0, 360) first, so -20 degrees is north-north-west.
int64_t CardinalDirectionFromAngle(double degrees);
// The localised short word of a sector; empty outside 0 ... 15.
std::string CardinalDirectionStringForIndex(int64_t index);
