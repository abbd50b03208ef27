/*
 * Declares the state and the callbacks through which a list controller starts a collection, reads
 * rows and stops it again. A subclass names the types to query through sampleTypes, and the
 * private methods turn each type into a short query followed by a full one. Rows are replaced as a
 * whole by each successful answer, so indexes and references taken from them do not outlive an
 * update.
 */
#pragma once
// The base of the day-by-day lists of a quantity type: one row per calendar
// day with the day's minimum and maximum (discrete types) or sum. The last
// month comes first, less its oldest, partly covered day; then the whole
// history, which keeps answering changes until the list stops. Store answers
// are applied on the main queue, where the list reads the days.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLDataListViewControllerDataProvider.h"
#include "health/PVQuantityType.h"
#include "health/PVQuery.h"
#include "health/PVStatisticsCollection.h"
#include "healthui/PVDisplayType.h"

class VLProfile;

namespace healthui {
class PVUnitPreferenceController;
}

// Instances must be held by a shared_ptr before collecting starts, because the query handlers take
// a weak pointer to the object.
class VLSampleListStatisticsDataProvider
    : public VLDataListViewControllerDataProvider,
      public std::enable_shared_from_this<VLSampleListStatisticsDataProvider> {
  public:
    VLSampleListStatisticsDataProvider(healthui::PVDisplayTypePtr displayType,
                                       std::shared_ptr<VLProfile> profile);
    ~VLSampleListStatisticsDataProvider() override;

    // Read at each start and each delete. The empty default means that no query is started and
    // nothing is deleted.
    virtual std::vector<health::PVObjectTypePtr> sampleTypes() const { return {}; }

    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController() const {
        return unitController_;
    }
    // Newest day first. The reference follows later changes, so copy the vector to keep a
    // snapshot.
    const std::vector<health::PVStatistics>& data() const { return data_; }
    const health::PVStatistics& statisticsAtIndexPath(const ui::IndexPath& indexPath) const;
    const std::vector<health::PVQueryPtr>& activeDataQueries() const { return activeDataQueries_; }

    // VLDataListViewControllerDataProvider:
    int64_t cellStyleForDataListViewController(VLDataListViewController*) override {
        return CellStyleQuantity;
    }
    // Days are rows, not sections, so the section arguments of the other callbacks are ignored.
    int64_t numberOfSectionsForDataListViewController(VLDataListViewController*) override {
        return 1;
    }
    std::optional<std::string> dataListViewControllerTitleForSection(VLDataListViewController* list,
                                                                     int64_t section) override;
    int64_t dataListViewControllerNumberOfObjectsForSection(VLDataListViewController*,
                                                            int64_t) override {
        return static_cast<int64_t>(data_.size());
    }
    VLDataListObject dataListViewControllerObjectAtIndex(VLDataListViewController* list,
                                                         int64_t index,
                                                         int64_t section) override;
    std::optional<std::string> dataListViewControllerSecondaryTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
    void dataListViewControllerShouldStartCollectingDataWithUpdateHandler(
        VLDataListViewController* list,
        UpdateHandler handler) override;
    void dataListViewControllerShouldStopCollectingData(VLDataListViewController* list) override;
    void deleteObjectsAtIndexPath(const ui::IndexPath& indexPath,
                                  const std::shared_ptr<health::PVHealthStore>& healthStore,
                                  int64_t options,
                                  DeleteCompletion completion) override;
    bool dataListViewControllerDidRemoveObjectAtIndex(VLDataListViewController* list,
                                                      int64_t index,
                                                      int64_t section) override;
    // Drops the rows only. Running queries go on, and their next answer fills the list again with
    // what the store then holds.
    void dataListViewControllerDidDeleteAllData(VLDataListViewController*) override {
        data_.clear();
    }
    // Nothing is loaded on scrolling, since the second query already brings the whole history.
    void dataListViewControllerIsNearEndOfScreen(VLDataListViewController*) override {}
    std::shared_ptr<ui::ViewController> dataListViewControllerViewControllerForItemAtIndexPath(
        VLDataListViewController* list,
        const ui::IndexPath& indexPath) override;
    const std::optional<health::PVPredicate>& defaultQueryPredicate() const override {
        return defaultQueryPredicate_;
    }
    // Set this before collecting starts. A query takes the predicate when it is built, so one
    // already running keeps the old filter, while a delete or a drill-down uses the new one at
    // once.
    void setDefaultQueryPredicate(std::optional<health::PVPredicate> predicate) override {
        defaultQueryPredicate_ = std::move(predicate);
    }
    // This class always gives a value; it is false from the start of a collection until the
    // all-time query answers.
    std::optional<bool> hasCompleteDataSet() const override { return hasCompleteDataSet_; }

  private:
    // Chooses the predicate in startQuery and tells the initial handler whether a further query
    // must follow.
    enum class Span { LastMonth, AllTime };

    void startQuery(const std::shared_ptr<const health::PVQuantityType>& type, Span span);
    // On the main queue.
    void handleResults(const std::optional<health::PVStatisticsCollection>& collection,
                       const health::PVQueryPtr& query,
                       const health::PVObjectTypePtr& type,
                       bool complete,
                       const std::optional<base::Error>& error);
    // Only removes the query from the active list; stopping it in the store is up to the caller.
    void forgetQuery(const health::PVQueryPtr& query);
    std::optional<health::PVPredicate> predicateForTheLastMonth() const;

    healthui::PVDisplayTypePtr displayType_;
    // Keeps the profile alive for the destructor, which needs its health store to stop the
    // queries.
    std::shared_ptr<VLProfile> profile_;
    // Taken from profile_ during construction, so it must stay declared after it.
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    std::optional<health::PVPredicate> defaultQueryPredicate_;
    bool hasCompleteDataSet_ = false;
    std::vector<health::PVStatistics> data_;
    // Holds what has to be stopped at a restart, a stop or destruction. A query is listed before
    // it is executed.
    std::vector<health::PVQueryPtr> activeDataQueries_;
    std::set<int64_t> activeQueryTypes_;
    // May be empty, so it is tested before each call. It outlives a stop, but the generation check
    // then keeps old answers from reaching it.
    UpdateHandler updateHandler_;
    // Answers of an earlier collection are dropped.
    uint64_t generation_ = 0;
};
