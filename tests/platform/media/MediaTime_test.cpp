/*
 * Checks that times kept as a value over a timescale compare exactly, and that they convert to and
 * from seconds. A table drives the comparisons, and each row runs in both directions so that the
 * sign has to flip with the operands.
 */
#include "media/MediaTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using media::MediaTime;

TEST(MediaTime, ComparesExactlyAcrossTimescales) {
    struct Case {
        const char* name;
        MediaTime a, b;
        int expected;
    };
    // 4799/600 is about 7.998, just under 8. In the last row, cross-multiplying in 64 bits would
    // overflow, yet a third must still come out below a half.
    const Case cases[] = {
        {"same value, other scale", MediaTime::make(1, 2), MediaTime::make(300, 600), 0},
        {"smaller", MediaTime::make(4799, 600), MediaTime::make(8, 1), -1},
        {"larger", MediaTime::make(9, 1), MediaTime::make(4800, 600), 1},
        {"invalid below zero", MediaTime::invalid(), MediaTime::zero(), -1},
        {"invalid equals invalid", MediaTime::invalid(), MediaTime::invalid(), 0},
        {"infinity above all", MediaTime::withSeconds(1.0 / 0.0, 600), MediaTime::make(1e15, 1), 1},
        {"later epoch larger", MediaTime{0, 1, MediaTime::Valid, 1}, MediaTime::make(5, 1), 1},
        {"huge values do not overflow", MediaTime::make(INT64_MAX, 3),
         MediaTime::make(INT64_MAX, 2), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MediaTime::compare(c.a, c.b), c.expected) << c.name;
        EXPECT_EQ(MediaTime::compare(c.b, c.a), -c.expected) << c.name;
    }
}

TEST(MediaTime, SecondsAndValidity) {
    EXPECT_DOUBLE_EQ(MediaTime::withSeconds(8.5, 600).seconds(), 8.5);
    // 8.5 s at 600 units a second is 5100.
    EXPECT_EQ(MediaTime::withSeconds(8.5, 600).value, 5100);
    EXPECT_FALSE(MediaTime::make(1, 0).isValid());
    EXPECT_TRUE(std::isnan(MediaTime::invalid().seconds()));
    EXPECT_TRUE(MediaTime::zero().isNumeric());
}

}  // namespace
