#pragma once
// The pictures of a playlist on demand: fetches every segment through
// base::HttpClient once load() is called, and answers the picture showing at
// a time by decoding forward from where it stands (a time behind it or in
// another segment reopens that segment). Pictures are timed on the playlist:
// a segment's start is the sum of the durations before it. Sound met on the
// way goes to the sound handler, decoded up to lookAhead past the time asked.
// Main thread, but for the fetches, which land on their own.

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "media/Playlist.h"
#include "media/SegmentDecoder.h"

namespace base {
class HttpTask;
}

namespace media {

class StreamDecoder : public std::enable_shared_from_this<StreamDecoder> {
  public:
    explicit StreamDecoder(Playlist playlist);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    const Playlist& playlist() const { return playlist_; }

    // Starts fetching the segments; later calls do nothing. Only on a decoder
    // held by a shared_ptr (the fetches answer through a weak reference).
    void load();
    // How many segments arrived or failed so far.
    size_t settledSegmentCount() const;
    // The first fetch or decoding failure, if any.
    std::optional<base::Error> error() const;

    void setSoundHandler(SegmentDecoder::SoundHandler handler, double lookAhead);

    // The latest picture at or before `seconds`: nullptr before any could be
    // decoded; the last one shown while a segment has not arrived.
    std::shared_ptr<const Picture> pictureAt(double seconds);
    // The start of that picture on the playlist's timeline.
    double pictureTime() const { return currentTime_; }

  private:
    struct Segment {
        std::shared_ptr<const std::string> bytes;
        bool settled = false;
    };

    size_t segmentIndexAt(double seconds) const;
    double segmentStart(size_t index) const;
    bool openSegment(size_t index);
    void fail(base::Error error);

    Playlist playlist_;
    bool loading_ = false;
    mutable std::mutex mutex_;  // guards segments_ and error_
    std::vector<Segment> segments_;
    std::optional<base::Error> error_;
    std::vector<std::shared_ptr<base::HttpTask>> tasks_;

    SegmentDecoder::SoundHandler soundHandler_;
    double lookAhead_ = 0;
    std::unique_ptr<SegmentDecoder> decoder_;
    std::optional<size_t> decoderSegment_;
    std::vector<std::shared_ptr<const Picture>> pending_;  // decoded, not yet due
    std::shared_ptr<const Picture> current_;
    double currentTime_ = -1;
};

}  // namespace media
