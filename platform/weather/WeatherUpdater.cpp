/*
 * Runs a first-in, first-out queue of weather requests, one job at a time. A job goes from enqueue
 * to startNext, which asks for the forecast, then to fetchAirQuality and finishJob, which reports
 * the result and calls startNext again; a failed forecast goes straight to finishJob. current_
 * marks the job in hand and queue_ holds those waiting. The updater must be owned by a shared_ptr,
 * since it makes weak and shared pointers to itself.
 */
#include "weather/WeatherUpdater.h"

#include <algorithm>

#include "base/DispatchQueue.h"
#include "base/HttpClient.h"
#include "base/NotificationCenter.h"
#include "base/StringFormat.h"
#include "weather/City.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherError.h"
#include "weather/WeatherLog.h"
#include "weather/WeatherService.h"

namespace weather {

// Shared by the jobs queued in one call with a completion handler. remaining drops by one as each
// job finishes, whether it worked or failed.
struct WeatherUpdater::Batch {
    size_t remaining = 0;
    std::vector<std::shared_ptr<City>> updated;
    std::optional<base::Error> firstError;
    CitiesCompletion completion;
};

WeatherUpdater::~WeatherUpdater() {
    if (task_)
        task_->cancel();
}

void WeatherUpdater::updateWeatherForCity(const std::shared_ptr<City>& city) {
    if (!city)
        return;
    // Cities are compared by pointer, so two City objects for one place are both fetched.
    bool known =
        (current_ && current_->city == city) ||
        std::any_of(queue_.begin(), queue_.end(), [&](const Job& job) { return job.city == city; });
    if (known)
        return;
    enqueue(city, nullptr);
}

void WeatherUpdater::updateWeatherForCities(const std::vector<std::shared_ptr<City>>& cities) {
    for (const auto& city : cities)
        updateWeatherForCity(city);
}

void WeatherUpdater::updateWeatherForCitiesWithCompletionHandler(
    const std::vector<std::shared_ptr<City>>& cities,
    CitiesCompletion completion) {
    // Null cities are left out before counting, because no job would ever count them down: {A,
    // null, B} gives remaining = 2.
    std::vector<std::shared_ptr<City>> valid;
    for (const auto& city : cities) {
        if (city)
            valid.push_back(city);
    }
    if (valid.empty()) {
        if (completion)
            completion({}, std::nullopt);
        return;
    }
    auto batch = std::make_shared<Batch>();
    batch->remaining = valid.size();
    batch->completion = std::move(completion);
    for (const auto& city : valid)
        enqueue(city, batch);
}

void WeatherUpdater::enqueue(const std::shared_ptr<City>& city,
                             const std::shared_ptr<Batch>& batch) {
    // The job joins the queue even when the updater is idle, since startNext takes its work from
    // the front.
    queue_.push_back(Job{city, batch});
    if (!current_)
        startNext();
}

void WeatherUpdater::cancel() {
    // Answers already on their way carry the old number and are dropped when they arrive.
    ++generation_;
    if (task_)
        task_->cancel();
    task_.reset();
    std::vector<std::shared_ptr<Batch>> batches;
    auto collect = [&](const Job& job) {
        job.city->weatherUpdateDidFail();
        // Several waiting jobs can share a batch; listing it once keeps its completion to one
        // call.
        if (job.batch && std::find(batches.begin(), batches.end(), job.batch) == batches.end())
            batches.push_back(job.batch);
    };
    if (current_)
        collect(*current_);
    for (const auto& job : queue_)
        collect(job);
    // Cleared before the completions run, so a completion that asks for a new update finds an idle
    // updater and starts it at once.
    current_.reset();
    queue_.clear();
    for (auto& batch : batches) {
        if (auto completion = std::move(batch->completion)) {
            // A moved-from std::function has an unspecified state, so it is emptied by hand;
            // finishJob tests it before calling.
            batch->completion = nullptr;
            completion(batch->updated, XEErrorWithCode(kWeatherErrorCancelled));
        }
    }
}

void WeatherUpdater::startNext() {
    if (queue_.empty()) {
        current_.reset();
        base::NotificationCenter::defaultCenter().post(kRestStateNotification);
        return;
    }
    auto job = std::make_shared<Job>(std::move(queue_.front()));
    queue_.pop_front();
    // Set before the city and the observers hear of the start: an update they ask for then only
    // joins the queue instead of starting a second request.
    current_ = job;
    job->city->weatherUpdateDidBegin();
    base::NotificationCenter::defaultCenter().post(kBeganDataRequestNotification);

    auto url = WeatherService::forecastURL(job->city->latitude(), job->city->longitude(),
                                           trackingParameter_);
    if (!url) {
        finishJob(job, XEErrorWithCode(kWeatherErrorNoBaseURL));
        return;
    }
    base::HttpRequest request(*url);
    request.timeoutInterval = timeout_;
    request.cachePolicy = base::HttpRequest::CachePolicy::ReloadIgnoringCacheData;
    request.setHeader("Accept", "application/json");
    std::weak_ptr<WeatherUpdater> weak = weak_from_this();
    uint64_t generation = generation_;
    task_ = base::HttpClient::shared().send(
        request, base::DispatchQueue::main(),
        [weak, job, generation](base::Result<base::HttpResponse> result) {
            auto self = weak.lock();
            // An answer counts only if no cancel() came in between and this very job, compared by
            // pointer, is still current.
            if (!self || generation != self->generation_ || self->current_ != job)
                return;
            // Dropped before going on, because fetchAirQuality and finishJob may store the next
            // request here.
            self->task_.reset();
            if (!result.ok()) {
                auto error = XEErrorWithCode(kWeatherErrorNetwork);
                error.setUnderlyingError(result.error());
                self->finishJob(job, error);
                return;
            }
            if (result->statusCode != 200) {
                self->finishJob(
                    job, XEErrorWithCode(kWeatherErrorBadResponse,
                                         {{base::Error::kFailureReasonKey,
                                           base::format("HTTP status %d", result->statusCode)}}));
                return;
            }
            auto data = WeatherService::parseForecast(result->body);
            if (!data.ok()) {
                self->finishJob(job, data.error());
                return;
            }
            self->fetchAirQuality(job, std::move(*data));
        });
}

void WeatherUpdater::fetchAirQuality(const std::shared_ptr<Job>& job, WeatherData data) {
    auto url = WeatherService::airQualityURL(job->city->latitude(), job->city->longitude());
    // Without an address for air quality the forecast is applied alone and the job still succeeds.
    if (!url) {
        job->city->applyWeatherData(std::move(data));
        finishJob(job, std::nullopt);
        return;
    }
    base::HttpRequest request(*url);
    request.timeoutInterval = timeout_;
    request.cachePolicy = base::HttpRequest::CachePolicy::ReloadIgnoringCacheData;
    std::weak_ptr<WeatherUpdater> weak = weak_from_this();
    uint64_t generation = generation_;
    // Held through a pointer so that the lambda, whose captures are const, can still fill in the
    // index and move the data out.
    auto shared = std::make_shared<WeatherData>(std::move(data));
    task_ = base::HttpClient::shared().send(
        request, base::DispatchQueue::main(),
        [weak, job, generation, shared](base::Result<base::HttpResponse> result) {
            auto self = weak.lock();
            if (!self || generation != self->generation_ || self->current_ != job)
                return;
            self->task_.reset();
            // Air quality is extra: without it the forecast still counts.
            if (result.ok() && result->statusCode == 200) {
                auto index = WeatherService::parseAirQuality(result->body);
                if (index.ok())
                    shared->airQualityIndex = *index;
            }
            // The city gets its data once, after the second answer, so forecast and index arrive
            // together.
            job->city->applyWeatherData(std::move(*shared));
            self->finishJob(job, std::nullopt);
        });
}

// Ends one job in a fixed order: city or hook, delegate, batch, next job. Pass a pointer of your
// own, not current_ itself: job is a reference, and the reset below would empty it.
void WeatherUpdater::finishJob(const std::shared_ptr<Job>& job, std::optional<base::Error> error) {
    auto self = shared_from_this();  // the delegate may drop the last reference
    // Cleared before the callbacks, so a delegate can ask for the same city again without it
    // counting as in flight.
    current_.reset();
    auto delegate = delegate_.lock();
    if (error) {
        XELogForCategory(kLogCategoryUpdate)
            .debug(base::format("update of %@ failed: %@", job->city->description(),
                                error->localizedDescription()));
        job->city->weatherUpdateDidFail();
        if (delegate)
            delegate->cityFailedToUpdateWithError(job->city, *error);
    } else {
        cityDidUpdate(job->city);
        if (delegate)
            delegate->cityDidUpdateWeather(job->city);
    }
    if (auto batch = job->batch) {
        // With A failing and then B succeeding, remaining goes 2, 1, 0 and the completion gets {B}
        // with A's error.
        if (error && !batch->firstError)
            batch->firstError = error;
        if (!error)
            batch->updated.push_back(job->city);
        if (--batch->remaining == 0 && batch->completion) {
            auto completion = std::move(batch->completion);
            batch->completion = nullptr;
            completion(batch->updated, batch->firstError);
        }
    }
    // A callback above may have queued a city and so started the next job already; starting
    // another would overwrite current_.
    if (!current_)
        startNext();
}

}  // namespace weather
