#pragma once
// The list of stationary-discordance events: each event's heart-rate range,
// under "LONG_BEATS_PER_MINUTE" once there is an event.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"

class VLStationaryDiscordanceListDataProvider : public VLSampleListDataProvider {
  public:
    using VLSampleListDataProvider::VLSampleListDataProvider;

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    // Each event of a page learns its heart-rate range before the page is handed on.
    health::PVQueryPtr createQueryForSampleType(
        const health::PVObjectTypePtr& type,
        std::optional<health::PVPredicate> predicate,
        int64_t limit,
        std::vector<health::PVSortDescriptor> sortDescriptors,
        PageResultsHandler resultsHandler) override;
    int64_t cellStyleForDataListViewController(VLDataListViewController*) override {
        return CellStyleCustom;
    }
    std::optional<std::string> dataListViewControllerTitleForSection(VLDataListViewController* list,
                                                                     int64_t section) override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
    std::shared_ptr<ui::TableViewCell> customCellForObject(const VLDataListObject& object,
                                                           ui::ViewController* controller,
                                                           ui::TableView& tableView) override;

    // "62–75": the lowest and highest of the heart rates, none without any.
    std::optional<std::string> _minMaxHeartStringForHeartRates(
        const health::PVSampleArray& heartRates) const;
};
