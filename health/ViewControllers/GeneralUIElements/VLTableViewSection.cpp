/*
 * Supplies the row defaults of a section that overrides nothing: a standard estimate, automatic
 * height, and an assertion in place of a cell.
 */
#include "ViewControllers/GeneralUIElements/VLTableViewSection.h"

#include "base/Assert.h"
#include "ui/lists/TableView.h"

double VLTableViewSection::estimatedHeightForRow(int64_t) {
    return ui::TableView::DefaultRowHeight;
}

double VLTableViewSection::heightForRow(int64_t) {
    return ui::TableViewAutomaticDimension;
}

std::shared_ptr<ui::TableViewCell> VLTableViewSection::cellForRow(int64_t, ui::TableView&) {
    // The constant's name puts the reason into the asserted expression.
    const bool mustBeSubclassed = false;
    BASE_ASSERT(mustBeSubclassed);
    return nullptr;
}
