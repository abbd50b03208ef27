#pragma once
// The sessions of one kind (workouts, or breathing sessions recorded by the
// maker's watches) in a period, with the heart-rate range of each: the rows
// come when the store answers, each range when its statistics answer. A row
// opens the session's heart-rate chart. Errors are logged (debug level while
// the store is locked) and leave "no value" in place. Queries still running
// when the screen goes away are stopped. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/Heart/VLHeartRateSession.h"
#include "base/DateInterval.h"
#include "health/PVObjectType.h"
#include "health/PVQuery.h"
#include "healthui/PVTableViewController.h"
#include "healthui/PVValueRange.h"

class VLProfile;

// What a session's chart shows: the session's period, its overlay (context,
// time scope, dates, colour) and its title.
struct VLHeartRateSessionChartRequest {
    healthui::PVDateRange range;
    int64_t context = 0;
    int64_t timeScope = 4;
    base::Date startDate;
    base::Date endDate;
    std::optional<gfx::Color> overlayColor;
    std::optional<std::string> title;
    health::PVSamplePtr sample;
};

class VLHeartRateSessionListViewController : public healthui::PVTableViewController {
  public:
    VLHeartRateSessionListViewController(int64_t sessionType,
                                         base::DateInterval dateInterval,
                                         std::shared_ptr<VLProfile> profile);
    void didCreate() override;
    ~VLHeartRateSessionListViewController() override;

    std::string className() const override { return "VLHeartRateSessionListViewController"; }

    int64_t sessionType() const { return sessionType_; }
    const base::DateInterval& dateInterval() const { return dateInterval_; }
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const std::vector<std::shared_ptr<VLHeartRateSession>>& sessions() const { return sessions_; }
    const std::vector<health::PVQueryPtr>& activeDataQueries() const { return activeDataQueries_; }

    // The sample type of the sessions, none for another type.
    health::PVObjectTypePtr sampleType() const;
    // Samples in the interval; breathing sessions only from the maker's watches.
    std::optional<health::PVPredicate> queryPredicateForDateInterval(
        const base::DateInterval& interval) const;
    // The chart a row opens.
    VLHeartRateSessionChartRequest chartRequestForSession(const VLHeartRateSession& session) const;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    void startSessionQuery();
    void startHeartRateRangeQueries();
    void startHeartRateRangeQueryForSession(const std::shared_ptr<VLHeartRateSession>& session,
                                            size_t index);
    void pushControllerForSession(const VLHeartRateSession& session);
    void removeActiveQuery(const health::PVQueryPtr& query);
    void logQueryError(const char* what, const base::Error& error) const;

    int64_t sessionType_;
    base::DateInterval dateInterval_;
    std::shared_ptr<VLProfile> profile_;
    std::vector<std::shared_ptr<VLHeartRateSession>> sessions_;
    std::vector<health::PVQueryPtr> activeDataQueries_;
};
