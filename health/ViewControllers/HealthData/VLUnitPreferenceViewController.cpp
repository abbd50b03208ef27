/*
 * Lists the units of one display type in name order, with a checkmark on the chosen one. The
 * constructor builds and sorts the rows, then finds the current unit among them; from there on the
 * selection is a row index. A tap moves the checkmark and, without confirmation, writes the unit
 * at once. With confirmation the unit is written only after Done and an accepted alert. Both ways
 * end in updateCurrentUnit().
 */
#include "ViewControllers/HealthData/VLUnitPreferenceViewController.h"

#include <algorithm>

#include "base/Collation.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "healthui/PVUIFonts.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace {

constexpr const char* kCellIdentifier = "Cell";

std::string tivoranString(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

}  // namespace

VLUnitPreferenceViewController::VLUnitPreferenceViewController(
    std::vector<health::PVUnit> units,
    healthui::PVDisplayTypePtr displayType,
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      units_(std::move(units)),
      displayType_(std::move(displayType)),
      unitController_(std::move(unitController)) {
    setTitle(tivoranString("UNIT"));
    // Each row stores its unit together with the display name, so sorting and drawing cells need
    // no further lookups.
    for (const auto& unit : units_)
        rows_.emplace_back(unit, unitController_->localizedDisplayNameForUnit(unit, std::nullopt));
    // Names that differ only in case compare as equal, and the stable sort keeps them in the order
    // the caller gave. The test must be strictly ascending: std::stable_sort requires that equal
    // elements never count as less.
    std::stable_sort(rows_.begin(), rows_.end(), [](const auto& a, const auto& b) {
        return base::localizedCaseInsensitiveCompare(a.localizedDisplayName(),
                                                     b.localizedDisplayName()) ==
               base::ComparisonResult::OrderedAscending;
    });
    // This has to follow the sort, since the index refers to sorted rows. A current unit in the
    // third row sets both indexes to 2; if there is no current unit, or it is not listed, both
    // keep their initial values.
    if (const auto current = unitController_->unitForDisplayType(*displayType_)) {
        auto found = std::find_if(rows_.begin(), rows_.end(),
                                  [&](const auto& row) { return row.unit() == *current; });
        if (found != rows_.end())
            selectedRowIndex_ = originalSelectedRowIndex_ = found - rows_.begin();
    }
}

// Looked up on first use and then reused for every cell, until a change of text size discards it.
const gfx::Font& VLUnitPreferenceViewController::bodyFont() {
    if (!bodyFont_)
        bodyFont_ = healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body);
    return *bodyFont_;
}

void VLUnitPreferenceViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    tableView()->setEstimatedRowHeight(44);
}

void VLUnitPreferenceViewController::viewWillAppear(bool animated) {
    healthui::PVTableViewController::viewWillAppear(animated);
    // Without confirmation there are no buttons: doneButton_ is not created here and the title
    // remains the one from the constructor.
    if (!requiresChangeConfirmation_)
        return;
    // The page keeps the button and the button keeps its handler, so a strong reference in the
    // handler would form a cycle and the page would never be freed.
    cancelButton_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel,
        base::weakBlock(this,
                        [](const auto& self, ui::BarButtonItem&) { self->cancelButtonTapped(); }));
    navigationItem()->setLeftBarButtonItem(cancelButton_);
    doneButton_ = std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        base::weakBlock(this,
                        [](const auto& self, ui::BarButtonItem&) { self->doneButtonTapped(); }));
    // Derived from the indexes, not simply switched off, because this runs on every appearance and
    // a changed selection may already exist.
    doneButton_->setEnabled(selectedRowIndex_ != originalSelectedRowIndex_);
    navigationItem()->setRightBarButtonItem(doneButton_);
    setTitle(displayType_->displayName());
}

void VLUnitPreferenceViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    healthui::PVTableViewController::traitCollectionDidChange(previous);
    // Only a different text size drops the cached font; other trait changes keep it. The next cell
    // drawn fetches the new one.
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory())
        bodyFont_.reset();
}

int64_t VLUnitPreferenceViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(rows_.size());
}

std::shared_ptr<ui::TableViewCell> VLUnitPreferenceViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->textLabel()->setText(rows_.at(static_cast<size_t>(indexPath.row)).localizedDisplayName());
    cell->textLabel()->setFont(bodyFont());
    // Set in both cases, since a recycled cell may still carry the checkmark of another row.
    cell->setAccessoryType(indexPath.row == selectedRowIndex_
                               ? ui::TableViewCellAccessoryType::Checkmark
                               : ui::TableViewCellAccessoryType::None);
    return cell;
}

std::optional<std::string> VLUnitPreferenceViewController::titleForFooterInSection(ui::TableView&,
                                                                                   int64_t) {
    return displayType_->unitChangeCautionaryText();
}

void VLUnitPreferenceViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Tapping the checked row neither redraws anything nor writes the unit again.
    if (indexPath.row == selectedRowIndex_)
        return;
    // The old index is kept because two rows must be redrawn: going from row 1 to row 3 reloads
    // both. The new index is stored before the reload, as the cells read it to place the
    // checkmark.
    const int64_t previous = selectedRowIndex_;
    selectedRowIndex_ = indexPath.row;
    // Null when no confirmation is asked for. Going back to the original row turns Done off again,
    // as there is nothing left to change.
    if (doneButton_)
        doneButton_->setEnabled(selectedRowIndex_ != originalSelectedRowIndex_);
    tableView.reloadRowsAtIndexPaths({ui::IndexPath{0, previous}, indexPath},
                                     ui::TableViewRowAnimation::Automatic);
    // With confirmation the tap alters only the checkmark, and writing waits for
    // doneButtonTapped().
    if (!requiresChangeConfirmation_)
        updateCurrentUnit(rows_.at(static_cast<size_t>(indexPath.row)).unit());
}

void VLUnitPreferenceViewController::cancelButtonTapped() {
    // Nothing has to be undone, because in this mode the unit is not written before the alert is
    // accepted.
    dismissViewControllerAnimated(true);
}

void VLUnitPreferenceViewController::doneButtonTapped() {
    const auto& row = rows_.at(static_cast<size_t>(selectedRowIndex_));
    auto alert = ui::AlertController::alertControllerWithTitle(
        "", base::format(tivoranString("CONFIRM_UNIT_CHANGE %@"), row.localizedDisplayName()),
        ui::AlertControllerStyle::Alert);
    // Has no handler: refusing closes only the alert, and the page stays with the new row still
    // checked.
    alert->addAction(ui::AlertAction::actionWithTitle(tivoranString("CANCEL"),
                                                      ui::AlertActionStyle::Cancel, nullptr));
    alert->addAction(ui::AlertAction::actionWithTitle(
        tivoranString("CHANGE_UNITS"), ui::AlertActionStyle::Default,
        base::weakBlock(this, [unit = row.unit()](const auto& self, ui::AlertAction&) {
            self->updateCurrentUnit(unit);
            self->dismissViewControllerAnimated(true);
        })));
    presentViewController(alert, true);
}

// The single place where the preference is written, for this display type only; immediate and
// confirmed changes both pass through it.
void VLUnitPreferenceViewController::updateCurrentUnit(const health::PVUnit& unit) {
    unitController_->setUnit(unit, *displayType_);
}
