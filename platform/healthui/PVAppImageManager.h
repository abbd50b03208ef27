#pragma once
// Icons of the apps that write health data, by bundle identifier: the app
// registry's icon of an installed app (cached per bundle), else the generic
// app icon. The answer arrives later, on the main queue. It also loads images
// by http(s) address (store artwork) through base::HttpClient and keeps them
// in a memory cache.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Cache.h"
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
    // The registry's icon of an installed app; nullptr for an app that is not
    // installed or has no readable icon. Main thread.
    std::shared_ptr<gfx::Image> registryIconForIdentifier(const std::string& bundleIdentifier);

    // Runs once on the main queue: the image (none on error), whether it came
    // from the memory cache, whether it is the final image of the address,
    // and the failure.
    using ImageCompletion = std::function<void(std::shared_ptr<gfx::Image> image,
                                               bool fromCache,
                                               bool isFinal,
                                               std::optional<base::Error> error)>;
    // An http or https address of a PNG image drawn at `scale` pixels a point.
    void loadImageAtURL(const std::string& url, double scale, ImageCompletion completion);
    // Whether an image loaded by address is in the memory cache (main thread).
    bool hasCachedImageAtURL(const std::string& url, double scale);
    // Forgets the images loaded by address.
    void removeCachedImages() { imageCache_.removeAllObjects(); }

  private:
    std::shared_ptr<gfx::Image> genericIcon_;
    base::Cache<std::string, std::shared_ptr<gfx::Image>> imageCache_{200};
    std::map<std::string, std::shared_ptr<gfx::Image>> registryIcons_;
};

}  // namespace healthui
