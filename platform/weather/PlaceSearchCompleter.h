#pragma once
// Place suggestions as the user types: a query fragment in, completions out
// (a title to show, the place's coordinate and, when the service described it
// fully, a map item the weather library can turn straight into a KFLocation).
// Each new fragment supersedes the last: the request in flight is cancelled
// and an answer for an older fragment is never delivered. Main thread; the
// delegate hears on the main queue.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "weather/GeoLocation.h"
#include "weather/PlaceMapItem.h"

namespace base {
class HttpTask;
}

namespace weather {

struct PlaceSearchCompletion {
    std::string title;  // "Berlin, Land Berlin, Germany"
    std::optional<GeoLocation> coordinate;
    std::optional<PlaceMapItem> mapItem;
    bool operator==(const PlaceSearchCompletion&) const = default;
};

class PlaceSearchCompleter;

class PlaceSearchCompleterDelegate {
  public:
    virtual ~PlaceSearchCompleterDelegate() = default;
    // The results for the current fragment are in `completer.results()`.
    virtual void completerDidUpdateResults(PlaceSearchCompleter& completer, bool finished) = 0;
    virtual void completerDidFailWithError(PlaceSearchCompleter& completer,
                                           const base::Error& error) = 0;
};

class PlaceSearchCompleter : public std::enable_shared_from_this<PlaceSearchCompleter> {
  public:
    // What the completer offers; only places (cities) are asked of the service.
    enum class ResultType { Addresses = 1, PointsOfInterest = 2, Places = 4 };

    PlaceSearchCompleter() = default;
    ~PlaceSearchCompleter();
    PlaceSearchCompleter(const PlaceSearchCompleter&) = delete;
    PlaceSearchCompleter& operator=(const PlaceSearchCompleter&) = delete;

    std::shared_ptr<PlaceSearchCompleterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PlaceSearchCompleterDelegate> d) { delegate_ = std::move(d); }
    ResultType resultType() const { return resultType_; }
    void setResultType(ResultType type) { resultType_ = type; }
    std::string language() const { return language_; }
    void setLanguage(std::string language) { language_ = std::move(language); }

    // Cut to kMaxSearchCharacters. Setting the same fragment again does
    // nothing; an empty (after trimming) one clears the results and reports
    // them, without asking the service.
    const std::string& queryFragment() const { return fragment_; }
    void setQueryFragment(std::string fragment);
    // Asks again for the current fragment (the network came back).
    void refresh();
    bool isSearching() const { return task_ != nullptr; }
    void cancel();

    const std::vector<PlaceSearchCompletion>& results() const { return results_; }

    // The completions for the service's answer to a place search.
    static base::Result<std::vector<PlaceSearchCompletion>> parseResults(std::string_view body);

  private:
    void search();
    void deliver(base::Result<std::vector<PlaceSearchCompletion>> result);

    std::weak_ptr<PlaceSearchCompleterDelegate> delegate_;
    ResultType resultType_ = ResultType::Places;
    std::string language_ = "en";
    std::string fragment_;
    std::vector<PlaceSearchCompletion> results_;
    std::shared_ptr<base::HttpTask> task_;
    uint64_t generation_ = 0;
};

}  // namespace weather
