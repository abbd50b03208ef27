#pragma once
// The workouts list: one row per workout with its duration as a stopwatch
// writes it, under "WORKOUTS".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"
#include "healthui/PVWorkoutDurationNumberFormatter.h"

class VLWorkoutListDataProvider : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;

    static const healthui::PVWorkoutDurationNumberFormatter& timePeriodFormatter();
    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    std::optional<std::string> dataListViewControllerTitleForSection(VLDataListViewController* list,
                                                                     int64_t section) override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
};
