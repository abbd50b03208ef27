#pragma once
// The clinical documents list: each document's title and author in a cell of
// its own, 114 points high (automatic above the large text size).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"

class VLDocumentListDataProvider : public VLSampleListDataProvider {
  public:
    static constexpr double kCellHeight = 114;
    static constexpr const char* kCellIdentifier = "VLDocumentListCell";

    using VLSampleListDataProvider::VLSampleListDataProvider;

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    int64_t cellStyleForDataListViewController(VLDataListViewController*) override {
        return CellStyleCustom;
    }
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
    double customCellHeight() override;
    double customEstimatedCellHeight() override { return kCellHeight; }
    std::shared_ptr<ui::TableViewCell> customCellForObject(const VLDataListObject& object,
                                                           ui::ViewController* controller,
                                                           ui::TableView& tableView) override;
};
