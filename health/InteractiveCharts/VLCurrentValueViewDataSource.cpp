#include "InteractiveCharts/VLCurrentValueViewDataSource.h"

#include "VLProfile.h"
#include "healthui/PVDisplayCategoryController.h"

VLCurrentValueViewDataSource::VLCurrentValueViewDataSource(
    std::shared_ptr<VLProfile> profile,
    std::shared_ptr<VLSelectedRangeFormatter> selectedRangeFormatter)
    : profile_(std::move(profile)), selectedRangeFormatter_(std::move(selectedRangeFormatter)) {}

void VLCurrentValueViewDataSource::updateDataSourceWithGraphView(
    const healthui::PVDateGraphView& graphView,
    const healthui::PVDisplayTypePtr& displayType,
    int64_t timeScope) {
    if (auto formatter = valueRangeFormatter_.lock()) {
        // A range that cannot be named keeps the previous text.
        std::string text =
            formatter->stringForValueRange(graphView.effectiveVisibleRangeActive(), timeScope);
        if (!text.empty())
            dateIntervalString_ = std::move(text);
    }
    selectedRangeData_ = selectedRangeFormatter_
                             ? selectedRangeFormatter_->selectedRangeDataWithGraphView(
                                   graphView, majorFont_, minorFont_, displayType, timeScope, 1)
                             : std::vector<VLSelectedRangeData>{};
    if (displayType && profile_->displayCategoryController())
        textColor_ =
            displayType->colorWithDisplayCategoryController(*profile_->displayCategoryController());
}

VLSelectedRangeData VLCurrentValueViewDataSource::selectedRangeDataForColumnAtIndex(int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(selectedRangeData_.size()))
        return {};
    return selectedRangeData_[static_cast<size_t>(index)];
}
