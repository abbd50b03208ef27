// Decoding one segment of the test movie: its pictures and their times, the
// pixels the scaler makes of them, the resampled sound, and bytes that are
// no video.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "media/Picture.h"
#include "media/PictureScaler.h"
#include "media/Playlist.h"
#include "media/SegmentDecoder.h"
#include "support/SmallMovie.h"

namespace {

using media::SegmentDecoder;
using media_test::boxCentre;
using media_test::isBox;
using media_test::segmentBytes;

// Drains the decoder until nextPicture() gives null, which marks the end of the segment. Sound is
// delivered during these same calls, so a sound handler has to be set before this runs.
std::vector<std::shared_ptr<const media::Picture>> decodeAll(SegmentDecoder& decoder) {
    std::vector<std::shared_ptr<const media::Picture>> pictures;
    while (auto picture = decoder.nextPicture())
        pictures.push_back(std::move(picture));
    return pictures;
}

TEST(SegmentDecoderTest, EveryPictureComesInOrderTimedFromTheSegmentsStart) {
    // The second segment: its timestamps do not start at zero in the stream.
    auto decoder = SegmentDecoder::open(segmentBytes(1));
    // The assertion has to stop the test on failure, because the lines below dereference the
    // decoder.
    ASSERT_TRUE(decoder) << decoder.error().localizedDescription();
    EXPECT_EQ((*decoder)->width(), 160);
    EXPECT_EQ((*decoder)->height(), 90);
    auto pictures = decodeAll(**decoder);
    // Five seconds at ten pictures a second make 50.
    ASSERT_EQ(pictures.size(), 50u);
    // Times count from the segment's own start: picture 49 is at 4.9, although in the whole movie
    // it falls at 9.9 s.
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_NEAR(pictures[i]->time(), i * 0.1, 1e-6) << "picture " << i;
    // Asking again after the end still gives null, so a caller may poll a spent decoder.
    EXPECT_EQ((*decoder)->nextPicture(), nullptr);
}

TEST(PictureScalerTest, DrawsTheBarsAndTheBoxOpaqueAtTheSizeAsked) {
    auto decoder = SegmentDecoder::open(segmentBytes(0));
    ASSERT_TRUE(decoder);
    auto pictures = decodeAll(**decoder);
    ASSERT_EQ(pictures.size(), 50u);
    // At ten pictures a second, index 20 is the picture at 2.0 s, the time the box is looked for
    // below.
    const auto& atTwo = *pictures[20];
    media::PictureScaler scaler;
    struct Case {
        int width, height;
    };
    // The movie's own size, double, the pixel width of a 390-point screen at scale 3 (where
    // 658.125 becomes 658), and half.
    for (Case size : {Case{160, 90}, Case{320, 180}, Case{1170, 658}, Case{80, 45}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        auto bitmap = scaler.scale(atTwo, size.width, size.height);
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->width(), size.width);
        ASSERT_EQ(bitmap->height(), size.height);
        EXPECT_TRUE(bitmap->isOpaque());
        // The first, second and sixth bars: grey, yellow, red.
        auto bar = [&](int index) {
            // Seven equal bars put the centre of bar i at (2i + 1) / 14 of the width. For bar 5 at
            // width 160 that is 11 * 160 / 14, so x is 125.
            return bitmap->rgba8((2 * index + 1) * size.width / 14, size.height / 3);
        };
        // Each channel may be off by up to 23, which leaves room for what video coding and colour
        // conversion lose.
        auto near = [](gfx::RGBA8 c, int r, int g, int b) {
            return std::abs(c.r - r) < 24 && std::abs(c.g - g) < 24 && std::abs(c.b - b) < 24;
        };
        EXPECT_TRUE(near(bar(0), 192, 192, 192));
        EXPECT_TRUE(near(bar(1), 192, 192, 0));
        EXPECT_TRUE(near(bar(5), 192, 0, 0));
        EXPECT_TRUE(isBox(*bitmap, boxCentre(2, 0, 0, size.width, size.height)));
        // The box moves, so where it will be at 4 s must not be near-white yet. Without this check
        // a picture that is white all over would pass the line above.
        EXPECT_FALSE(isBox(*bitmap, boxCentre(4, 0, 0, size.width, size.height)));
    }
}

TEST(PictureScalerTest, ABitmapStillHeldIsNeverRewritten) {
    auto decoder = SegmentDecoder::open(segmentBytes(0));
    ASSERT_TRUE(decoder);
    auto pictures = decodeAll(**decoder);
    media::PictureScaler scaler;
    // The first bitmap stays held while the same scaler draws two more. Were its pixels reused,
    // the box in it would jump from its place at 0 s to the one at 4 or 4.5 s.
    auto shown = scaler.scale(*pictures[0], 160, 90);
    auto next = scaler.scale(*pictures[40], 160, 90);
    auto third = scaler.scale(*pictures[45], 160, 90);
    ASSERT_TRUE(shown && next && third);
    EXPECT_NE(shown, next);
    EXPECT_TRUE(isBox(*shown, boxCentre(0, 0, 0, 160, 90)));
    EXPECT_TRUE(isBox(*third, boxCentre(4.5, 0, 0, 160, 90)));
}

TEST(SegmentDecoderTest, SoundComesAsAStereoToneResampledTo48kHz) {
    auto decoder = SegmentDecoder::open(segmentBytes(0));
    ASSERT_TRUE(decoder);
    std::vector<int16_t> left;
    bool channelsMatch = true;
    (*decoder)->setSoundHandler([&](const int16_t* samples, size_t frames) {
        // Samples are interleaved: frame i has its left sample at 2i and its right one at 2i + 1,
        // so the buffer holds twice as many samples as frames.
        for (size_t i = 0; i < frames; ++i) {
            left.push_back(samples[2 * i]);
            // The same tone on both, give or take the coder's rounding.
            channelsMatch = channelsMatch && std::abs(samples[2 * i] - samples[2 * i + 1]) < 64;
        }
    });
    // The pictures are dropped here; decoding them is what drives the sound handler.
    decodeAll(**decoder);
    EXPECT_TRUE(channelsMatch);
    // Five seconds, give or take the encoder's frames at the cut.
    EXPECT_NEAR(static_cast<double>(left.size()), 5.0 * 48000, 4096);
    int crossings = 0, peak = 0;
    // Past the encoder's start-up.
    for (size_t i = 4096; i < left.size(); ++i) {
        // A crossing is a change of sign between neighbours, with zero counted as positive. The
        // comparison adds 0 or 1.
        crossings += (left[i - 1] < 0) != (left[i] < 0);
        peak = std::max(peak, std::abs(static_cast<int>(left[i])));
    }
    double seconds = (left.size() - 4096) / 48000.0;
    // A tone crosses zero twice a period, so 440 Hz gives 880 crossings a second, here within 3
    // percent, or about 26.
    EXPECT_NEAR(crossings / seconds, 2 * 440.0, 2 * 440.0 * 0.03);
    // The tone peaks at a quarter of full scale, about 8192, within 15 percent.
    EXPECT_NEAR(peak, 0.25 * 32767, 0.25 * 32767 * 0.15);
}

TEST(SegmentDecoderTest, BytesThatHoldNoVideoAreAnError) {
    // Besides no bytes at all, these are a playlist, a web page and a run of zeros: data of some
    // length that still has no video stream to open.
    const std::vector<std::string> inputs = {
        "",
        "#EXTM3U\n#EXTINF:5,\nsegment0.ts\n",
        "<!DOCTYPE html><html><body><h1>Not found</h1></body></html>",
        std::string(4096, '\0'),
    };
    for (const auto& input : inputs) {
        auto decoder = SegmentDecoder::open(std::make_shared<const std::string>(input));
        ASSERT_FALSE(decoder) << input.substr(0, 20);
        EXPECT_EQ(decoder.error().domain(), media::kMediaErrorDomain);
        EXPECT_EQ(decoder.error().code(), media::kMediaErrorUndecodable);
    }
}

}  // namespace
