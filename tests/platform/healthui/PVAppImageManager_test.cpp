// Images by address: from the loopback service, then from the memory cache,
// answered on the main queue; failures say why and never reach the cache.
#include <gtest/gtest.h>

#include "HealthContentServer.h"
#include "base/DispatchQueue.h"
#include "base/Error.h"
#include "base/HttpClient.h"
#include "base/RunLoop.h"
#include "healthui/PVAppImageManager.h"

namespace {

// Holds what the latest completion call delivered, plus how many calls there were, so that a
// repeated answer can be noticed.
struct Answer {
    int calls = 0;
    std::shared_ptr<gfx::Image> image;
    bool fromCache = false;
    bool isFinal = false;
    std::optional<base::Error> error;
};

// Makes the asynchronous load look synchronous by running the main loop until the completion has
// been called. It then drains the loop once more, so a second answer would raise the count above 1
// and fail here. Both tests rely on these checks for each load they make.
Answer load(const std::string& url, double scale = 2) {
    Answer answer;
    healthui::PVAppImageManager::sharedImageManager()->loadImageAtURL(
        url, scale, [&](auto image, bool fromCache, bool isFinal, auto error) {
            EXPECT_TRUE(base::DispatchQueue::isMainThread());
            ++answer.calls;
            answer.image = image;
            answer.fromCache = fromCache;
            answer.isFinal = isFinal;
            answer.error = error;
        });
    EXPECT_EQ(answer.calls, 0);  // never inside the call
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return answer.calls > 0; }, 10));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer.calls, 1);
    return answer;
}

TEST(PVAppImageManager, LoadsOnceThenAnswersFromTheCache) {
    healthcontent::HealthContentServer server;
    ASSERT_TRUE(server.start());
    auto& images = *healthui::PVAppImageManager::sharedImageManager();
    // The manager is shared by the whole process, so images kept by an earlier load could turn the
    // first answer into a cache hit.
    images.removeCachedImages();
    const std::string url = server.storeBaseURL() + "/artwork/1001/120x120.png";

    auto first = load(url);
    ASSERT_TRUE(first.image);
    EXPECT_FALSE(first.error);
    EXPECT_FALSE(first.fromCache);
    EXPECT_TRUE(first.isFinal);
    // The picture is 120 pixels wide and high; at scale 2 that makes 60 points.
    EXPECT_EQ(first.image->size(), (gfx::Size{60, 60}));
    EXPECT_TRUE(images.hasCachedImageAtURL(url, 2));

    auto second = load(url);
    // Compares pointers, so the cache must hand out the very same image object. The request count
    // below confirms that the service was not asked again.
    EXPECT_EQ(second.image, first.image);
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(server.requestCount("/store/artwork/1001/120x120.png"), 1u);
    images.removeCachedImages();
}

TEST(PVAppImageManager, FailuresCarryAnErrorAndAreNotCached) {
    healthcontent::HealthContentServer server;
    ASSERT_TRUE(server.start());
    auto& images = *healthui::PVAppImageManager::sharedImageManager();
    const std::string missing = server.storeBaseURL() + "/artwork/1001/9999x9999.png";
    const std::string notAnImage = server.storeBaseURL() + "/lookup?id=1001";
    // The cases fail at different stages: the first two addresses cannot be fetched over HTTP at
    // all, the third gets a bad status, and the last gets a reply that does not decode as an
    // image.
    struct Case {
        const char* name;
        std::string url;
    } cases[] = {
        {"not http", "file:///etc/passwd"},
        {"not a URL", "http://exa mple"},
        {"a failure status", missing},
        {"not a PNG", notAnImage},
    };
    for (const auto& c : cases) {
        auto answer = load(c.url);
        EXPECT_FALSE(answer.image) << c.name;
        EXPECT_TRUE(answer.error) << c.name;
        EXPECT_TRUE(answer.isFinal) << c.name;
        EXPECT_FALSE(images.hasCachedImageAtURL(c.url, 2)) << c.name;
    }
    // A service that went away.
    const std::string gone = server.storeBaseURL() + "/artwork/1002/60x60.png";
    // The address was built while the server ran, so only the connection fails now. load() still
    // insists on exactly one answer, so a dead service must not leave the caller waiting.
    server.stop();
    EXPECT_TRUE(load(gone).error);
}

}  // namespace
