/*
 * Turns a text, a coordinate or a search completion into one service URL, sends it and hands the
 * parsed places or an error to the caller on the main queue. The constructors only store the
 * input; start() chooses the URL, and the answer for a completion also passes through
 * nearestFirst(). The owner must hold the request in a shared_ptr until the answer comes, because
 * the reply handler keeps only a weak reference.
 */
#include "weather/KFGeocodeRequest.h"

#include <algorithm>

#include "base/DispatchQueue.h"
#include "base/HttpClient.h"
#include "weather/SearchText.h"
#include "weather/WeatherError.h"
#include "weather/WeatherService.h"

namespace weather {

KFGeocodeRequest::KFGeocodeRequest(std::string searchText, std::string language)
    : searchText_(std::move(searchText)), language_(std::move(language)) {}

KFGeocodeRequest::KFGeocodeRequest(GeoLocation coordinate, std::string language)
    : coordinate_(coordinate), language_(std::move(language)) {}

// A title "Paris, France" searches for "Paris"; with no comma, find() gives npos and substr()
// keeps the whole title.
KFGeocodeRequest::KFGeocodeRequest(const PlaceSearchCompletion& completion, std::string language)
    : searchText_(completion.title.substr(0, completion.title.find(','))),
      completion_(completion),
      language_(std::move(language)) {}

KFGeocodeRequest::~KFGeocodeRequest() {
    if (task_)
        task_->cancel();
}

void KFGeocodeRequest::start(Completion completion) {
    std::string text = trimmedSearchText(searchText_);
    std::optional<base::URL> url;
    // A coordinate wins over text. The length limit counts bytes after trimming, so accented text
    // reaches it with fewer characters.
    if (coordinate_)
        url = coordinate_->isValid() ? WeatherService::reverseURL(coordinate_->latitude,
                                                                  coordinate_->longitude, language_)
                                     : std::nullopt;
    else if (!text.empty() && text.size() <= kMaxSearchLength)
        url = WeatherService::searchURL(text, language_);
    if (!url) {
        // Even this early failure is queued, so completion does not run inside start().
        base::DispatchQueue::main()->async(
            [completion] { completion(XEErrorWithCode(kWeatherErrorNoResults)); });
        return;
    }
    base::HttpRequest request(*url);
    request.timeoutInterval = timeout_;
    // Held weakly so that the pending task does not keep the request alive; dropping the request
    // cancels the task through the destructor.
    std::weak_ptr<KFGeocodeRequest> weak = weak_from_this();
    task_ = base::HttpClient::shared().send(
        request, base::DispatchQueue::main(),
        [weak, completion](base::Result<base::HttpResponse> result) {
            auto self = weak.lock();
            // Covers an answer already on its way when cancel() runs.
            if (!self || self->cancelled_)
                return;
            // The task is over, so a later cancel() or the destructor has nothing left to stop.
            self->task_.reset();
            if (!result.ok()) {
                auto error = XEErrorWithCode(kWeatherErrorNetwork);
                error.setUnderlyingError(result.error());
                completion(error);
                return;
            }
            if (result->statusCode != 200) {
                completion(XEErrorWithCode(kWeatherErrorBadResponse));
                return;
            }
            auto places = WeatherService::parseSearch(result->body);
            // Only a completion's search is sorted and has its empty list turned into an error
            // here; a parse error passes on unchanged.
            if (places.ok() && self->completion_)
                places = self->nearestFirst(std::move(*places));
            completion(std::move(places));
        });
}

base::Result<std::vector<KFLocation>> KFGeocodeRequest::nearestFirst(
    std::vector<KFLocation> places) const {
    if (places.empty())
        return XEErrorWithCode(kWeatherErrorNoResults);
    if (completion_->coordinate && completion_->coordinate->isValid()) {
        GeoLocation from = *completion_->coordinate;
        // Gives squared degrees, used only for comparing: a place 3 degrees north and 4 degrees
        // east scores 25.
        auto distance = [&](const KFLocation& place) {
            double dLat = place.geoLocation().latitude - from.latitude;
            double dLon = place.geoLocation().longitude - from.longitude;
            return dLat * dLat + dLon * dLon;
        };
        // Stable, so places at equal distance stay in the service's order; without a valid
        // coordinate the whole list does.
        std::stable_sort(places.begin(), places.end(),
                         [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    }
    return places;
}

// Nothing sets the flag back, so a request once cancelled also drops the answer of a later send.
void KFGeocodeRequest::cancel() {
    cancelled_ = true;
    if (task_)
        task_->cancel();
    task_.reset();
}

}  // namespace weather
