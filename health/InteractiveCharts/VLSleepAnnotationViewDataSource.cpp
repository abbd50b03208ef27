/*
 * Builds the columns shown for one selected night from the point information last handed to the
 * setter. The count and the column builder share one numbering: index 0 is the date, and index n
 * is the point's value n - 1. Both read the same stored pointer, so a change of information
 * between the two calls can change which indexes are valid.
 */
#include "InteractiveCharts/VLSleepAnnotationViewDataSource.h"

#include "InteractiveCharts/VLInteractiveChartAnnotationViewDataSource.h"
#include "base/Make.h"
#include "healthui/PVFormatting.h"

int64_t VLSleepAnnotationViewDataSource::numberOfColumnsForAnnotationView(
    VLInteractiveChartAnnotationView&) {
    // The extra one is the date column, which exists even before information is set; a point with
    // two values gives 3.
    return (userInfo_ ? userInfo_->numberOfColumns() : 0) + 1;
}

std::shared_ptr<ui::View> VLSleepAnnotationViewDataSource::columnViewForColumnAtIndex(
    int64_t index) {
    if (index == 0)
        return dateColumnWithDate(userInfo_ ? userInfo_->date() : std::nullopt);
    // The upper bound is inclusive because of the date column: with two values, indexes 1 and 2
    // read entries 0 and 1, while 3 gives null.
    if (!userInfo_ || index < 0 || index > userInfo_->numberOfColumns())
        return nullptr;
    const auto i = static_cast<size_t>(index - 1);
    return titleBodyColumnWithTitle(userInfo_->titles()[i], userInfo_->values()[i]);
}

// Without a date the column is still returned, with no text set, so the numbering of the value
// columns does not depend on it.
std::shared_ptr<ui::View> VLSleepAnnotationViewDataSource::dateColumnWithDate(
    std::optional<base::Date> date) const {
    auto column = base::make<VLInteractiveChartAnnotationColumnView>();
    for (const auto& label : {column->upperLabel(), column->lowerLabel()}) {
        label->setFont(gfx::Font::systemFont(12));
        label->setTextColor(gfx::Color::systemGray());
    }
    // The year above the night's day, so that the day itself shows.
    if (date) {
        column->upperLabel()->setText(
            healthui::PVLocalizedStringForDateAndTemplate(*date, 7).value_or(""));
        column->lowerLabel()->setText(
            healthui::PVLocalizedStringForDateAndTemplate(*date, 6).value_or(""));
    }
    return column;
}

std::shared_ptr<ui::View> VLSleepAnnotationViewDataSource::titleBodyColumnWithTitle(
    const std::string& title,
    const base::AttributedString& body) const {
    auto column = base::make<VLInteractiveChartAnnotationColumnView>();
    column->upperLabel()->setFont(gfx::Font::systemFont(10));
    column->upperLabel()->setTextColor(gfx::Color::white());
    column->upperLabel()->setText(title);
    column->lowerLabel()->setFont(gfx::Font::systemFont(15));
    column->lowerLabel()->setTextColor(gfx::Color::white());
    column->lowerLabel()->setAttributedText(body);
    return column;
}
