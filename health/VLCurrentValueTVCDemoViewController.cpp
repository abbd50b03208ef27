/*
 * Fills a plain table with cards built from ready-made text, so the card cell can be shown with
 * known content. The constructor builds one value source per row, and the table callbacks then
 * work from that list: its size gives the row count, and the row index picks the source handed to
 * a new or recycled cell. The profile supplies the display category for the sources and the date
 * cache for the cells.
 */
#include "VLCurrentValueTVCDemoViewController.h"

#include "VLProfile.h"
#include "ViewControllers/Today/VLCurrentValueTableViewCell.h"
#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "healthui/PVDisplayCategoryController.h"
#include "ui/lists/TableView.h"

namespace {

constexpr const char* kCellIdentifier = "VLCurrentValueTableViewCell";

}  // namespace

base::AttributedString VLCurrentValueTVCDemoFakePrimaryValueSource::mostRecentValueWithValueFont(
    const gfx::Font& valueFont,
    const gfx::Font& unitFont) {
    base::AttributedString text(mostRecentValueText,
                                {{gfx::kFontAttribute, base::AttributeValue(valueFont)}});
    // An empty unit adds nothing, not even the space: "10,000" with "steps" gives "10,000 steps",
    // while "Indeterminate" stays as it is.
    if (!mostRecentUnitText.empty())
        text.append(base::AttributedString(
            " " + mostRecentUnitText, {{gfx::kFontAttribute, base::AttributeValue(unitFont)}}));
    return text;
}

VLCurrentValueTVCDemoViewController::VLCurrentValueTVCDemoViewController(
    std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Plain), profile_(std::move(profile)) {
    // createDataSources() reads profile_, which must be set and non-null by now.
    dataSources_ = createDataSources();
}

std::vector<std::shared_ptr<VLCurrentValueTVCDemoFakePrimaryValueSource>>
VLCurrentValueTVCDemoViewController::createDataSources() const {
    struct Row {
        const char* name;
        const char* value;
        const char* unit;
        const char* context;
    };
    // Values are finished text, grouping marks included, so no number formatting takes place here.
    static const Row rows[] = {
        {"Schritte", "18.625", "Schritte", "9.7., 18:41"},
        {"Steps", "10,000", "steps", "Last Updated: Today 12:00pm"},
        {"Ovulation Test Result", "Indeterminate", "", "Last Updated: Today 12:00pm"},
    };
    const auto& categories = profile_->displayCategoryController()->allDisplayCategories();
    // All rows share the first category; with no categories they get a null one.
    const auto category = categories.empty() ? nullptr : categories.front();
    std::vector<std::shared_ptr<VLCurrentValueTVCDemoFakePrimaryValueSource>> sources;
    for (const auto& row : rows) {
        auto type = std::make_shared<VLCurrentValueTVCDemoFakeDisplayType>();
        type->setDisplayName(row.name);
        auto source = std::make_shared<VLCurrentValueTVCDemoFakePrimaryValueSource>();
        source->setDisplayType(type);
        source->setDisplayCategory(category);
        source->mostRecentValueText = row.value;
        source->mostRecentUnitText = row.unit;
        source->setPrimaryValueContextualText(row.context);
        source->marginMode = 1;
        sources.push_back(std::move(source));
    }
    return sources;
}

int64_t VLCurrentValueTVCDemoViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(dataSources_.size());
}

std::shared_ptr<ui::TableViewCell> VLCurrentValueTVCDemoViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    // The cast gives null both when there is no cell to reuse and when it is of another type;
    // either way a new one is made, with an empty delegate.
    auto cell = std::dynamic_pointer_cast<VLCurrentValueTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = base::make<VLCurrentValueTableViewCell>(
            kCellIdentifier, profile_->dateCache(),
            std::weak_ptr<VLCurrentValueTableViewCellDelegate>());
    const auto& source = dataSources_[static_cast<size_t>(indexPath.row)];
    // Set on every call, since a recycled cell may still carry the source and margin mode of
    // another row.
    cell->setPrimaryValueSource(source);
    cell->setMarginMode(source->marginMode);
    return cell;
}

double VLCurrentValueTVCDemoViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                    const ui::IndexPath&) {
    return VLCurrentValueTableViewCell::preferredHeight();
}
