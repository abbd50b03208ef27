#pragma once
// Icons of the apps that write health data, by bundle identifier. No app
// registry exists on this machine, so every app gets the generic app icon;
// the answer still arrives later, on the main queue, as a looked-up icon would.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Error.h"
#include "gfx/Image.h"

namespace healthui {

class PVAppImageManager {
  public:
    using Completion =
        std::function<void(std::shared_ptr<gfx::Image> icon, std::optional<base::Error> error)>;

    static const std::shared_ptr<PVAppImageManager>& sharedImageManager();

    void loadAppIconForIdentifier(const std::string& bundleIdentifier, Completion completion);
    // The icon of an app without one of its own.
    std::shared_ptr<gfx::Image> genericAppIcon();

  private:
    std::shared_ptr<gfx::Image> genericIcon_;
};

}  // namespace healthui
