/*
 * Registers the switch cell's class when the section is attached to a controller, then supplies
 * that cell for its single row and a localized footer beneath.
 */
#include "ViewControllers/Sources/VLVeylaSourceSection.h"

#include "ViewControllers/GeneralUIElements/VLTableViewController.h"
#include "ViewControllers/Sources/VLVeylaSwitchTableViewCell.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "ui/lists/TableView.h"

void VLVeylaSourceSection::setUpWithTableViewController(VLTableViewController& controller) {
    VLTableViewSection::setUpWithTableViewController(controller);
    // Must come before cellForRow, which dequeues by the same identifier and has no fallback that
    // builds a cell.
    controller.tableView()->registerCellClass<VLVeylaSwitchTableViewCell>(
        VLVeylaSwitchTableViewCell::defaultReuseIdentifier());
}

std::optional<std::string> VLVeylaSourceSection::titleForFooter() {
    return base::localizedString("SOURCES_VEYLA_AND_APP_SUGGESTIONS_FOOTER", "Tivoran-Localizable");
}

std::shared_ptr<ui::TableViewCell> VLVeylaSourceSection::cellForRow(int64_t, ui::TableView&) {
    return delegate()->tableView()->dequeueReusableCellWithIdentifier(
        VLVeylaSwitchTableViewCell::defaultReuseIdentifier());
}
