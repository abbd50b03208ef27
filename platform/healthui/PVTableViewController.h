#pragma once
// The base of the health UI library's table screens: a table view controller
// whose grouped tables use the library's grouped background. Not a data
// source of its own: subclasses answer the table's questions.

#include <string>

#include "ui/controllers/TableViewController.h"

namespace healthui {

class PVTableViewController : public ui::TableViewController {
  public:
    explicit PVTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : ui::TableViewController(style) {}

    std::string className() const override { return "PVTableViewController"; }
};

}  // namespace healthui
