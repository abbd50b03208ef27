/*
 * Takes a snapshot of the graph for the header: updateDataSourceWithGraphView works out text,
 * columns and colour in one go, and the view then reads only the stored results. Nothing refreshes
 * by itself, so the update has to run after each change of range, type or scope.
 */
#include "InteractiveCharts/VLCurrentValueViewDataSource.h"

#include "VLProfile.h"
#include "healthui/PVDateAdditions.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVFormatting.h"

VLCurrentValueViewDataSource::VLCurrentValueViewDataSource(
    std::shared_ptr<VLProfile> profile,
    std::shared_ptr<VLSelectedRangeFormatter> selectedRangeFormatter)
    : profile_(std::move(profile)), selectedRangeFormatter_(std::move(selectedRangeFormatter)) {}

std::optional<std::string> VLCurrentValueViewDataSource::defaultStringForValueRange(
    const healthui::PVDateRange& range,
    int64_t timeScope) {
    if (!range.minValue() || !range.maxValue())
        return std::nullopt;
    const base::DateInterval interval = healthui::pv_dateIntervalWithValueRange(range);
    if (timeScope == 3)
        return healthui::pv_hourDateIntervalFormatter().stringFromDate(interval.start,
                                                                       interval.end());
    // Days: the period's end is the midnight after its last day.
    const base::Date last =
        interval.duration > 1 ? interval.end().addingTimeInterval(-1) : interval.end();
    // For 3 June 00:00 to 10 June 00:00, last is 9 June 23:59:59, so the text names 3 to 9 June. A
    // range of a second or less keeps its end, as stepping back could put it before the start.
    return healthui::pv_dayIntervalFormatter().stringFromDate(interval.start, last);
}

void VLCurrentValueViewDataSource::updateDataSourceWithGraphView(
    const healthui::PVDateGraphView& graphView,
    const healthui::PVDisplayTypePtr& displayType,
    int64_t timeScope) {
    // A range that cannot be named keeps the previous text.
    const auto& range = graphView.effectiveVisibleRangeActive();
    std::optional<std::string> text;
    // The formatter is held weakly; once it is gone the default text takes over.
    if (auto formatter = valueRangeFormatter_.lock())
        text = formatter->stringForValueRange(range, timeScope);
    else
        text = defaultStringForValueRange(range, timeScope);
    if (text && !text->empty())
        dateIntervalString_ = std::move(*text);
    // The columns are replaced at each update and emptied without a formatter, unlike text and
    // colour, which keep their last value when no new one can be had.
    selectedRangeData_ = selectedRangeFormatter_
                             ? selectedRangeFormatter_->selectedRangeDataWithGraphView(
                                   graphView, majorFont_, minorFont_, displayType, timeScope, 1)
                             : std::vector<VLSelectedRangeData>{};
    if (displayType && profile_->displayCategoryController())
        textColor_ =
            displayType->colorWithDisplayCategoryController(*profile_->displayCategoryController());
}

VLSelectedRangeData VLCurrentValueViewDataSource::selectedRangeDataForColumnAtIndex(int64_t index) {
    // An index outside the stored columns gives an empty column instead of reading past the
    // vector.
    if (index < 0 || index >= static_cast<int64_t>(selectedRangeData_.size()))
        return {};
    return selectedRangeData_[static_cast<size_t>(index)];
}
