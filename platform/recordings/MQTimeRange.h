#pragma once
// A span of a recording in seconds: begin and end. An empty range (begin ==
// end) is a point, such as the playhead where a take is inserted.

#include <algorithm>

struct MQTimeRange {
    double begin = 0;
    double end = 0;

    double duration() const { return std::max(0.0, end - begin); }
    bool isEmpty() const { return end <= begin; }
    bool operator==(const MQTimeRange&) const = default;
};
