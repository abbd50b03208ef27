#pragma once
// One place search against the service's geocoding endpoints: a text (or a
// coordinate, for the places nearest it, or a search completion, for the
// places of its name nearest its coordinate) in, matching KFLocations (or an
// error) out, once, on the main queue. Can be cancelled; a cancelled request
// never calls back.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "weather/GeoLocation.h"
#include "weather/KFLocation.h"
#include "weather/PlaceSearchCompleter.h"

namespace base {
class HttpTask;
}

namespace weather {

class KFGeocodeRequest : public std::enable_shared_from_this<KFGeocodeRequest> {
  public:
    using Completion = std::function<void(base::Result<std::vector<KFLocation>> result)>;

    static constexpr size_t kMaxSearchLength = 200;

    explicit KFGeocodeRequest(std::string searchText, std::string language = "en");
    KFGeocodeRequest(GeoLocation coordinate, std::string language = "en");
    // The completion's place name (its title up to the first comma); with a
    // coordinate the nearest come first. Finding none is kWeatherErrorNoResults.
    explicit KFGeocodeRequest(const PlaceSearchCompletion& completion, std::string language = "en");
    ~KFGeocodeRequest();

    const std::string& searchText() const { return searchText_; }
    double timeout() const { return timeout_; }
    void setTimeout(double seconds) { timeout_ = seconds; }

    // An empty (after trimming) or over-long text, or an invalid coordinate,
    // fails at once with kWeatherErrorNoResults.
    void start(Completion completion);
    void cancel();

  private:
    base::Result<std::vector<KFLocation>> nearestFirst(std::vector<KFLocation> places) const;

    std::string searchText_;
    std::optional<GeoLocation> coordinate_;
    std::optional<PlaceSearchCompletion> completion_;
    std::string language_;
    double timeout_ = 10;
    std::shared_ptr<base::HttpTask> task_;
    bool cancelled_ = false;
};

}  // namespace weather
