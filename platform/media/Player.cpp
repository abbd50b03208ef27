/*
 * Derives the playback position from clock readings instead of counting it up: the seconds banked
 * at the last pause plus the uptime since play(), capped at the item's duration. One single-shot
 * timer is aimed at the next boundary or the end; tick() reports the boundaries passed since its
 * last report and sets the timer anew through reschedule(). The decoder and the sound device are
 * made by currentPicture() once the playlist is there, and then follow that position.
 */
#include "media/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "media/AudioOutput.h"
#include "media/StreamDecoder.h"

namespace media {
namespace {

// Positions are given in units of 1/600 s, so 1.5 s becomes 900/600.
constexpr int32_t kTimeScale = 600;
// Sound decoded ahead of the picture, so the device never runs dry between frames.
constexpr double kSoundLead = 0.5;

}  // namespace

Player::Player(std::optional<base::URL> url)
    : item_(url ? std::make_shared<PlayerItem>(std::make_shared<Asset>(*url)) : nullptr) {}

Player::Player(std::shared_ptr<PlayerItem> item) : item_(std::move(item)) {}

Player::~Player() {
    if (timer_)
        timer_->invalidate();
    // The stream's sound handler points at the device.
    stream_.reset();
}

std::shared_ptr<const Picture> Player::currentPicture() {
    if (!item_ || !item_->asset())
        return nullptr;
    if (!stream_) {
        auto playlist = item_->asset()->playlist();
        if (!playlist)
            return nullptr;
        stream_ = std::make_shared<StreamDecoder>(std::move(*playlist));
        audio_ = AudioOutput::openIfWindowed();
        if (audio_) {
            // The handler keeps a bare pointer, so the device has to outlive the stream; the
            // declaration order of the two members agrees with the destructor on this.
            AudioOutput* audio = audio_.get();
            stream_->setSoundHandler(
                [audio](const int16_t* samples, size_t frames) { audio->queue(samples, frames); },
                kSoundLead);
            // A device opened in the middle of playback runs at once; before play() it stays
            // paused.
            audio_->setPaused(!playing_);
        }
        stream_->load();
    }
    return stream_->pictureAt(elapsed());
}

void Player::setSoundPlaying(bool playing) {
    if (audio_)
        audio_->setPaused(!playing);
}

double Player::durationSeconds() const {
    if (!item_)
        return 0;
    double seconds = item_->duration().seconds();
    // A duration that is not finite counts as 0, as a negative one does; elapsed() is then 0 and
    // play() does nothing.
    return std::isfinite(seconds) ? std::max(0.0, seconds) : 0;
}

double Player::elapsed() const {
    // With 12 s banked and a run begun at uptime 100, a reading at uptime 103 gives 15; if the
    // item lasts 14 s, the result is 14.
    double total = elapsedAtStart_;
    if (playing_)
        total += base::Clock::current().uptime() - startUptime_;
    return std::min(total, durationSeconds());
}

MediaTime Player::currentTime() const {
    if (!item_)
        return MediaTime::zero();
    return MediaTime::withSeconds(elapsed(), kTimeScale);
}

void Player::play() {
    if (playing_ || !item_)
        return;
    if (elapsedAtStart_ >= durationSeconds())
        return;
    playing_ = true;
    startUptime_ = base::Clock::current().uptime();
    setSoundPlaying(true);
    reschedule();
}

void Player::pause() {
    if (!playing_)
        return;
    // Banked while playing_ is still true, since elapsed() adds the current run only then;
    // clearing the flag first would lose that run.
    elapsedAtStart_ = elapsed();
    playing_ = false;
    setSoundPlaying(false);
    reschedule();
}

std::shared_ptr<void> Player::addBoundaryTimeObserver(std::vector<MediaTime> times,
                                                      std::shared_ptr<base::DispatchQueue> queue,
                                                      Block block) {
    // The token is the observer itself behind an untyped pointer, so removal only has to compare
    // addresses.
    auto observer =
        std::make_shared<Observer>(Observer{std::move(times), std::move(queue), std::move(block)});
    observers_.push_back(observer);
    // One of the new times may come before the moment the timer is set for.
    reschedule();
    return observer;
}

void Player::removeTimeObserver(const std::shared_ptr<void>& token) {
    std::erase_if(observers_, [&](const auto& observer) { return observer == token; });
    reschedule();
}

// One timer for the next boundary or the end, whichever comes first.
void Player::reschedule() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    if (!playing_)
        return;
    double now = elapsed();
    // Starting from the end leaves out boundaries beyond it. With times 5 and 12, a duration of 10
    // and a last report at 5, the timer is set for 10.
    double next = durationSeconds();
    for (const auto& observer : observers_) {
        for (const auto& time : observer->times) {
            double at = time.seconds();
            if (std::isfinite(at) && at > lastReported_ && at < next)
                next = at;
        }
    }
    // A weak reference, so a pending timer does not keep the player alive.
    std::weak_ptr<Player> weak = weak_from_this();
    timer_ = base::Timer::scheduledTimerWithTimeInterval(std::max(0.0, next - now), false,
                                                         [weak](base::Timer&) {
                                                             if (auto self = weak.lock())
                                                                 self->tick();
                                                         });
}

void Player::tick() {
    // Kept alive until this returns, whatever the blocks reschedule.
    auto firing = std::move(timer_);
    double now = elapsed();
    double from = lastReported_;
    // Moved on before the blocks run, so a reschedule() from inside a block looks past the times
    // handled here. The range excludes its start and includes its end: going from 4.9 to 5.1 fires
    // a boundary at 5.0, and the next range begins at 5.1. Several times of one observer inside
    // the range run its block once.
    lastReported_ = now;
    // Copies: a block may add or remove observers.
    auto observers = observers_;
    for (const auto& observer : observers) {
        bool crossed = std::any_of(observer->times.begin(), observer->times.end(), [&](auto& t) {
            double at = t.seconds();
            return at > from && at <= now;
        });
        if (!crossed)
            continue;
        if (observer->queue && observer->queue != base::DispatchQueue::main())
            observer->queue->async(observer->block);
        else
            observer->block();
    }
    // Tested again because a block may have paused playback. The player is already stopped at the
    // end when the notification goes out, so its receivers see a rate of 0.
    if (playing_ && now >= durationSeconds()) {
        elapsedAtStart_ = now;
        playing_ = false;
        setSoundPlaying(false);
        if (audio_)
            audio_->clear();
        // With playing_ false this only drops a timer that a block may have set.
        reschedule();
        base::NotificationCenter::defaultCenter().post(PlayerItem::didPlayToEndTimeNotification,
                                                       item_);
        return;
    }
    reschedule();
}

}  // namespace media
