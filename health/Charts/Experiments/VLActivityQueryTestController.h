#pragma once
// A console check of the activity-summary provider: it asks for the day
// summaries of the day before yesterday and logs each one (its hour and the
// six values with units), trying again whenever the provider updates.

#include <memory>
#include <string>
#include <vector>

#include "Models/Data/VLPortraitActivitySummaryChartDataProvider.h"
#include "base/Calendar.h"
#include "health/PVActivitySummary.h"
#include "health/PVHealthStore.h"

class VLProfile;

class VLActivityQueryTestController
    : public VLActivitySummaryDataProviderObserver,
      public std::enable_shared_from_this<VLActivityQueryTestController> {
  public:
    explicit VLActivityQueryTestController(std::shared_ptr<VLProfile> profile)
        : profile_(std::move(profile)) {}

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const std::shared_ptr<VLPortraitActivitySummaryChartDataProvider>& provider() const {
        return provider_;
    }
    // What the test wrote, oldest first.
    const std::vector<std::string>& loggedLines() const { return lines_; }

    void runTest();

    // VLActivitySummaryDataProviderObserver:
    void activitySummaryDataProviderDidUpdateActivitySummaries(
        VLPortraitActivitySummaryChartDataProvider& provider) override;

    // The lines of one summary: its date in the calendar, then one line per value.
    static std::vector<std::string> linesForActivitySummary(
        const health::PVActivitySummary& summary,
        const base::Calendar& calendar);
    // "MM/dd/yyyy-HH:mm:ss" in the local time zone.
    static std::string _stringForDate(base::Date date);
    void _logDataFromTimeScope(int64_t timeScope, const std::string& title);
    void _logDataFromAllTimeScopes();
    // The test's own hourly reader: the store's hourly activity records of
    // [start, end), merged per hour without goals. The handler runs on the
    // store's thread, with none and the error when a record list is missing.
    static void _hourlyActivityDataForStartDate(
        base::Date start,
        base::Date end,
        const std::shared_ptr<health::PVHealthStore>& healthStore,
        const base::Calendar& calendar,
        VLPortraitActivitySummaryChartDataProvider::HourlyDataHandler handler);

  private:
    void _logTrialQuery();
    void log(const std::string& line);
    void _logActivitySummary(const health::PVActivitySummary& summary,
                             const base::Calendar& calendar);

    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> provider_;
    std::vector<std::string> lines_;
};
