/*
 * Makes a row for a table that had no cell to give: on creation it logs an error naming the
 * reporter and shows that name as its text.
 */
#include "healthui/PVErrorTableViewCell.h"

#include "base/Logger.h"
#include "ui/text/Label.h"

namespace healthui {

PVErrorTableViewCell::PVErrorTableViewCell(std::string reporter)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::nullopt),
      reporter_(std::move(reporter)) {}

void PVErrorTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    static const base::Logger log("com.quenvar.HealthUI", "tables");
    log.error("No cell for a row of " + reporter_);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    textLabel()->setText(reporter_);
}

}  // namespace healthui
