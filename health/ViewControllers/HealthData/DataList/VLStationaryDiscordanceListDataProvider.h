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
    std::optional<std::string> dataListViewControllerTitleForSection(VLDataListViewController* list,
                                                                     int64_t section) override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
    std::shared_ptr<ui::TableViewCell> customCellForObject(const VLDataListObject& object,
                                                           ui::ViewController* controller,
                                                           ui::TableView& tableView) override;
};
