/*
 * Builds the columns that the annotation box shows for a chart selection. An update stores the
 * time scope and date, asks the range formatter for entries, makes a new two-line column for each
 * and puts the date column in front. The box then fetches the result by count and index, so an
 * update has to come before the box's reload. The date column is kept from one update to the next,
 * while the value columns are replaced.
 */
#include "InteractiveCharts/VLInteractiveChartAnnotationViewDataSource.h"

#include <algorithm>
#include <cmath>

#include "base/Calendar.h"
#include "base/Make.h"
#include "healthui/PVAnnotationDateStrings.h"

VLInteractiveChartAnnotationColumnView::VLInteractiveChartAnnotationColumnView() = default;

// The labels exist only once this has run; measuring and layout use them without a null check, so
// neither may come earlier.
void VLInteractiveChartAnnotationColumnView::didCreate() {
    ui::View::didCreate();
    upper_ = base::make<ui::Label>();
    lower_ = base::make<ui::Label>();
    addSubview(upper_);
    addSubview(lower_);
}

gfx::Size VLInteractiveChartAnnotationColumnView::sizeThatFits(gfx::Size size) const {
    const gfx::Size a = upper_->sizeThatFits(size);
    const gfx::Size b = lower_->sizeThatFits(size);
    // As wide as the wider line and as tall as both together: lines of 30 × 12 and 42.3 × 18.2
    // give 43 × 31.
    return {std::ceil(std::max(a.width, b.width)), std::ceil(a.height + b.height)};
}

void VLInteractiveChartAnnotationColumnView::layoutSubviews() {
    ui::View::layoutSubviews();
    const gfx::Rect bounds = this->bounds();
    // The upper line gets its full height and the lower one what is left, never below zero: a
    // column 31 high with an upper line of 12 leaves 19.
    const double upperHeight = upper_->sizeThatFits(bounds.size).height;
    upper_->setFrame({0, 0, bounds.width(), upperHeight});
    lower_->setFrame(
        {0, upperHeight, bounds.width(), std::max(0.0, bounds.height() - upperHeight)});
}

VLInteractiveChartAnnotationViewDataSource::VLInteractiveChartAnnotationViewDataSource(
    std::shared_ptr<VLSelectedRangeFormatter> selectedRangeFormatter,
    std::optional<Colors> metricColors)
    : selectedRangeFormatter_(std::move(selectedRangeFormatter)), metricColors_(metricColors) {}

gfx::Color VLInteractiveChartAnnotationViewDataSource::primaryColor() const {
    return metricColors_ ? metricColors_->contextViewPrimaryTextColor : gfx::Color::white();
}

gfx::Color VLInteractiveChartAnnotationViewDataSource::secondaryColor() const {
    return metricColors_ ? metricColors_->contextViewSecondaryTextColor
                         : gfx::Color::white().withAlpha(0.6);
}

void VLInteractiveChartAnnotationViewDataSource::setMetricColors(std::optional<Colors> colors) {
    if (colors == metricColors_)
        return;
    metricColors_ = colors;
    // The date column outlives updates, so it has to be recoloured in place, if it has been made
    // yet. Value columns take their colours when an update builds them.
    if (dateColumn_) {
        dateColumn_->upperLabel()->setTextColor(secondaryColor());
        dateColumn_->lowerLabel()->setTextColor(secondaryColor());
    }
}

const std::shared_ptr<VLInteractiveChartAnnotationColumnView>&
VLInteractiveChartAnnotationViewDataSource::dateColumn() {
    // Made on first use, with the colours in force at that moment; later colour changes reach it
    // through setMetricColors.
    if (!dateColumn_) {
        dateColumn_ = base::make<VLInteractiveChartAnnotationColumnView>();
        for (const auto& label : {dateColumn_->upperLabel(), dateColumn_->lowerLabel()}) {
            label->setFont(gfx::Font::systemFont(12));
            label->setTextColor(secondaryColor());
        }
    }
    return dateColumn_;
}

void VLInteractiveChartAnnotationViewDataSource::updateDateText() {
    dateColumn()->upperLabel()->setText(
        healthui::PVUpperStringForAnnotationDateWithTimeScope(dateComponents_, timeScope_));
    dateColumn()->lowerLabel()->setText(
        healthui::PVLowerStringForAnnotationDateWithTimeScope(dateComponents_, timeScope_));
    dateColumn()->setNeedsLayout();
}

void VLInteractiveChartAnnotationViewDataSource::updateWithSelectionContext(
    const healthui::PVGraphViewPointSelectionContext& context,
    const healthui::PVDisplayTypePtr& displayType,
    int64_t timeScope) {
    timeScope_ = timeScope;
    // Without a start date the components keep the value they had before.
    if (const auto& start = context.selectedPointValueRange.startDate())
        dateComponents_ = base::Calendar::current().components(
            base::CalendarUnit::Era | base::CalendarUnit::Year | base::CalendarUnit::Month |
                base::CalendarUnit::Day | base::CalendarUnit::Hour | base::CalendarUnit::Minute,
            *start);
    // Without a formatter there are no entries, and the annotation consists of the date column
    // alone.
    const auto data = selectedRangeFormatter_
                          ? selectedRangeFormatter_->selectedRangeDataWithCoordinateInfo(
                                context.userInfo, majorFont_, minorFont_, displayType, timeScope, 0)
                          : std::vector<VLSelectedRangeData>{};
    // Assigning a new list drops the value columns of the previous selection. The date column must
    // be at index 0, because the box draws its separator after the first column.
    annotationLabels_ = {dateColumn()};
    for (const auto& datum : data) {
        auto column = base::make<VLInteractiveChartAnnotationColumnView>();
        column->upperLabel()->setFont(minorFont_);
        column->upperLabel()->setTextColor(primaryColor());
        column->upperLabel()->setText(VLSelectedRangeFormatter::stringForSelectedRangeData(datum));
        column->lowerLabel()->setFont(majorFont_);
        column->lowerLabel()->setTextColor(primaryColor());
        column->lowerLabel()->setAttributedText(datum.attributedString);
        annotationLabels_.push_back(column);
    }
    // Has to follow the storing of the scope and components above, since the date text is written
    // from those members and not from arguments.
    updateDateText();
}

std::shared_ptr<ui::View> VLInteractiveChartAnnotationViewDataSource::columnViewForColumnAtIndex(
    int64_t index) {
    // The sign is tested before the cast, as a negative index would become a huge unsigned one.
    // The box skips a null column.
    if (index < 0 || index >= static_cast<int64_t>(annotationLabels_.size()))
        return nullptr;
    return annotationLabels_[static_cast<size_t>(index)];
}
