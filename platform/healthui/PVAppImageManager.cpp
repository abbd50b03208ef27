/*
 * Answers requests for app icons and for images by address, with each completion posted to the
 * main queue. An icon comes from the registry or falls back to the drawn generic one, so that path
 * reports no error. An image comes from the memory cache or is downloaded, decoded on a background
 * queue and handed back to the main queue, where it is stored before the completion runs. The
 * queued blocks hold the shared manager, which keeps it alive until they have run.
 */
#include "healthui/PVAppImageManager.h"

#include "base/AppRegistry.h"
#include "base/DispatchQueue.h"
#include "base/HttpClient.h"
#include "base/MainThread.h"
#include "gfx/Color.h"
#include "gfx/Context.h"
#include "gfx/Image.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"

namespace healthui {

const std::shared_ptr<PVAppImageManager>& PVAppImageManager::sharedImageManager() {
    static const auto shared = std::make_shared<PVAppImageManager>();
    return shared;
}

std::shared_ptr<gfx::Image> PVAppImageManager::genericAppIcon() {
    BASE_ASSERT_MAIN_THREAD();
    // Drawn on the first request and then kept; the main thread assertion is what guards the
    // unlocked member.
    if (!genericIcon_) {
        // A rounded grey tile with a lighter square inside: the platform's blank app.
        genericIcon_ = gfx::ImageContext::render({29, 29}, 0, false, [](gfx::Context& context) {
            context.setFillColor(gfx::Color(0.78, 0.78, 0.8, 1));
            context.fillPath(gfx::Path::roundedRect({0, 0, 29, 29}, 6.5));
            context.setFillColor(gfx::Color(0.93, 0.93, 0.95, 1));
            // 8 + 13 + 8 = 29, so the inner square sits in the middle of the tile.
            context.fillPath(gfx::Path::roundedRect({8, 8, 13, 13}, 3));
        });
    }
    return genericIcon_;
}

std::shared_ptr<gfx::Image> PVAppImageManager::registryIconForIdentifier(
    const std::string& bundleIdentifier) {
    BASE_ASSERT_MAIN_THREAD();
    if (auto it = registryIcons_.find(bundleIdentifier); it != registryIcons_.end())
        return it->second;
    auto app = base::AppRegistry::appWithBundleIdentifier(bundleIdentifier);
    if (!app || !app->iconPath)
        return nullptr;
    auto image = gfx::Image::named(app->iconPath->string());
    if (!image || !*image)
        return nullptr;
    // Only a found icon is stored. An app without one is looked up again on each call, so its icon
    // appears once the registry has it, while a stored icon is kept even if the registry changes.
    registryIcons_.emplace(bundleIdentifier, *image);
    return *image;
}

void PVAppImageManager::loadAppIconForIdentifier(const std::string& bundleIdentifier,
                                                 Completion completion) {
    if (!completion)
        return;
    // Queued even when the icon is already cached, so the completion does not run inside this call
    // and callers on other threads meet the main thread rule of the lookups.
    base::DispatchQueue::main()->async(
        [self = sharedImageManager(), bundleIdentifier, completion = std::move(completion)] {
            auto icon = self->registryIconForIdentifier(bundleIdentifier);
            completion(icon ? icon : self->genericAppIcon(), std::nullopt);
        });
}

void PVAppImageManager::loadImageAtURL(const std::string& url,
                                       double scale,
                                       ImageCompletion completion) {
    if (!completion)
        return;
    auto main = base::DispatchQueue::main();
    // The reference captures are fine because fail is only called before this method returns; the
    // block it queues takes its own copies of the completion and the error.
    auto fail = [&](int64_t code, std::string description) {
        main->async([completion, error = base::Error::withDescription(base::kUrlErrorDomain, code,
                                                                      std::move(description))] {
            completion(nullptr, false, true, error);
        });
    };
    auto parsed = base::URL::parse(url);
    if (!parsed || !parsed->scheme() ||
        (*parsed->scheme() != "http" && *parsed->scheme() != "https"))
        return fail(base::kUrlErrorUnsupportedUrl,
                    "Images load only from http or https addresses.");
    // The scale belongs to the key because the same data decoded at another scale is a different
    // image. A scale of 2 adds "@2.000000"; hasCachedImageAtURL has to build the key in the same
    // way.
    const std::string key = url + "@" + std::to_string(scale);
    if (auto cached = imageCache_.objectForKey(key)) {
        main->async([completion, image = *cached] { completion(image, true, true, std::nullopt); });
        return;
    }
    base::HttpRequest request(*parsed);
    request.timeoutInterval = 30;
    // Requests under way are not joined: two calls for one key before the first answer both
    // download. The answer arrives on a global queue, which keeps the decoding off the main
    // thread.
    base::HttpClient::shared().send(
        std::move(request), base::DispatchQueue::global(),
        [self = sharedImageManager(), key, scale, main,
         completion](base::Result<base::HttpResponse> result) {
            std::optional<base::Error> error;
            std::shared_ptr<gfx::Image> image;
            if (!result) {
                error = result.error();
            } else if (result->statusCode != 200) {
                error = base::Error::withDescription(
                    base::kUrlErrorDomain, base::kUrlErrorBadServerResponse,
                    "The image server answered " + std::to_string(result->statusCode) + ".");
            } else {
                auto decoded = gfx::Image::decodePNG(
                    std::vector<uint8_t>(result->body.begin(), result->body.end()), scale);
                if (decoded)
                    image = *decoded;
                else
                    error = decoded.error();
            }
            // Cached on the main queue, so that a cached image's answer has run.
            main->async([self, key, completion, image, error] {
                // A failure is not stored, so the next call for the address tries the network
                // again.
                if (image)
                    self->imageCache_.setObject(key, image);
                completion(image, false, true, error);
            });
        });
}

bool PVAppImageManager::hasCachedImageAtURL(const std::string& url, double scale) {
    return imageCache_.contains(url + "@" + std::to_string(scale));
}

}  // namespace healthui
