#pragma once
// The clinical documents list: each document's title, patient, author,
// custodian and date in a cell of its own, 114 points high (automatic above
// the large text size). Pages come from the document query without the
// documents' data; documents added while the list is open are read again
// the same way.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"

class VLDocumentListDataProvider : public VLSampleListDataProvider {
  public:
    static constexpr double kCellHeight = 114;
    static constexpr const char* kCellIdentifier = "DocumentTableViewCell";

    using VLSampleListDataProvider::VLSampleListDataProvider;

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    health::PVQueryPtr createQueryForSampleType(
        const health::PVObjectTypePtr& type,
        std::optional<health::PVPredicate> predicate,
        int64_t limit,
        std::vector<health::PVSortDescriptor> sortDescriptors,
        PageResultsHandler resultsHandler) override;
    void refineSamplesWithCompletion(RefineCompletion completion) override;
    int64_t cellStyleForDataListViewController(VLDataListViewController*) override {
        return CellStyleCustom;
    }
    std::optional<std::string> dataListViewControllerTitleForSection(VLDataListViewController* list,
                                                                     int64_t section) override;
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
    double customCellHeight() override;
    double customEstimatedCellHeight() override { return kCellHeight; }
    std::shared_ptr<ui::TableViewCell> customCellForObject(const VLDataListObject& object,
                                                           ui::ViewController* controller,
                                                           ui::TableView& tableView) override;
};
