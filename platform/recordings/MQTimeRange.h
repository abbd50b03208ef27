#pragma once
// A span of a recording in seconds: begin and end. An empty range (begin ==
// end) is a point, such as the playhead where a take is inserted.

#include <algorithm>
#include <cmath>

struct MQTimeRange {
    double begin = 0;
    double end = 0;

    double duration() const { return std::max(0.0, end - begin); }
    bool isEmpty() const { return end <= begin; }
    bool operator==(const MQTimeRange&) const = default;
};

inline MQTimeRange MQTimeRangeMake(double begin, double end) {
    return MQTimeRange{begin, end};
}
// Everything: a player plays the whole recording.
inline constexpr MQTimeRange MQTimeRangeEverything{0, 0};

// Times as the screen compares them: to the hundredth, so 1.004 s counts as 1.00 s.
inline double MQTimeWithUIPrecision(double seconds) {
    return std::round(seconds * 100) / 100;
}
// A range's length at that precision.
inline double MQTimeRangeDeltaWithUIPrecision(MQTimeRange range) {
    return MQTimeWithUIPrecision(range.end) - MQTimeWithUIPrecision(range.begin);
}
