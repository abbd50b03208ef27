#pragma once
// Loads the chart of one stock over one interval (0 the day, up to 8 the
// longest), keeps it in the stock manager's cache with an expiration, and
// answers its data series for the watch. One load at a time: a new one ends
// the one before it with failure. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "base/Error.h"
#include "base/Value.h"

class ChartData;
class ServiceRequest;
class Stock;

class ChartUpdater : public std::enable_shared_from_this<ChartUpdater> {
  public:
    using Completion = std::function<void(bool success)>;
    static constexpr int kMaxInterval = 8;
    // Seconds a loaded chart stays fresh.
    static constexpr double kChartLifetime = 300;

    ChartUpdater() = default;
    ChartUpdater(const ChartUpdater&) = delete;
    ChartUpdater& operator=(const ChartUpdater&) = delete;

    void updateChartForStock(const std::shared_ptr<Stock>& stock,
                             int interval,
                             Completion completion);
    void cancel();
    void failWithError(const base::Error& error);
    bool isLoading() const { return request_ != nullptr; }
    bool hadError() const { return hadError_; }

    // The last chart loaded and its series; none before one loaded.
    const std::shared_ptr<ChartData>& chartData() const { return chartData_; }
    std::optional<base::Value> dataSeries() const;

  private:
    void end(bool success);

    std::shared_ptr<ServiceRequest> request_;
    Completion completion_;
    std::shared_ptr<ChartData> chartData_;
    bool hadError_ = false;
};
