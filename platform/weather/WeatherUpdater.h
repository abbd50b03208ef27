#pragma once
// The part the city and location updaters share: a queue of cities fetched
// one at a time from the forecast service through base::HttpClient (so the
// service sees them in the order asked), each with a time-out; a good answer
// goes into the city, a bad one leaves its last good data. Each city's result
// goes to the delegate; a batch's completion hears once, after its last city,
// with the cities that updated and the first error. cancel() drops the queue
// and ends pending batches with a cancelled error. Main thread only.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "weather/WeatherUpdaterDelegate.h"

namespace base {
class HttpTask;
}

namespace weather {

class City;
struct WeatherData;

class WeatherUpdater : public std::enable_shared_from_this<WeatherUpdater> {
  public:
    using CitiesCompletion = std::function<void(const std::vector<std::shared_ptr<City>>& cities,
                                                const std::optional<base::Error>& error)>;

    static constexpr double kDefaultTimeout = 15;

    WeatherUpdater() = default;
    virtual ~WeatherUpdater();
    WeatherUpdater(const WeatherUpdater&) = delete;
    WeatherUpdater& operator=(const WeatherUpdater&) = delete;

    std::shared_ptr<WeatherUpdaterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WeatherUpdaterDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Sent with each forecast request (the "source" query item).
    const std::string& trackingParameter() const { return trackingParameter_; }
    void setTrackingParameter(std::string parameter) { trackingParameter_ = std::move(parameter); }

    // Seconds each request may take.
    double timeout() const { return timeout_; }
    void setTimeout(double seconds) { timeout_ = seconds; }

    // Queues each city (a city already waiting or in flight is not asked twice).
    void updateWeatherForCity(const std::shared_ptr<City>& city);
    void updateWeatherForCities(const std::vector<std::shared_ptr<City>>& cities);
    // Always asks for every city; an empty list completes at once.
    void updateWeatherForCitiesWithCompletionHandler(
        const std::vector<std::shared_ptr<City>>& cities,
        CitiesCompletion completion);
    void cancel();

    bool isUpdating() const { return current_ != nullptr; }
    size_t pendingCount() const { return queue_.size() + (current_ ? 1 : 0); }

  protected:
    // Hooks for the location updater.
    virtual void cityDidUpdate(const std::shared_ptr<City>& city) { (void)city; }

  private:
    struct Batch;
    struct Job {
        std::shared_ptr<City> city;
        std::shared_ptr<Batch> batch;
    };

    void enqueue(const std::shared_ptr<City>& city, const std::shared_ptr<Batch>& batch);
    void startNext();
    void fetchAirQuality(const std::shared_ptr<Job>& job, WeatherData data);
    void finishJob(const std::shared_ptr<Job>& job, std::optional<base::Error> error);

    std::weak_ptr<WeatherUpdaterDelegate> delegate_;
    std::string trackingParameter_;
    double timeout_ = kDefaultTimeout;
    std::deque<Job> queue_;
    std::shared_ptr<Job> current_;
    std::shared_ptr<base::HttpTask> task_;
    uint64_t generation_ = 0;  // bumped by cancel(); stale answers are dropped
};

}  // namespace weather
