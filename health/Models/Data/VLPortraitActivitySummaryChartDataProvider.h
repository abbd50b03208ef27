#pragma once
// The activity data (move, exercise and stand with their goals) of every
// screen that draws activity: one read of five years of daily summaries kept
// per time scope (0 year … 3 day) as summaries and as chart point sets, and
// five-day pages of hourly activity read on demand. Not a portrait data
// provider: it answers none until its data is there and tells its observers
// when it stored or dropped data. Store changes of summaries, a new day and a
// change of the energy unit drop what it holds. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/Data/VLActivitySummaryChartPointSet.h"
#include "Models/Data/VLHourlyActivitySummary.h"
#include "base/Cache.h"
#include "base/Calendar.h"
#include "base/WeakSet.h"
#include "health/PVActivityStatisticsQuery.h"
#include "health/PVActivitySummary.h"
#include "health/PVUnit.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVHealthQueryFetchOperation.h"
#include "healthui/PVValueRange.h"

namespace health {
class PVActivitySummaryQuery;
class PVHealthStore;
}  // namespace health
class VLPortraitActivitySummaryChartDataProvider;
class VLProfile;

class VLActivitySummaryDataProviderObserver {
  public:
    virtual ~VLActivitySummaryDataProviderObserver() = default;
    // On the main queue, after the provider stored new data or dropped what it had.
    virtual void activitySummaryDataProviderDidUpdateActivitySummaries(
        VLPortraitActivitySummaryChartDataProvider& provider) = 0;
};

