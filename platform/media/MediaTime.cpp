/*
 * Makes, converts and orders times held as a whole value over a timescale, with flags for the
 * special kinds. Input that cannot form a time becomes invalid instead of failing, and compare
 * gives every pair an order by rank, then epoch, then exact value.
 */
#include "media/MediaTime.h"

#include <cmath>
#include <limits>

namespace media {
namespace {

// Where a time sorts before its numeric value is looked at.
int rank(const MediaTime& t) {
    // Tested first, because the other flags count for nothing without Valid.
    if (!(t.flags & MediaTime::Valid))
        return 0;
    if (t.flags & MediaTime::NegativeInfinity)
        return 1;
    if (t.flags & MediaTime::PositiveInfinity)
        return 3;
    if (t.flags & MediaTime::Indefinite)
        return 4;
    return 2;
}

}  // namespace

MediaTime MediaTime::make(int64_t value, int32_t timescale) {
    if (timescale <= 0)
        return invalid();
    return MediaTime{value, timescale, Valid, 0};
}

MediaTime MediaTime::withSeconds(double seconds, int32_t timescale) {
    if (timescale <= 0 || std::isnan(seconds))
        return invalid();
    if (std::isinf(seconds))
        return MediaTime{0, 0, Valid | (seconds > 0 ? PositiveInfinity : NegativeInfinity), 0};
    double scaled = std::round(seconds * timescale);
    // 1.5 seconds at timescale 600 is 900. The limit lies just under the int64_t maximum of about
    // 9.22e18, so the cast below stays in range and larger times become infinite.
    if (std::fabs(scaled) >= 9.2e18)
        return MediaTime{0, 0, Valid | (seconds > 0 ? PositiveInfinity : NegativeInfinity), 0};
    return MediaTime{static_cast<int64_t>(scaled), timescale, Valid, 0};
}

double MediaTime::seconds() const {
    if (!isValid() || (flags & Indefinite))
        return std::numeric_limits<double>::quiet_NaN();
    if (flags & PositiveInfinity)
        return std::numeric_limits<double>::infinity();
    if (flags & NegativeInfinity)
        return -std::numeric_limits<double>::infinity();
    return static_cast<double>(value) / timescale;
}

int MediaTime::compare(const MediaTime& a, const MediaTime& b) {
    int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    // Two times of the same special kind are equal; only rank 2, the numeric one, has values to
    // compare.
    if (ra != 2)
        return 0;
    if (a.epoch != b.epoch)
        return a.epoch < b.epoch ? -1 : 1;
    // a.value / a.timescale against b.value / b.timescale, exactly.
    __int128 left = static_cast<__int128>(a.value) * b.timescale;
    // Cross-multiplying avoids rounding: 1/2 and 300/600 both give 600. The products of 64-bit and
    // 32-bit numbers fit in 128 bits.
    __int128 right = static_cast<__int128>(b.value) * a.timescale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

}  // namespace media
