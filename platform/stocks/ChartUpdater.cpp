/*
 * Runs one chart request at a time and turns its answer into a stamped, cached chart. Success,
 * failure and cancellation of a started load meet in end(), which clears the running request and
 * calls the completion once. A failed load leaves the previous chart in place.
 */
#include "stocks/ChartUpdater.h"

#include <algorithm>

#include "base/Clock.h"
#include "stocks/ChartData.h"
#include "stocks/ServiceRequest.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"

void ChartUpdater::updateChartForStock(const std::shared_ptr<Stock>& stock,
                                       int interval,
                                       Completion completion) {
    if (request_)
        cancel();
    // An interval of 12 becomes 8 and -1 becomes 0.
    interval = std::clamp(interval, 0, kMaxInterval);
    if (!stock) {
        if (completion)
            completion(false);
        return;
    }
    completion_ = std::move(completion);
    request_ = ServiceRequest::chartRequest(stock->symbol(), interval);
    std::weak_ptr<ChartUpdater> weakSelf = weak_from_this();
    auto request = request_;
    request_->start([weakSelf, request](base::Result<ServiceRequest::Response> result) {
        auto self = weakSelf.lock();
        // An answer counts only while its own request is still the current one.
        if (!self || self->request_ != request)
            return;
        if (!result.ok() || !result->chart) {
            self->end(false);
            return;
        }
        // Loaded at uptime 1000, the chart expires at 1300.
        result->chart->setExpirationTime(base::Clock::current().uptime() + kChartLifetime);
        self->chartData_ = result->chart;
        StockManager::sharedManager().setCachedChartData(result->chart);
        self->end(true);
    });
}

void ChartUpdater::cancel() {
    end(false);
}

void ChartUpdater::failWithError(const base::Error&) {
    end(false);
}

void ChartUpdater::end(bool success) {
    if (!request_)
        return;
    // The members are emptied first because cancel() can call back into the lambda above, which
    // must then find its request replaced.
    auto request = std::move(request_);
    request_ = nullptr;
    auto completion = std::move(completion_);
    completion_ = nullptr;
    request->cancel();
    hadError_ = !success;
    if (completion)
        completion(success);
}

std::optional<base::Value> ChartUpdater::dataSeries() const {
    if (!chartData_)
        return std::nullopt;
    return chartData_->dataSeries();
}
