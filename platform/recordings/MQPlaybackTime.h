#pragma once
// The time shown on the playhead: minutes, seconds and hundredths
// ("00:12.34"), never rounded up, so it never runs ahead of the audio.

#include <string>

// Hundredths of a second, rounded down (12.349 s is 1234).
long long MQPlaybackTimeHundredths(double seconds);
// "00:12.34"; past an hour "1:02:03.40". Negative times show as zero.
std::string MQPlaybackTimeString(double seconds);
// A range's text form for logs: "[1.50, 3.25]".
std::string MQTimeRangeDescription(double begin, double end);
