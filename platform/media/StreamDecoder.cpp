/*
 * Requests every segment of a playlist in one go and plays them through one SegmentDecoder at a
 * time, replaced when the time asked falls in another segment or before the current picture. The
 * fetch callbacks and the caller of pictureAt() meet in segments_ and error_, which are touched
 * under mutex_; the decoder and its pictures belong to the calling thread and take no lock.
 * Decoded pictures wait in pending_ until their time comes, then the latest due one becomes
 * current_.
 */
#include "media/StreamDecoder.h"

#include <string>

#include "base/Assert.h"
#include "base/DispatchQueue.h"
#include "base/HttpClient.h"
#include "base/Logger.h"
#include "media/Picture.h"

namespace media {
namespace {

// Segments are a few megabytes at most; a stalled one gives up rather than hangs.
constexpr double kSegmentTimeout = 30;

const base::Logger& logger() {
    static const base::Logger log("media", "StreamDecoder");
    return log;
}

}  // namespace

// The slots are sized from playlist_, not from the moved-from parameter, which works because
// playlist_ is declared first. Their count stays fixed, so the index a fetch carries remains
// valid.
StreamDecoder::StreamDecoder(Playlist playlist)
    : playlist_(std::move(playlist)), segments_(playlist_.segments.size()) {}

StreamDecoder::~StreamDecoder() {
    for (const auto& task : tasks_)
        task->cancel();
}

void StreamDecoder::load() {
    if (loading_)
        return;
    std::weak_ptr<StreamDecoder> weak = weak_from_this();
    // The fetches answer through a weak reference; without an owner they would be lost.
    BASE_ASSERT(!weak.expired(), "a StreamDecoder loads only when held by a shared_ptr");
    loading_ = true;
    for (size_t i = 0; i < playlist_.segments.size(); ++i) {
        base::HttpRequest request(playlist_.segments[i].url);
        request.timeoutInterval = kSegmentTimeout;
        tasks_.push_back(base::HttpClient::shared().send(
            std::move(request), base::DispatchQueue::global(),
            [weak, i](base::Result<base::HttpResponse> result) {
                // Holding self keeps the decoder alive through the callback. The lock below is
                // declared later, so it is released before self can let go of the object that owns
                // the mutex.
                auto self = weak.lock();
                if (!self)
                    return;
                std::optional<base::Error> error;
                if (!result)
                    error = result.error();
                else if (result->statusCode != 200)
                    error =
                        base::Error::withDescription(kMediaErrorDomain, kMediaErrorLoadFailed,
                                                     "A segment answered with status " +
                                                         std::to_string(result->statusCode) + ".");
                std::lock_guard lock(self->mutex_);
                // A failed fetch counts as settled too, but leaves bytes null, which openSegment()
                // treats as nothing to open.
                self->segments_[i].settled = true;
                if (error) {
                    logger().error("segment " + std::to_string(i) + ": " +
                                   error->localizedDescription());
                    if (!self->error_)
                        self->error_ = error;
                } else {
                    self->segments_[i].bytes =
                        std::make_shared<const std::string>(std::move(result->body));
                }
            }));
    }
}

size_t StreamDecoder::settledSegmentCount() const {
    std::lock_guard lock(mutex_);
    size_t count = 0;
    for (const auto& segment : segments_)
        count += segment.settled ? 1 : 0;
    return count;
}

std::optional<base::Error> StreamDecoder::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void StreamDecoder::fail(base::Error error) {
    logger().error(error.localizedDescription());
    std::lock_guard lock(mutex_);
    if (!error_)
        error_ = std::move(error);
}

void StreamDecoder::setSoundHandler(SegmentDecoder::SoundHandler handler, double lookAhead) {
    soundHandler_ = std::move(handler);
    // Looking ahead serves the sound alone, so without a handler it is 0; a negative value is
    // raised to 0.
    lookAhead_ = soundHandler_ ? std::max(0.0, lookAhead) : 0;
    if (decoder_)
        decoder_->setSoundHandler(soundHandler_);
}

double StreamDecoder::segmentStart(size_t index) const {
    double start = 0;
    for (size_t i = 0; i < index && i < playlist_.segments.size(); ++i)
        start += playlist_.segments[i].duration;
    return start;
}

// A segment's end is exclusive: with durations 6, 6 and 4, time 5.9 gives 0 and 6.0 gives 1. Times
// from 16 on give the last index, 2.
size_t StreamDecoder::segmentIndexAt(double seconds) const {
    double end = 0;
    for (size_t i = 0; i < playlist_.segments.size(); ++i) {
        end += playlist_.segments[i].duration;
        if (seconds < end)
            return i;
    }
    return playlist_.segments.empty() ? 0 : playlist_.segments.size() - 1;
}

bool StreamDecoder::openSegment(size_t index) {
    std::shared_ptr<const std::string> bytes;
    {
        std::lock_guard lock(mutex_);
        bytes = segments_[index].bytes;
    }
    // Returning before anything is reset leaves decoderSegment_ as it was, so the next pictureAt()
    // tries this segment again.
    if (!bytes)
        return false;
    decoder_.reset();
    pending_.clear();
    // Recorded before opening, so a segment that fails to open is not reopened by each later call
    // that moves forward in it.
    decoderSegment_ = index;
    auto opened = SegmentDecoder::open(std::move(bytes));
    if (!opened) {
        fail(opened.error());
        return false;
    }
    decoder_ = std::move(*opened);
    decoder_->setSoundHandler(soundHandler_);
    return true;
}

std::shared_ptr<const Picture> StreamDecoder::pictureAt(double seconds) {
    if (playlist_.segments.empty())
        return current_;
    size_t index = segmentIndexAt(seconds);
    bool behind = current_ && seconds < currentTime_;
    if (decoderSegment_ != index || behind) {
        // A segment that has not arrived keeps the last picture on screen.
        if (!openSegment(index))
            return current_;
        if (behind) {
            // The old picture lies after the time asked, and would be returned if nothing in the
            // reopened segment were due yet.
            current_.reset();
            currentTime_ = -1;
        }
    }
    if (!decoder_)
        return current_;
    const double start = segmentStart(index);
    auto dueTime = [&](const Picture& picture) { return start + picture.time(); };
    // Decodes until one picture lies beyond the horizon, which proves the one before it is the
    // latest due. With start 6, no look-ahead and pictures at 0, 0.04 and 0.08, asking for 6.05
    // decodes all three, shows 6.04 and keeps 6.08 pending.
    while (pending_.empty() || dueTime(*pending_.back()) <= seconds + lookAhead_) {
        auto picture = decoder_->nextPicture();
        if (!picture)
            break;
        pending_.push_back(std::move(picture));
    }
    size_t due = 0;
    while (due < pending_.size() && dueTime(*pending_[due]) <= seconds)
        ++due;
    if (due > 0) {
        current_ = pending_[due - 1];
        currentTime_ = dueTime(*current_);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(due));
    }
    return current_;
}

}  // namespace media
