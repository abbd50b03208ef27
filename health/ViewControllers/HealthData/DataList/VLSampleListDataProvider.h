#pragma once
// The base of every list of samples: the samples of its types, newest end
// date first, fetched in pages of 200 as the user nears the end of the list,
// and kept up to date with samples added to and removed from the store while
// the list is open. Subclasses name the types and write the row text. Main
// thread only; store answers hop to the main queue.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VLSampleTypeUpdateController.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewControllerDataProvider.h"
#include "base/UUID.h"
#include "health/PVFilter.h"
#include "health/PVQuery.h"
#include "health/PVSortDescriptor.h"
#include "health/PVSortedSampleArray.h"
#include "healthui/PVDataMetadataViewController.h"
#include "healthui/PVDisplayType.h"

class VLProfile;

namespace healthui {
class PVDisplayTypeController;
class PVUnitPreferenceController;
}  // namespace healthui

class VLSampleListDataProvider : public VLDataListViewControllerDataProvider,
                                 public VLSampleTypeUpdateControllerObserver,
                                 public healthui::PVDataMetadataViewControllerDelegate,
                                 public std::enable_shared_from_this<VLSampleListDataProvider> {
  public:
    static constexpr int64_t kPageSize = 200;
    using PageResultsHandler =
        std::function<void(health::PVSampleArray results, std::optional<base::Error> error)>;
    using RefineCompletion = std::function<void(std::optional<std::set<base::UUID>> remove,
                                                std::optional<health::PVSampleArray> add)>;

    VLSampleListDataProvider(healthui::PVDisplayTypePtr displayType,
                             std::shared_ptr<VLProfile> profile);
    ~VLSampleListDataProvider() override;

    // Hooks.
    virtual std::vector<health::PVObjectTypePtr> sampleTypes() const { return {}; }
    virtual std::optional<health::PVPredicate> predicateForType(
        const health::PVObjectTypePtr& type) const {
        (void)type;
        return std::nullopt;
    }
    // The page query; the handler may be called on any thread.
    virtual health::PVQueryPtr createQueryForSampleType(
        const health::PVObjectTypePtr& type,
        std::optional<health::PVPredicate> predicate,
        int64_t limit,
        std::vector<health::PVSortDescriptor> sortDescriptors,
        PageResultsHandler resultsHandler);
    // After a live update: what else to drop or add (nothing by default).
    virtual void refineSamplesWithCompletion(RefineCompletion completion);

    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const health::PVSortedSampleArray& samples() const { return samples_; }
    const std::shared_ptr<health::PVHealthStore>& healthStore() const;
    const std::shared_ptr<healthui::PVDisplayTypeController>& displayTypeController() const;
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController() const;

    // VLDataListViewControllerDataProvider:
    int64_t cellStyleForDataListViewController(VLDataListViewController*) override {
        return CellStyleQuantity;
    }
    int64_t numberOfSectionsForDataListViewController(VLDataListViewController*) override {
        return 1;
    }
    std::optional<std::string> dataListViewControllerTitleForSection(VLDataListViewController* list,
                                                                     int64_t section) override;
    int64_t dataListViewControllerNumberOfObjectsForSection(VLDataListViewController* list,
                                                            int64_t section) override;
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
    void dataListViewControllerDidDeleteAllData(VLDataListViewController* list) override;
    void dataListViewControllerIsNearEndOfScreen(VLDataListViewController* list) override;
    std::shared_ptr<ui::ViewController> dataListViewControllerViewControllerForItemAtIndexPath(
        VLDataListViewController* list,
        const ui::IndexPath& indexPath) override;
    const std::optional<health::PVPredicate>& defaultQueryPredicate() const override {
        return defaultQueryPredicate_;
    }
    void setDefaultQueryPredicate(std::optional<health::PVPredicate> predicate) override;

    // VLSampleTypeUpdateControllerObserver:
    void updateControllerDidReceiveUpdateForType(
        VLSampleTypeUpdateController& controller,
        const health::PVObjectTypePtr& type,
        const health::PVSampleArray& samplesAdded,
        const std::vector<health::PVDeletedObjectRecord>& objectsRemoved) override;

    // healthui::PVDataMetadataViewControllerDelegate:
    std::shared_ptr<health::PVHealthStore> metadataHealthStore() override { return healthStore(); }
    std::shared_ptr<healthui::PVUnitPreferenceController> metadataUnitController() override {
        return unitController();
    }
    std::shared_ptr<healthui::PVDisplayTypeController> metadataDisplayTypeController() override {
        return displayTypeController();
    }
    std::optional<health::PVPredicate> defaultPredicateForSampleType(
        const health::PVObjectTypePtr& type) override;
    std::shared_ptr<ui::ViewController> viewControllerForSampleType(
        const health::PVObjectTypePtr& type,
        std::optional<health::PVPredicate> subSamplePredicate,
        std::string title) override;

  protected:
    // Tells the list the samples changed; subclasses that derive rows from the
    // samples update them first.
    virtual void _callUpdateHandler();
    // For subclasses that keep rows of their own in step with the samples.
    health::PVSortedSampleArray& _mutableSamples() { return samples_; }
    // Drops the listed samples that start in [start, end).
    void _removeSamplesInDateRange(base::Date start, base::Date end);

  private:
    struct PagingContext {
        bool requiresPaging = true;
        bool fetchingData = false;
        std::optional<base::Date> earliestProcessedSampleDate;
        health::PVQueryPtr currentQuery;
    };

    void requestNextPageOfData();
    void requestNextPageOfDataForSampleType(const health::PVObjectTypePtr& type);
    PagingContext* pagingContextForSampleType(const health::PVObjectTypePtr& type);
    void handleQueryResultsForSampleType(const health::PVObjectTypePtr& type,
                                         const health::PVSampleArray& results,
                                         bool failed);
    std::set<base::UUID> UUIDsForSamplesWithEndDate(base::Date date) const;
    bool acceptsLiveSample(const health::PVObjectTypePtr& type,
                           const health::PVSample& sample) const;

    healthui::PVDisplayTypePtr displayType_;
    std::shared_ptr<VLProfile> profile_;
    health::PVSortedSampleArray samples_;
    std::optional<health::PVPredicate> defaultQueryPredicate_;
    std::shared_ptr<health::PVFilter> defaultQueryPredicateFilter_;
    UpdateHandler updateCallback_;
    std::map<int64_t, PagingContext> pagingContexts_;  // by data-type code
    // Page answers of an earlier collection are dropped.
    uint64_t generation_ = 0;
    bool collecting_ = false;
};

// Deletes one listed object; a correlation takes its members with it in the
// same call. The options go to the store unchanged.
void VLDeleteObjectWithHealthStore(const health::PVObjectPtr& object,
                                   const std::shared_ptr<health::PVHealthStore>& healthStore,
                                   int64_t options,
                                   health::PVHealthStore::Completion completion);

// Counts every sample of a type in the store; the handler runs on the main
// queue with the count, or none and the error.
void VLCountSamplesOfType(
    const std::shared_ptr<health::PVHealthStore>& healthStore,
    const health::PVObjectTypePtr& type,
    std::function<void(std::optional<int64_t> count, std::optional<base::Error> error)> handler);
