/*
 * Works out which scenes the active city and its neighbours need and records them one at a time
 * from blocks on the main queue, so no single turn carries the whole load. beginLoading turns
 * cities into file names in queue_; loadNext takes one name, stores its scene in loaded_ and posts
 * itself again until the queue is empty. generation_ ties the posted blocks to the run that
 * started them, so a cancelled run dies out by itself. loadRootLayerForFile stands outside that
 * chain: it builds a new view for one name and is not stopped by cancelLoading.
 */
#include "weatherui/BQXAsynchronousAssetLoader.h"

#include <charconv>

#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "weather/City.h"

namespace weatherui {

namespace {

constexpr const char* kErrorDomain = "com.quenvar.weatherui.AssetLoader";

// "condition-<code>-day|night" back into its parts.
bool parseFilename(const std::string& file, int64_t& code, bool& isDay) {
    // The code and day flag mean something only when this returns true; a refused 48 has already
    // been written to code.
    const std::string prefix = "condition-";
    if (file.rfind(prefix, 0) != 0)
        return false;
    // The last dash splits off the suffix: in "condition-12-day" it is at 12, leaving "12" from 10
    // up to 12. In "condition-day" it is at 9, inside the prefix, so the name is refused.
    size_t dash = file.rfind('-');
    if (dash == std::string::npos || dash < prefix.size())
        return false;
    std::string tail = file.substr(dash + 1);
    if (tail != "day" && tail != "night")
        return false;
    const char* begin = file.data() + prefix.size();
    const char* end = file.data() + dash;
    auto [ptr, ec] = std::from_chars(begin, end, code);
    // The number must fill the whole gap, so "12x" and an empty gap both fail.
    if (ec != std::errc() || ptr != end || code < 0 || code > 47)
        return false;
    isDay = tail == "day";
    return true;
}

}  // namespace

BQXAsynchronousAssetLoader& BQXAsynchronousAssetLoader::shared() {
    static BQXAsynchronousAssetLoader loader;
    return loader;
}

void BQXAsynchronousAssetLoader::setDelegate(std::weak_ptr<XEAssetLoaderDelegate> delegate) {
    delegate_ = std::move(delegate);
}

std::string BQXAsynchronousAssetLoader::filenameForCondition(int64_t code, bool isDay) {
    // The sign is dropped as SceneForCondition drops it, so -12 and 12 share one name.
    return "condition-" + std::to_string(code < 0 ? -code : code) + (isDay ? "-day" : "-night");
}

void BQXAsynchronousAssetLoader::beginLoading() {
    cancelLoading();
    auto d = delegate();
    if (!d)
        return;
    const auto& cities = d->cities();
    int64_t active = d->activeCityIndex();
    auto count = static_cast<int64_t>(cities.size());
    if (active < 0 || active >= count)
        return;
    // The active city first, then its neighbours outward.
    for (int64_t distance = 0; distance <= kLookAround; ++distance) {
        // With city 3 active the order is 3, 2, 4.
        for (int64_t index : {active - distance, active + distance}) {
            if (index < 0 || index >= count || (distance == 0 && index != active))
                continue;
            const auto& city = cities[static_cast<size_t>(index)];
            if (!city || !city->hasWeather())
                continue;
            auto file = filenameForCondition(city->conditionCode(), city->isDay());
            if (!hasLoadedFile(file))
                queue_.push_back(file);
            if (distance == 0)
                break;
        }
    }
    if (queue_.empty())
        return;
    loading_ = true;
    // Copied now, so a later cancelLoading makes the waiting block's number stale.
    uint64_t generation = generation_;
    base::DispatchQueue::main()->async([generation] { shared().loadNext(generation); });
}

void BQXAsynchronousAssetLoader::cancelLoading() {
    ++generation_;
    queue_.clear();
    loading_ = false;
}

void BQXAsynchronousAssetLoader::loadNext(uint64_t generation) {
    if (generation != generation_ || queue_.empty()) {
        if (generation == generation_)
            loading_ = false;
        return;
    }
    std::string file = queue_.front();
    queue_.erase(queue_.begin());
    int64_t code = 0;
    bool day = true;
    if (parseFilename(file, code, day))
        loaded_[file] = SceneForCondition(code);
    if (queue_.empty()) {
        loading_ = false;
        return;
    }
    base::DispatchQueue::main()->async([generation] { shared().loadNext(generation); });
}

void BQXAsynchronousAssetLoader::loadRootLayerForFile(const std::string& file,
                                                      Completion completion) {
    base::DispatchQueue::main()->async([this, file, completion = std::move(completion)] {
        int64_t code = 0;
        bool day = true;
        if (!parseFilename(file, code, day)) {
            if (completion)
                completion(base::Error::withDescription(kErrorDomain, 1,
                                                        "No weather scene is named " + file + "."));
            return;
        }
        loaded_[file] = SceneForCondition(code);
        auto scene = base::make<BQXWeatherCondition>();
        scene->setCondition(code);
        scene->setIsDay(day);
        if (completion)
            completion(scene);
    });
}

void BQXAsynchronousAssetLoader::purge() {
    // Cancelled first, or a waiting loadNext could put a scene back after the clear.
    cancelLoading();
    loaded_.clear();
}

}  // namespace weatherui
