/*
 * Supplies cells shared by the sources lists: a plain text cell, a greyed one for an empty list,
 * and a spinner. Cells are taken from the table's reuse queue first and created only when it has
 * none.
 */
#include "ViewControllers/Sources/VLSourcesListCells.h"

#include "ViewControllers/GeneralUIElements/VLSpinnerTableViewCell.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "healthui/PVUIFonts.h"
#include "ui/text/Label.h"

std::shared_ptr<ui::TableViewCell> VLSourcesPlainCell(ui::TableView& table,
                                                      const std::string& identifier) {
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    // Applied to reused cells as well, so one made before a change of text size gets the current
    // font.
    cell->textLabel()->setFont(healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body));
    return cell;
}

std::shared_ptr<ui::TableViewCell> VLSourcesNoneCell(ui::TableView& table) {
    auto cell = VLSourcesPlainCell(table, "VLSourcesListTableViewSectionNoSources");
    cell->textLabel()->setText(base::localizedString("NONE", "Tivoran-Localizable"));
    // These settings stay on the cell when it is reused; the identifier of its own keeps them off
    // cells queued under other identifiers.
    cell->textLabel()->setTextColor(gfx::Color::lightGray());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<ui::TableViewCell> VLSourcesSpinnerCell(ui::TableView& table) {
    auto cell =
        table.dequeueReusableCellWithIdentifier(VLSpinnerTableViewCell::kDefaultReuseIdentifier);
    if (!cell)
        cell = base::make<VLSpinnerTableViewCell>();
    return cell;
}
