/*
 * Walks the text once, line by line, and pairs each duration tag with the address line that
 * follows it. The first line with content has to be the header, and a malformed segment fails the
 * whole parse, so no partial list is returned.
 */
#include "media/Playlist.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace media {
namespace {

std::string_view trimmed(std::string_view line) {
    // Carriage returns are cut at the end only, which is enough for CRLF line ends.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

base::Error playlistError(MediaErrorCode code, std::string description) {
    return base::Error::withDescription(kMediaErrorDomain, code, std::move(description));
}

}  // namespace

double Playlist::duration() const {
    double total = 0;
    for (const auto& segment : segments)
        total += segment.duration;
    return total;
}

base::Result<Playlist> Playlist::parse(std::string_view text, const base::URL& playlistURL) {
    Playlist playlist;
    bool first = true;
    double pendingDuration = -1;  // none while negative
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        // On a last line without a newline, end is npos: the line takes the rest, and the emptied
        // text ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty())
            continue;
        if (first) {
            if (line != "#EXTM3U")
                return playlistError(kMediaErrorNotAPlaylist, "The playlist has no header.");
            first = false;
            continue;
        }
        if (line.starts_with("#EXTINF:")) {
            // "#EXTINF:9.5,Title" gives "9.5". Without a comma, npos - 8 still exceeds the line's
            // length, so the rest of the line is taken. The copy gives strtod the terminating zero
            // that a view lacks.
            std::string number(line.substr(8, line.find(',') - 8));
            char* stop = nullptr;
            double seconds = std::strtod(number.c_str(), &stop);
            if (number.empty() || stop == number.c_str() || !std::isfinite(seconds) || seconds < 0)
                return playlistError(kMediaErrorBadSegment, "A segment has no valid duration.");
            // Held for the next address line; a second duration tag before it replaces the first.
            pendingDuration = seconds;
        } else if (line == "#EXT-X-ENDLIST") {
            playlist.ended = true;
        } else if (line.front() != '#') {
            if (pendingDuration < 0)
                return playlistError(kMediaErrorBadSegment, "A segment has no duration.");
            auto url = base::URL::parse(line, playlistURL);
            if (!url)
                return playlistError(kMediaErrorBadSegment, "A segment has no valid address.");
            playlist.segments.push_back({pendingDuration, *url});
            // Used up, so the next address needs a duration tag of its own.
            pendingDuration = -1;
        }
    }
    if (first)
        return playlistError(kMediaErrorNotAPlaylist, "The playlist is empty.");
    return playlist;
}

}  // namespace media
