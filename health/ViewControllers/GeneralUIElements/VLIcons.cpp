/*
 * Chooses and draws the small pictures for sources and devices. Pictures from the bundle pass
 * through VLTintedIconNamed, which puts one shared placeholder in place of a missing image, while
 * app icons come from the image manager and are cached by bundle identifier. The cache and the
 * shared icons are static and live as long as the process; the cache map has no lock, so calls
 * have to stay on one thread.
 */
#include "ViewControllers/GeneralUIElements/VLIcons.h"

#include <cmath>
#include <map>

#include "base/AppRegistry.h"
#include "base/Bundle.h"
#include "base/Logger.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "health/PVBehavior.h"
#include "healthui/PVAppImageManager.h"
#include "ui/views/View.h"

namespace {

// Null for an empty name, a name without a png in the main bundle, or a file that does not load;
// the caller supplies the replacement.
std::shared_ptr<gfx::Image> namedImage(const std::string& name) {
    if (name.empty())
        return nullptr;
    auto path = base::Bundle::main().pathForResource(name, "png");
    if (!path)
        return nullptr;
    auto image = gfx::Image::named(path->string());
    return image ? *image : nullptr;
}

// Drawn on first use and then shared by every name that has no image.
const std::shared_ptr<gfx::Image>& sharedFallbackIcon() {
    static const auto icon = VLFallbackImage({29, 29});
    return icon;
}

}  // namespace

gfx::Color VLIconBlue() {
    return gfx::Color(0.11, 0.494, 0.984, 1);
}

gfx::Rect VLFloorRectToViewScale(const ui::View& view, const gfx::Rect& rect) {
    // A scale below 1, such as 0, counts as 1, which also keeps the division below from dividing
    // by zero.
    const double scale = std::max(1.0, view.traitCollection().displayScale());
    // At scale 2, 10.7 becomes floor(21.4) / 2 = 10.5. Negative values move away from zero: -0.3
    // becomes -0.5.
    auto floorToPixel = [scale](double v) { return std::floor(v * scale) / scale; };
    return gfx::Rect(floorToPixel(rect.origin.x), floorToPixel(rect.origin.y),
                     floorToPixel(rect.size.width), floorToPixel(rect.size.height));
}

std::shared_ptr<gfx::Image> VLFallbackImage(gfx::Size size) {
    const bool internal = health::PVBehavior::isQuenvarInternalInstall();
    return gfx::ImageContext::render(size, 0, true, [&](gfx::Context& context) {
        const gfx::Rect all(0, 0, size.width, size.height);
        if (internal) {
            context.setFillColor(gfx::Color(0.8, 0.8, 0.8, 1));
            context.fillRect(all);
            context.setStrokeColor(gfx::Color(0.9, 0.1, 0.1, 1));
            context.strokeLine({0, 0}, {size.width, size.height});
            context.strokeLine({0, size.height}, {size.width, 0});
        } else {
            context.setFillColor(gfx::Color::white());
            context.fillRect(all);
            context.setFillColor(VLIconBlue());
            // Only the width sets the radius, so the disc stays round in a size that is not
            // square. For 29 by 29 it is 7.25, and the disc spans 7.25 to 21.75 both ways.
            const double r = size.width / 4;
            context.fillEllipse(gfx::Rect(size.width / 2 - r, size.height / 2 - r, 2 * r, 2 * r));
        }
    });
}

std::shared_ptr<gfx::Image> VLTintedIconNamed(const std::string& name) {
    auto image = namedImage(name);
    // The placeholder is returned untinted, since a tint would recolour the whole drawing.
    if (!image)
        return sharedFallbackIcon();
    return image->withTintColor(VLIconBlue());
}

std::shared_ptr<gfx::Image> VLIconForBluetooth() {
    return VLTintedIconNamed("bluetooth_sharing");
}

std::shared_ptr<gfx::Image> VLIconForDevice(const health::PVDevice& device) {
    if (device._isConnectedGymDevice())
        return VLTintedIconNamed("watch");
    return VLIconForBluetooth();
}

// The order of the tests decides: gym equipment first, then apps, then sources that are not
// preferred. The paired watch and phone pictures are thus reached by preferred sources only.
std::shared_ptr<gfx::Image> VLIconForSource(const health::PVSource* source) {
    if (!source)
        return nullptr;
    if (source->_isConnectedGymSource()) {
        // Gym equipment should reach VLIconForDevice instead; the error is logged, but the caller
        // still gets a usable picture.
        base::Logger("com.quenvar.health", "default")
            .error("Sprindle icons must be derived from the device");
        return VLTintedIconNamed("watch");
    }
    if (source->_isApplication()) {
        // Made once per bundle; an app the registry does not know gets the generic icon.
        static std::map<std::string, std::shared_ptr<gfx::Image>> cache;
        auto it = cache.find(source->bundleIdentifier());
        if (it != cache.end())
            return it->second;
        auto& images = *healthui::PVAppImageManager::sharedImageManager();
        auto icon = images.registryIconForIdentifier(source->bundleIdentifier());
        // The generic icon is not cached, so the registry is asked again next time and an app it
        // has come to know gets its own icon.
        if (!icon)
            return images.genericAppIcon();
        cache.emplace(source->bundleIdentifier(), icon);
        return icon;
    }
    if (!source->_isPreferredSource())
        return VLIconForBluetooth();
    if (source->_kind() == health::PVSource::Kind::PairedWatch) {
        static const auto watch = VLTintedIconNamed("watch");
        return watch;
    }
    static const auto phone = VLTintedIconNamed("phone");
    return phone;
}

bool VLSourceIsInstalled(const health::PVSource& source) {
    return base::AppRegistry::isInstalled(source.bundleIdentifier());
}
