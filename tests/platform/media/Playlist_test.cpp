/*
 * Parses playlist text held in memory and checks the segments, their total length and the error
 * given for text that is refused. The address handed to the parser is the base against which the
 * segments' own are resolved.
 */
#include "media/Playlist.h"

#include <gtest/gtest.h>

namespace {

base::URL playlistURL() {
    return *base::URL::parse("http://127.0.0.1:9/videos/activity/en/stream.m3u8");
}

TEST(Playlist, SumsSegmentsAndResolvesTheirAddresses) {
    // The lines end in CR LF; a CR left on a line would end up in the segment's address.
    auto playlist = media::Playlist::parse(
        "#EXTM3U\r\n#EXT-X-VERSION:3\r\n#EXT-X-TARGETDURATION:5\r\n"
        "#EXTINF:5.000,\r\nsegment0.ts\r\n#EXTINF:4.5,\r\n/other/segment1.ts\r\n#EXT-X-ENDLIST\r\n",
        playlistURL());
    ASSERT_TRUE(playlist.ok());
    ASSERT_EQ(playlist->segments.size(), 2u);
    EXPECT_DOUBLE_EQ(playlist->duration(), 9.5);
    EXPECT_TRUE(playlist->ended);
    // A bare name replaces the last part of the playlist's path, while a leading slash, as below,
    // replaces the whole path and keeps host and port.
    EXPECT_EQ(playlist->segments[0].url.absoluteString(),
              "http://127.0.0.1:9/videos/activity/en/segment0.ts");
    EXPECT_EQ(playlist->segments[1].url.absoluteString(), "http://127.0.0.1:9/other/segment1.ts");
}

TEST(Playlist, RefusesWhatIsNotAPlaylist) {
    struct Case {
        const char* name;
        const char* text;
        int64_t code;
    };
    // Text without the #EXTM3U header is no playlist. With the header, a segment whose duration is
    // missing, negative or not a number is a bad segment.
    const Case cases[] = {
        {"empty", "", media::kMediaErrorNotAPlaylist},
        {"html page", "<html><body>Not found</body></html>", media::kMediaErrorNotAPlaylist},
        {"segment without duration", "#EXTM3U\nsegment0.ts\n", media::kMediaErrorBadSegment},
        {"negative duration", "#EXTM3U\n#EXTINF:-1,\nsegment0.ts\n", media::kMediaErrorBadSegment},
        {"duration not a number", "#EXTM3U\n#EXTINF:abc,\nsegment0.ts\n",
         media::kMediaErrorBadSegment},
    };
    for (const auto& c : cases) {
        auto playlist = media::Playlist::parse(c.text, playlistURL());
        ASSERT_FALSE(playlist.ok()) << c.name;
        EXPECT_EQ(playlist.error().domain(), media::kMediaErrorDomain) << c.name;
        EXPECT_EQ(playlist.error().code(), c.code) << c.name;
    }
}

}  // namespace
