#pragma once
// A streamed movie at an address: its playlist and the duration that is the
// sum of the playlist's segment durations. Like the platform's synchronous
// property access, the first duration() loads the playlist and waits for it
// (loopback servers answer at once); later calls answer what was loaded. A
// playlist that cannot be loaded gives the zero time and loadError().

#include <memory>
#include <mutex>
#include <optional>

#include "base/Error.h"
#include "base/URL.h"
#include "media/MediaTime.h"
#include "media/Playlist.h"

namespace media {

class Asset {
  public:
    explicit Asset(base::URL url);
    // An asset whose playlist is already known.
    Asset(base::URL url, Playlist playlist);

    const base::URL& url() const { return url_; }
    MediaTime duration() const;
    std::optional<Playlist> playlist() const;
    std::optional<base::Error> loadError() const;

  private:
    void loadIfNeeded() const;

    base::URL url_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable std::optional<Playlist> playlist_;
    mutable std::optional<base::Error> error_;
};

// The item a player plays: one asset.
class PlayerItem {
  public:
    // Posted on the default centre, object the item, when playback reached its end.
    static constexpr const char* didPlayToEndTimeNotification =
        "PlayerItemDidPlayToEndTimeNotification";

    explicit PlayerItem(std::shared_ptr<Asset> asset) : asset_(std::move(asset)) {}
    const std::shared_ptr<Asset>& asset() const { return asset_; }
    // The asset's duration; the zero time without an asset.
    MediaTime duration() const;

  private:
    std::shared_ptr<Asset> asset_;
};

}  // namespace media
