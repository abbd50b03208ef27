#pragma once
// The app's audio session: the category its sound plays in (ambient mixes
// with others and follows the silent switch; playback does neither) and
// whether it is active. One per process, main thread only. Headless hosts
// keep the state without a sound device.

#include <optional>

#include "base/Error.h"

namespace media {

class AudioSession {
  public:
    enum class Category { Ambient, SoloAmbient, Playback };

    static AudioSession& shared();

    Category category() const { return category_; }
    std::optional<base::Error> setCategory(Category category);
    bool isActive() const { return active_; }
    std::optional<base::Error> setActive(bool active);

  private:
    Category category_ = Category::SoloAmbient;
    bool active_ = false;
};

}  // namespace media