class VLPortraitActivitySummaryChartDataProvider
    : public healthui::PVDateCacheObserver,
      public std::enable_shared_from_this<VLPortraitActivitySummaryChartDataProvider> {
  public:
    using Summaries = std::vector<health::PVActivitySummaryPtr>;
    using PointSets = std::vector<VLActivitySummaryChartPointSetPtr>;
    // (hours, error): the hours of a page, or none with the error.
    using HourlyDataHandler =
        std::function<void(std::optional<std::vector<VLHourlyActivitySummaryPtr>>,
                           std::optional<base::Error>)>;

    // Seconds of one hourly page, counted from the reference date.
    static constexpr double kHourlyPageLength = 432000;

    explicit VLPortraitActivitySummaryChartDataProvider(const std::shared_ptr<VLProfile>& profile);
    void didCreate();
    ~VLPortraitActivitySummaryChartDataProvider() override;

    bool activitySummariesAreLoading() const { return outstandingFetchOperation_ != nullptr; }
    // Scopes 0 to 3; on a miss a read starts (unless one runs) and none is
    // answered. Other scopes answer none and read nothing.
    std::optional<Summaries> activitySummariesForTimeScope(int64_t timeScope);
    std::optional<PointSets> activitySummaryChartPointsForTimeScope(int64_t timeScope);
    // The last daily summary, or none (may start the read).
    health::PVActivitySummaryPtr latestActivitySummary();
    // Scope 0: one average summary per month whose span meets the range; 1
    // and 2: the daily summaries in it; 3: the hourly summaries in it, none
    // while a page it touches is missing (the first missing one is asked
    // for). Any other scope: none.
    std::optional<Summaries> activitySummariesForDateRange(const healthui::PVDateRange& range,
                                                           int64_t timeScope);

    void addObserver(const std::shared_ptr<VLActivitySummaryDataProviderObserver>& observer);
    void removeObserver(const std::shared_ptr<VLActivitySummaryDataProviderObserver>& observer);

    std::shared_ptr<VLProfile> profile() const { return profile_.lock(); }
    void setProfile(const std::shared_ptr<VLProfile>& profile) { profile_ = profile; }

    // healthui::PVDateCacheObserver:
    void dateCacheDidUpdate(healthui::PVDateCache& dateCache,
                            const std::string& notification) override;

    std::string description() const;

  protected:
    // The five-year read (its one query answers the summaries in day order).
    virtual healthui::PVHealthQueryFetchOperationPtr _fetchOperationForTimeScope(
        int64_t timeScope,
        healthui::PVHealthQueryFetchOperation::Completion completion);
    // The hours starting in [start, end), each read whole, with their days' goals;
    // the handler runs on a store thread.
    virtual void _hourlyActivityDataForStartDate(
        base::Date start,
        base::Date end,
        const std::shared_ptr<health::PVHealthStore>& store,
        const base::Calendar& calendar,
        HourlyDataHandler handler);

  private:
    // What the partition of a read needs, taken on the main thread when it starts.
    struct ReadContext {
        base::Calendar calendar;
        health::PVUnit energyUnit;
        std::optional<base::Date> monthMaximum, monthMinimum, weekMinimum, dayMinimum;
    };
    struct Partition {
        std::map<int64_t, Summaries> summaries;
        std::map<int64_t, PointSets> pointSets;
    };
    using PagePtr = std::shared_ptr<VLHourlyActivitySummaryPage>;

    void _fetchValueWithRetryCount(int attemptsLeft);
    void fetchCompleted(const healthui::PVHealthQueryFetchOperationPtr& operation,
                        uint64_t generation,
                        int attemptsLeft,
                        std::optional<Partition> partition,
                        std::optional<base::Error> error);
    ReadContext readContext();
    static Partition _partitionAndProcessActivitySummariesForAllTimeScopes(
        const Summaries& summaries,
        const ReadContext& context);
    static PointSets _activitySummaryChartPointsForActivitySummariesOfYearScope(
        const Summaries& summaries,
        const ReadContext& context);

    std::optional<Summaries> _dayActivitySummariesForDateRange(const healthui::PVDateRange& range);
    std::optional<Summaries> _monthActivitySummariesForDateRange(
        const healthui::PVDateRange& range);
    std::optional<Summaries> _hourActivitySummariesForDateRange(const healthui::PVDateRange& range);
    void _submitHourlyQueryForPageNumber(int64_t page);
    void loadPage(int64_t page, const PagePtr& loading, int attemptsLeft);
    void _hourlyActivityPageDataArrived(
        std::optional<std::vector<VLHourlyActivitySummaryPtr>> items,
        int64_t page,
        const PagePtr& loading,
        int attemptsLeft,
        std::optional<base::Error> error);
    // Drops the pages that hold any hour of [start, end).
    void dropHourlyPages(base::Date start, base::Date end);

    void _setupActivitySummaryChangeObserver();
    void _stopActivitySummaryChangeObserver();
    void _clearCaches();
    void _alertObserversDidUpdateValues();
    void _unitPreferencesDidUpdate(const std::vector<health::PVObjectTypePtr>* types);
    const base::Calendar& cachedCalendar();
    health::PVUnit energyUnit() const;

    base::WeakSet<VLActivitySummaryDataProviderObserver> observers_;
    base::Cache<int64_t, Summaries> summariesCache_;
    std::map<int64_t, PointSets> pointSetsCache_;
    std::optional<base::Calendar> cachedCalendar_;
    healthui::PVHealthQueryFetchOperationPtr outstandingFetchOperation_;
    // Bumped whenever the stores are dropped, so a read begun before answers nothing.
    uint64_t generation_ = 0;
    std::shared_ptr<health::PVActivitySummaryQuery> observerQuery_;
    base::Cache<int64_t, PagePtr> hourlyActivitySummaryCache_{0, 10};
    std::weak_ptr<VLProfile> profile_;
};

// The hours starting in [start, end) that have a record, each record in the
// hour that holds it. With days, each hour takes the goals of its day (and a
// stand goal of 1 when its day has none); without, no goals at all.
std::vector<VLHourlyActivitySummaryPtr> VLHourlyActivitySummariesFromRecords(
    base::Date start,
    base::Date end,
    const base::Calendar& calendar,
    const std::vector<health::PVActivityQuantityRecord>& move,
    const std::vector<health::PVActivityQuantityRecord>& exercise,
    const std::vector<health::PVActivityStandRecord>& stand,
    const std::vector<health::PVActivitySummaryPtr>* days);
