#pragma once
// What the sleep panels share: the analysis they were made for, its first
// night and that night's primary period (none without), and the texts of
// the panels' keys, durations and times.

#include <cstdint>
#include <optional>
#include <string>

#include "ViewControllers/HealthData/Sleep/VLChartDetailViewDataSource.h"
#include "base/Date.h"
#include "health/PVSleepAnalysis.h"

class VLSleepDetailViewAnalysisDataSource : public VLChartDetailViewDataSource {
  public:
    explicit VLSleepDetailViewAnalysisDataSource(health::PVSleepAnalysis sleepAnalysis);

    const health::PVSleepAnalysis& sleepAnalysis() const { return sleepAnalysis_; }
    const std::optional<health::PVSleepDay>& sleepDay() const { return sleepDay_; }
    const std::optional<health::PVSleepPeriod>& sleepPeriod() const { return sleepPeriod_; }

    // VLChartDetailViewDataSource: two rows of one section, unless a panel says otherwise.
    int64_t numberOfRows() const override { return 2; }
    int64_t numberOfColumnsForRow(int64_t row) const override {
        return row == 0 || row == 1 ? 1 : 0;
    }

  protected:
    static std::string text(const char* key);
    // A clock time in the local zone, or the no-data text without a date.
    static std::string timeText(std::optional<base::Date> date);
    // The period, or an empty one (zero durations) when there is none.
    health::PVSleepPeriod periodOrEmpty() const {
        return sleepPeriod_.value_or(health::PVSleepPeriod{});
    }
    std::optional<base::Date> periodStart() const;
    std::optional<base::Date> periodEnd() const;
    void forget();

  private:
    health::PVSleepAnalysis sleepAnalysis_;
    std::optional<health::PVSleepDay> sleepDay_;
    std::optional<health::PVSleepPeriod> sleepPeriod_;
};
