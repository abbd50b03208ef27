#pragma once
// A media playlist of the live-streaming text format: its segments in order,
// each with its duration and address (relative ones resolved against the
// playlist's own). Parsing reads #EXTINF and #EXT-X-ENDLIST; other tags are
// skipped. A master playlist (variant streams) is not handled.

#include <string_view>
#include <vector>

#include "base/Error.h"
#include "base/URL.h"

namespace media {

inline constexpr const char* kMediaErrorDomain = "MediaErrorDomain";
enum MediaErrorCode : int64_t {
    kMediaErrorNotAPlaylist = 1,
    kMediaErrorBadSegment = 2,
    kMediaErrorLoadFailed = 3,
    kMediaErrorUndecodable = 4,
};

struct PlaylistSegment {
    double duration = 0;  // seconds
    base::URL url;
};

struct Playlist {
    std::vector<PlaylistSegment> segments;
    bool ended = false;  // #EXT-X-ENDLIST seen

    // The sum of the segment durations, in seconds.
    double duration() const;

    static base::Result<Playlist> parse(std::string_view text, const base::URL& playlistURL);
};

}  // namespace media
