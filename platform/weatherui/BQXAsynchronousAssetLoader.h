#pragma once
// Prepares the scenes of the cities around the active one ahead of time, one
// a run-loop turn, so that a page turn finds its background ready. Its
// delegate (the page view) says which cities there are and which is active;
// loading stops while the user scrolls and starts again on a new active city.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Error.h"
#include "weatherui/BQXWeatherCondition.h"

namespace weather {
class City;
}

namespace weatherui {

class XEAssetLoaderDelegate {
  public:
    virtual ~XEAssetLoaderDelegate() = default;
    // The not-found index when there is none.
    virtual int64_t activeCityIndex() const = 0;
    virtual const std::vector<std::shared_ptr<weather::City>>& cities() const = 0;
};

class BQXAsynchronousAssetLoader {
  public:
    using Completion =
        std::function<void(base::Result<std::shared_ptr<BQXWeatherCondition>> rootLayer)>;
    // Cities on each side of the active one whose scenes are prepared.
    static constexpr int64_t kLookAround = 1;

    static BQXAsynchronousAssetLoader& shared();

    std::shared_ptr<XEAssetLoaderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<XEAssetLoaderDelegate> delegate);

    void beginLoading();
    void cancelLoading();
    bool isLoading() const { return loading_; }

    // "condition-12-day", "condition-31-night".
    static std::string filenameForCondition(int64_t code, bool isDay);
    // Answers the scene a file name describes, later on the main queue; a
    // name that names no condition is refused with an error.
    void loadRootLayerForFile(const std::string& file, Completion completion);
    // The files prepared so far.
    bool hasLoadedFile(const std::string& file) const { return loaded_.count(file) != 0; }
    size_t loadedCount() const { return loaded_.size(); }
    void purge();

  private:
    void loadNext(uint64_t generation);

    std::weak_ptr<XEAssetLoaderDelegate> delegate_;
    bool loading_ = false;
    uint64_t generation_ = 0;
    std::vector<std::string> queue_;
    std::map<std::string, WeatherScene> loaded_;
};

}  // namespace weatherui
