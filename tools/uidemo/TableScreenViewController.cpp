/*
 * Serves a grouped table from one constant list, in which the outer vector holds the sections and
 * the inner ones their rows. The counts and the cells are read from that list, while header and
 * footer texts are chosen by section number, so a change of sections has to be made in both
 * places.
 */
#include "TableScreenViewController.h"

#include <vector>

#include "base/Make.h"
#include "ui/lists/TableViewCell.h"

namespace uidemo {

namespace {

// The text pointers are not owned; they refer to string literals, which live as long as the
// program.
struct Row {
    ui::TableViewCellStyle style;
    const char* text;
    const char* detail;  // empty: none
    ui::TableViewCellAccessoryType accessory;
};

// The list is built on the first call and shared by later ones, so the returned reference stays
// valid.
const std::vector<std::vector<Row>>& sections() {
    using Style = ui::TableViewCellStyle;
    using Accessory = ui::TableViewCellAccessoryType;
    static const std::vector<std::vector<Row>> rows = {
        {
            {Style::Default, "Default", "", Accessory::None},
            {Style::Value1, "Value 1", "Detail", Accessory::None},
            {Style::Value2, "Value 2", "Detail beside", Accessory::None},
            {Style::Subtitle, "Subtitle", "A smaller line below", Accessory::None},
        },
        {
            {Style::Default, "Disclosure indicator", "", Accessory::DisclosureIndicator},
            {Style::Default, "Checkmark", "", Accessory::Checkmark},
            {Style::Default, "Detail button", "", Accessory::DetailButton},
            {Style::Value1, "Detail disclosure", "On", Accessory::DetailDisclosureButton},
        },
    };
    return rows;
}

}  // namespace

TableScreenViewController::TableScreenViewController()
    : TableViewController(ui::TableViewStyle::Grouped) {}

void TableScreenViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    setTitle("Table view");
}

int64_t TableScreenViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int64_t>(sections().size());
}

// The section indexes the vector unchecked, so it must lie between 0 and the section count less
// one.
int64_t TableScreenViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    return static_cast<int64_t>(sections()[section].size());
}

std::shared_ptr<ui::TableViewCell> TableScreenViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    const Row& row = sections()[indexPath.section][indexPath.row];
    // One reuse identifier a style: a dequeued cell keeps the style it was made with.
    std::string identifier = "style" + std::to_string(static_cast<int>(row.style));
    // A dequeued cell still shows its last row, so text, detail and accessory are each set again
    // below. For example, the Default cell of "Checkmark" may come back for "Detail button".
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(row.style, identifier);
    cell->textLabel()->setText(row.text);
    // A style without a detail label yields null here. Where there is one, an empty detail still
    // has to be written to clear the old text.
    if (auto detail = cell->detailTextLabel())
        detail->setText(row.detail);
    cell->setAccessoryType(row.accessory);
    return cell;
}

std::optional<std::string> TableScreenViewController::titleForHeaderInSection(ui::TableView&,
                                                                              int64_t section) {
    // Each section other than the first gets the second title, so a third section would need a
    // case of its own.
    return section == 0 ? "Cell styles" : "Accessories";
}

std::optional<std::string> TableScreenViewController::titleForFooterInSection(ui::TableView&,
                                                                              int64_t section) {
    if (section == 1)
        return "Cells are reused as the table scrolls.";
    return std::nullopt;
}

}  // namespace uidemo
