// The movie the build makes, as the service streams it: every picture the
// playlist promises, at every known video's and language's address, and a
// 404 page for addresses of languages or segments it does not have.

#include "VideoServer.h"

#include <gtest/gtest.h>

#include <string>

#include "TestPattern.h"
#include "base/RunLoop.h"
#include "media/Asset.h"
#include "media/Picture.h"
#include "media/SegmentDecoder.h"
#include "media/StreamDecoder.h"

namespace {

// Starts a real video service for each test and reads it back through the media classes, so
// playlist, segments and error pages travel over its base URL instead of being inspected in the
// server.
class VideoServerTest : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server.start()); }

    std::shared_ptr<media::Asset> asset(const std::string& path) {
        auto url = base::URL::parse(server.baseURL() + path);
        EXPECT_TRUE(url) << path;
        return std::make_shared<media::Asset>(*url);
    }

    videoserver::VideoServer server;
};

TEST_F(VideoServerTest, TheBuildsMovieHoldsEveryPictureThePlaylistPromises) {
    const videoserver::TestPattern movie;
    auto playlist = asset("/onboarding/en/stream.m3u8")->playlist();
    ASSERT_TRUE(playlist);
    ASSERT_EQ(playlist->segments.size(), static_cast<size_t>(movie.segments));
    EXPECT_DOUBLE_EQ(playlist->duration(), movie.seconds);
    auto owner = std::make_shared<media::StreamDecoder>(*playlist);
    auto& stream = *owner;
    stream.load();
    // Segments load on the main run loop, so the test has to turn it until as many have settled as
    // the playlist lists. The error is checked separately afterwards.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return stream.settledSegmentCount() == playlist->segments.size(); }, 10));
    ASSERT_FALSE(stream.error()) << stream.error()->localizedDescription();
    int pictures = 0;
    double last = -1;
    // Steps through the movie one frame length at a time. The extra 1e-6 keeps a rounding error in
    // the summed time from landing just before a frame's start and returning the previous picture.
    for (double at = 0; at < movie.seconds; at += 1.0 / movie.framesPerSecond) {
        auto picture = stream.pictureAt(at + 1e-6);
        ASSERT_TRUE(picture) << at;
        EXPECT_EQ(picture->width(), movie.width);
        EXPECT_EQ(picture->height(), movie.height);
        // Counts a picture only when its time moves forward; starting from -1 lets the one at time
        // 0 count. A picture shown twice leaves the total short of seconds times frames per
        // second.
        pictures += stream.pictureTime() > last ? 1 : 0;
        last = stream.pictureTime();
    }
    EXPECT_EQ(pictures, movie.seconds * movie.framesPerSecond);
}

TEST_F(VideoServerTest, EveryVideoAndLanguageHasAStreamAndOthersAreNotFound) {
    for (const auto& id : videoserver::VideoServer::videoIdentifiers()) {
        for (const char* language : {"de", "en", "fr"}) {
            SCOPED_TRACE(id + "/" + language);
            EXPECT_FALSE(asset("/" + id + "/" + language + "/stream.m3u8")->loadError());
        }
    }
    for (const char* path : {"/activity/xx/stream.m3u8", "/unknown/en/stream.m3u8",
                             "/activity/en/segment2.ts", "/activity/xx/segment0.ts"}) {
        SCOPED_TRACE(path);
        auto error = asset(path)->loadError();
        ASSERT_TRUE(error);
        // Looking for the status in the text keeps another failure, such as a refused connection,
        // from passing as a missing page.
        EXPECT_NE(error->localizedDescription().find("404"), std::string::npos);
    }
}

}  // namespace
