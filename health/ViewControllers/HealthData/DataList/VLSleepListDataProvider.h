#pragma once
// The sleep list: one section per night (18:00 to 18:00), newest night first,
// each night's samples in the order they began, each row its length and
// times, and whether it was in bed, asleep or awake.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Models/Data/VLTimePeriod.h"
#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"

// The night's title, its days ("Mar 19 – 20, 2024").
std::string VLSleepTitleString(const VLTimePeriod& night);
// "7 hr 30 min (10:45 PM – 6:15 AM)".
std::string VLSleepDisplayString(const health::PVSample& sample);

class VLSleepListDataProvider : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    int64_t cellStyleForDataListViewController(VLDataListViewController*) override {
        return CellStyleSubtitle;
    }
    int64_t numberOfSectionsForDataListViewController(VLDataListViewController*) override;
    std::optional<std::string> dataListViewControllerTitleForSection(VLDataListViewController* list,
                                                                     int64_t section) override;
    int64_t dataListViewControllerNumberOfObjectsForSection(VLDataListViewController* list,
                                                            int64_t section) override;
    VLDataListObject dataListViewControllerObjectAtIndex(VLDataListViewController* list,
                                                         int64_t index,
                                                         int64_t section) override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
    std::optional<std::string> dataListViewControllerSecondaryTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
    bool dataListViewControllerDidRemoveObjectAtIndex(VLDataListViewController* list,
                                                      int64_t index,
                                                      int64_t section) override;
    void dataListViewControllerDidDeleteAllData(VLDataListViewController* list) override;

    const std::vector<std::shared_ptr<VLTimePeriod>>& orderedKeys() const { return orderedKeys_; }

  protected:
    void _callUpdateHandler() override;

  private:
    // By the night's start, in seconds since the reference date.
    using SleepData = std::unordered_map<double, health::PVSampleArray>;

    void _sleepDataDictionaryFromSamples();
    health::PVSamplePtr _sleepSampleAtIndex(int64_t index, int64_t section) const;
    const health::PVSampleArray* samplesOfNight(int64_t section) const;
    double nightKey(int64_t section) const;

    SleepData sleepData_;
    std::vector<std::shared_ptr<VLTimePeriod>> orderedKeys_;
    // Every page regroups all samples; the night of a start date is worked
    // out once per time zone.
    std::unordered_map<double, std::shared_ptr<VLTimePeriod>> nightsByStartDate_;
    std::string nightsTimeZone_;
};
