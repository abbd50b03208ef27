#pragma once
// The gallery's table screen: a grouped table with the cell styles and
// accessories the toolkit draws, in sections with headers and a footer.
// A fixed list; tapping a row only highlights it.

#include <memory>
#include <optional>
#include <string>

#include "ui/controllers/TableViewController.h"

namespace uidemo {

class TableScreenViewController : public ui::TableViewController {
  public:
    TableScreenViewController();
    std::string className() const override { return "TableScreenViewController"; }
    void viewDidLoad() override;

    // ui::TableViewDataSource:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView& tableView,
                                                       int64_t section) override;
};

}  // namespace uidemo
