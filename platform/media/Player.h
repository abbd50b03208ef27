#pragma once
// Plays one item on base::Clock: currentTime() runs while the rate is 1 and
// stops at the item's duration, where the player pauses and posts the item's
// played-to-end notification. Boundary-time observers run their block when
// playback crosses one of their times (on the main run loop, or on the queue
// given). The clock leads: currentPicture() decodes the item's stream up to
// the current time (PlayerViewController draws it), and, where a window is
// shown, the sound decoded on the way plays on the sound device.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/URL.h"
#include "media/Asset.h"
#include "media/MediaTime.h"

namespace base {
class DispatchQueue;
class Timer;
}  // namespace base

namespace media {

class AudioOutput;
class Picture;
class StreamDecoder;

class Player : public std::enable_shared_from_this<Player> {
  public:
    // A player of a new item for the address; none makes a player without an item.
    explicit Player(std::optional<base::URL> url);
    explicit Player(std::shared_ptr<PlayerItem> item);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }

    void play();
    void pause();
    float rate() const { return playing_ ? 1.0f : 0.0f; }
    // The playback position; the zero time without an item.
    MediaTime currentTime() const;

    // The picture at currentTime(); nullptr without an item or before the
    // first segment arrived. The first call starts fetching the segments.
    std::shared_ptr<const Picture> currentPicture();
    // The item's stream once currentPicture() was asked; nullptr before.
    const std::shared_ptr<StreamDecoder>& stream() const { return stream_; }

    using Block = std::function<void()>;
    // A token to hand to removeTimeObserver; the observer stays until then.
    [[nodiscard]] std::shared_ptr<void> addBoundaryTimeObserver(
        std::vector<MediaTime> times,
        std::shared_ptr<base::DispatchQueue> queue,
        Block block);
    void removeTimeObserver(const std::shared_ptr<void>& token);

  private:
    struct Observer {
        std::vector<MediaTime> times;
        std::shared_ptr<base::DispatchQueue> queue;
        Block block;
    };

    double elapsed() const;
    double durationSeconds() const;
    void reschedule();
    void tick();
    void setSoundPlaying(bool playing);

    std::shared_ptr<PlayerItem> item_;
    bool playing_ = false;
    double elapsedAtStart_ = 0;  // seconds played before the current run
    double startUptime_ = 0;
    double lastReported_ = 0;  // the position observers have been told up to
    std::vector<std::shared_ptr<Observer>> observers_;
    std::shared_ptr<base::Timer> timer_;
    // The sound device outlives the stream that feeds it.
    std::unique_ptr<AudioOutput> audio_;
    std::shared_ptr<StreamDecoder> stream_;
};

}  // namespace media
