#include "healthui/PVAppImageManager.h"

#include "base/DispatchQueue.h"
#include "base/MainThread.h"
#include "gfx/Color.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"

namespace healthui {

const std::shared_ptr<PVAppImageManager>& PVAppImageManager::sharedImageManager() {
    static const auto shared = std::make_shared<PVAppImageManager>();
    return shared;
}

std::shared_ptr<gfx::Image> PVAppImageManager::genericAppIcon() {
    BASE_ASSERT_MAIN_THREAD();
    if (!genericIcon_) {
        // A rounded grey tile with a lighter square inside: the platform's blank app.
        genericIcon_ = gfx::ImageContext::render({29, 29}, 0, false, [](gfx::Context& context) {
            context.setFillColor(gfx::Color(0.78, 0.78, 0.8, 1));
            context.fillPath(gfx::Path::roundedRect({0, 0, 29, 29}, 6.5));
            context.setFillColor(gfx::Color(0.93, 0.93, 0.95, 1));
            context.fillPath(gfx::Path::roundedRect({8, 8, 13, 13}, 3));
        });
    }
    return genericIcon_;
}

void PVAppImageManager::loadAppIconForIdentifier(const std::string& bundleIdentifier,
                                                 Completion completion) {
    (void)bundleIdentifier;
    if (!completion)
        return;
    base::DispatchQueue::main()->async(
        [self = sharedImageManager(), completion = std::move(completion)] {
            completion(self->genericAppIcon(), std::nullopt);
        });
}

}  // namespace healthui
