/*
 * Holds the table screen's state in one place: a list of rows, each pairing a unit with the text
 * shown for it, and two row indexes, one of them for the original selection. The constructor takes
 * the units, the display type and a shared unit controller. The view callbacks, the table
 * callbacks and the two button handlers all work on that state. The setters declared inline only
 * store their value, so they redraw nothing by themselves.
 */
#pragma once
// The unit chooser of one display type: the offered units in alphabetical
// order with the current one checked. A choice is saved at once, or, when
// the type asks for confirmation, only through Done and a confirming alert.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "health/PVUnit.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVTableViewController.h"
#include "healthui/PVUnitPreferenceController.h"

namespace ui {
// A forward declaration is enough here because the header only holds shared pointers to the
// buttons. Code that calls a button's own methods needs its full header.
class BarButtonItem;
}

// One row of the chooser.
class _VLUnitPreferenceViewControllerRow {
  public:
    // Both arguments are taken by value and then moved, so a caller can hand over temporaries
    // without a further copy.
    _VLUnitPreferenceViewControllerRow(health::PVUnit unit, std::string localizedDisplayName)
        : unit_(std::move(unit)), localizedDisplayName_(std::move(localizedDisplayName)) {}

    const health::PVUnit& unit() const { return unit_; }
    void setUnit(health::PVUnit unit) { unit_ = std::move(unit); }
    const std::string& localizedDisplayName() const { return localizedDisplayName_; }
    void setLocalizedDisplayName(std::string name) { localizedDisplayName_ = std::move(name); }

  private:
    health::PVUnit unit_;
    std::string localizedDisplayName_;
};

class VLUnitPreferenceViewController : public healthui::PVTableViewController {
  public:
    VLUnitPreferenceViewController(
        std::vector<health::PVUnit> units,
        healthui::PVDisplayTypePtr displayType,
        std::shared_ptr<healthui::PVUnitPreferenceController> unitController);

    std::string className() const override { return "VLUnitPreferenceViewController"; }

    bool requiresChangeConfirmation() const { return requiresChangeConfirmation_; }
    // Stores the flag and touches no button, so a change made once the view is on screen shows
    // nothing by itself.
    void setRequiresChangeConfirmation(bool value) { requiresChangeConfirmation_ = value; }
    // Unlike the getters around it this is not const, and it returns a plain reference although
    // the stored font may be none.
    const gfx::Font& bodyFont();
    // Passing none clears the stored font. The table is not reloaded from here.
    void setBodyFont(std::optional<gfx::Font> font) { bodyFont_ = std::move(font); }

    const std::vector<_VLUnitPreferenceViewControllerRow>& rows() const { return rows_; }
    // Signed, unlike rows().size(), so convert one side before comparing the two.
    int64_t selectedRowIndex() const { return selectedRowIndex_; }
    int64_t originalSelectedRowIndex() const { return originalSelectedRowIndex_; }
    const std::shared_ptr<ui::BarButtonItem>& doneButton() const { return doneButton_; }
    const std::shared_ptr<ui::BarButtonItem>& cancelButton() const { return cancelButton_; }

    void cancelButtonTapped();
    void doneButtonTapped();

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    void updateCurrentUnit(const health::PVUnit& unit);

    std::vector<health::PVUnit> units_;
    healthui::PVDisplayTypePtr displayType_;
    // Shared ownership keeps the unit controller alive for at least as long as this screen holds
    // it.
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    std::vector<_VLUnitPreferenceViewControllerRow> rows_;
    // Zero is also the starting value, so it names a real row only once rows_ has at least one
    // entry.
    int64_t selectedRowIndex_ = 0;
    int64_t originalSelectedRowIndex_ = 0;
    std::shared_ptr<ui::BarButtonItem> doneButton_;
    std::shared_ptr<ui::BarButtonItem> cancelButton_;
    bool requiresChangeConfirmation_ = false;
    std::optional<gfx::Font> bodyFont_;
};
