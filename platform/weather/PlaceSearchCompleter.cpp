/*
 * Turns typed text into one request to the weather service and the answer into completions for the
 * delegate. A new fragment and a refresh both go through search(), which starts with cancel();
 * that raises generation_, and each block queued on the main queue compares the number it captured
 * with the current one before it calls deliver(). So the delegate hears later, not inside the call
 * that started the search.
 */
#include "weather/PlaceSearchCompleter.h"

#include "base/DispatchQueue.h"
#include "base/HttpClient.h"
#include "weather/SearchText.h"
#include "weather/WeatherError.h"
#include "weather/WeatherService.h"

namespace weather {

PlaceSearchCompleter::~PlaceSearchCompleter() {
    if (task_)
        task_->cancel();
}

void PlaceSearchCompleter::setQueryFragment(std::string fragment) {
    // Cut before the comparison, so typing past the limit gives the same fragment again and starts
    // no search.
    fragment = std::string(firstCharacters(fragment));
    if (fragment == fragment_)
        return;
    fragment_ = std::move(fragment);
    search();
}

void PlaceSearchCompleter::refresh() {
    search();
}

void PlaceSearchCompleter::cancel() {
    // Stopping the task is not enough, since its completion may already be queued; the new number
    // makes that block return early.
    ++generation_;
    if (task_)
        task_->cancel();
    task_.reset();
}

void PlaceSearchCompleter::search() {
    cancel();
    uint64_t generation = generation_;
    std::weak_ptr<PlaceSearchCompleter> weak = weak_from_this();
    std::string text = trimmedSearchText(fragment_);
    auto url = text.empty() ? std::nullopt : WeatherService::searchURL(text, language_);
    if (!url) {
        // Nothing to ask: the results are empty, reported as the service would.
        base::DispatchQueue::main()->async([weak, generation, empty = text.empty()] {
            auto self = weak.lock();
            if (!self || self->generation_ != generation)
                return;
            // Blank text counts as a success with no results, while text for which no URL could be
            // made is an error.
            if (empty)
                self->deliver(std::vector<PlaceSearchCompletion>());
            else
                self->deliver(XEErrorWithCode(kWeatherErrorNoBaseURL));
        });
        return;
    }
    base::HttpRequest request(*url);
    request.timeoutInterval = 10;
    task_ = base::HttpClient::shared().send(
        request, base::DispatchQueue::main(),
        [weak, generation](base::Result<base::HttpResponse> result) {
            auto self = weak.lock();
            // An answer for a superseded fragment is dropped.
            if (!self || self->generation_ != generation)
                return;
            // Cleared before deliver(), so isSearching() is already false for the delegate, and a
            // search it starts from the callback keeps its own task.
            self->task_.reset();
            if (!result.ok()) {
                auto error = XEErrorWithCode(kWeatherErrorNetwork);
                error.setUnderlyingError(result.error());
                self->deliver(error);
            } else if (result->statusCode != 200) {
                self->deliver(XEErrorWithCode(kWeatherErrorBadResponse));
            } else {
                self->deliver(parseResults(result->body));
            }
        });
}

void PlaceSearchCompleter::deliver(base::Result<std::vector<PlaceSearchCompletion>> result) {
    auto d = delegate_.lock();
    // A failure leaves results_ as it was, so the last good list stays readable.
    if (!result.ok()) {
        if (d)
            d->completerDidFailWithError(*this, result.error());
        return;
    }
    results_ = std::move(*result);
    if (d)
        d->completerDidUpdateResults(*this, true);
}

base::Result<std::vector<PlaceSearchCompletion>> PlaceSearchCompleter::parseResults(
    std::string_view body) {
    auto places = WeatherService::parseSearch(body);
    if (!places.ok())
        return places.error();
    std::vector<PlaceSearchCompletion> completions;
    for (const auto& place : *places) {
        PlaceSearchCompletion completion;
        completion.title = place.displayName();
        // A part equal to the name is left out: Berlin with state Berlin and country Germany gives
        // "Berlin, Germany".
        for (const auto* part : {&place.state(), &place.country()}) {
            if (!part->empty() && *part != place.displayName())
                completion.title += ", " + *part;
        }
        completion.coordinate = place.geoLocation();
        // Without a time zone the place is not described fully: it is looked up again.
        if (!place.timeZone().empty()) {
            completion.mapItem =
                PlaceMapItem{place.displayName(),         place.state(),    place.country(),
                             place.countryAbbreviation(), place.timeZone(), place.locationID(),
                             place.geoLocation()};
        }
        completions.push_back(std::move(completion));
    }
    return completions;
}

}  // namespace weather
