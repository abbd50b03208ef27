// Pictures of a served stream on the playlist's timeline: across segments,
// backwards, before the segments arrived and with one missing.

#include "media/StreamDecoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/Assert.h"
#include "base/RunLoop.h"
#include "media/Asset.h"
#include "media/Picture.h"
#include "media/PictureScaler.h"
#include "support/SmallMovie.h"

namespace {

using media_test::boxCentre;
using media_test::isBox;

class StreamDecoderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        auto loaded = media::Asset(server.streamURL()).playlist();
        ASSERT_TRUE(loaded);
        // Kept as a copy, so a test can change a segment's address before it builds a stream from
        // it.
        playlist = *loaded;
        ASSERT_EQ(playlist.segments.size(), 2u);
    }

    // Uses the playlist as it stands at the call, so changes to it must come first. The stream is
    // made shared because load() refuses one that no shared pointer owns.
    std::shared_ptr<media::StreamDecoder> loadedStream() {
        auto stream = std::make_shared<media::StreamDecoder>(playlist);
        stream->load();
        // Failed segments count as settled as well, so this also returns when one is missing.
        // ASSERT_TRUE cannot be used here, as it returns no value.
        EXPECT_TRUE(base::RunLoop::main().runUntil(
            [&] { return stream->settledSegmentCount() == playlist.segments.size(); }, 10));
        return stream;
    }

    media_test::MovieServer server;
    media::Playlist playlist;
};

TEST_F(StreamDecoderTest, PicturesFollowThePlaylistAcrossSegmentsAndBackwards) {
    auto stream = loadedStream();
    EXPECT_FALSE(stream->error());
    media::PictureScaler scaler;
    // In order, into the second segment, back into the first, and forward again.
    for (double at : {0.0, 2.0, 4.95, 5.0, 7.5, 9.99, 3.0, 3.0, 8.0}) {
        SCOPED_TRACE(at);
        auto picture = stream->pictureAt(at);
        ASSERT_TRUE(picture);
        // The picture shown is the last one at or before the time asked: 4.95 gives 4.9 and 9.99
        // gives 9.9. The 1e-9 keeps a product that lands just under a whole number from losing a
        // picture.
        EXPECT_NEAR(stream->pictureTime(), std::floor(at * 10 + 1e-9) / 10, 1e-6);
        auto bitmap = scaler.scale(*picture, 160, 90);
        ASSERT_TRUE(bitmap);
        EXPECT_TRUE(isBox(*bitmap, boxCentre(at, 0, 0, 160, 90)));
    }
}

TEST_F(StreamDecoderTest, NothingShowsBeforeTheSegmentsAreFetched) {
    media::StreamDecoder stream(playlist);
    // Without load() there is nothing to decode, and asking is answered with null, not an error.
    EXPECT_EQ(stream.pictureAt(1), nullptr);
    EXPECT_EQ(stream.settledSegmentCount(), 0u);
    // Unowned, its fetches could never answer.
    EXPECT_THROW(stream.load(), base::AssertionFailure);
}

TEST_F(StreamDecoderTest, AMissingSegmentKeepsTheLastPictureAndReportsTheFailure) {
    // The movie has segments 0 and 1, so segment 7 cannot be served while the first half still
    // loads.
    playlist.segments[1].url = *base::URL::parse(server.baseURL() + "/activity/en/segment7.ts");
    auto stream = loadedStream();
    auto shown = stream->pictureAt(4);
    ASSERT_TRUE(shown);
    // 7 s lies in the missing second half, so the very picture shown at 4 s is returned again.
    EXPECT_EQ(stream->pictureAt(7), shown);
    ASSERT_TRUE(stream->error());
    EXPECT_EQ(stream->error()->domain(), media::kMediaErrorDomain);
}

}  // namespace
