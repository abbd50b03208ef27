#pragma once
// A time in a media timeline: a rational value/timescale with validity flags
// and an epoch, compared exactly (no rounding through doubles). Invalid
// times compare below every valid one; infinities sort at the ends.

#include <cstdint>

namespace media {

struct MediaTime {
    enum Flags : uint32_t {
        Valid = 1,
        HasBeenRounded = 2,
        PositiveInfinity = 4,
        NegativeInfinity = 8,
        Indefinite = 16,
    };

    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;

    static MediaTime make(int64_t value, int32_t timescale);
    static MediaTime zero() { return make(0, 1); }
    static MediaTime invalid() { return MediaTime{}; }
    static MediaTime indefinite() { return MediaTime{0, 0, Valid | Indefinite, 0}; }
    // Seconds on the given timescale, rounded to the nearest unit.
    static MediaTime withSeconds(double seconds, int32_t timescale);

    bool isValid() const { return (flags & Valid) != 0 && (timescale > 0 || !isNumeric()); }
    // Valid and neither infinite nor indefinite.
    bool isNumeric() const {
        return (flags & Valid) && !(flags & (PositiveInfinity | NegativeInfinity | Indefinite));
    }
    double seconds() const;

    // -1, 0 or 1.
    static int compare(const MediaTime& a, const MediaTime& b);
    friend bool operator<(const MediaTime& a, const MediaTime& b) { return compare(a, b) < 0; }
    friend bool operator==(const MediaTime& a, const MediaTime& b) { return compare(a, b) == 0; }
};

}  // namespace media
