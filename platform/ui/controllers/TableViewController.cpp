/*
 * Builds a table view as the controller's view and wires the controller in as its data source and
 * delegate. The later hooks reach the table by casting the loaded view, so they do nothing to it
 * when the view is missing or of another type.
 */
#include "ui/controllers/TableViewController.h"

#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/views/Screen.h"

namespace ui {

TableViewController::TableViewController(TableViewStyle style) : style_(style) {}

std::shared_ptr<TableView> TableViewController::tableView() {
    // Null when the view is not a TableView.
    return std::dynamic_pointer_cast<TableView>(view());
}

void TableViewController::setTableView(std::shared_ptr<TableView> tableView) {
    setView(std::move(tableView));
}

void TableViewController::loadView() {
    auto table = base::make<TableView>(Screen::main()->bounds(), style_);
    table->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    auto self = base::sharedFrom(this);
    table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
    // Editing switched on before the view was loaded reached only the base class, so it is passed
    // on here.
    table->setEditing(isEditing(), false);
    setView(table);
}

void TableViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto table = std::dynamic_pointer_cast<TableView>(viewIfLoaded());
    if (!table)
        return;
    // The first appearance only loads the data and skips the deselection below. The flag belongs
    // to the controller, so a table set later is not reloaded here.
    if (!hasAppeared_) {
        hasAppeared_ = true;
        table->reloadData();
        return;
    }
    if (clearsSelectionOnViewWillAppear_) {
        for (const IndexPath& indexPath : table->indexPathsForSelectedRows())
            table->deselectRowAtIndexPath(indexPath, animated);
    }
}

void TableViewController::setEditing(bool editing, bool animated) {
    ViewController::setEditing(editing, animated);
    // Uses viewIfLoaded so that changing the editing state does not force the view to load.
    if (auto table = std::dynamic_pointer_cast<TableView>(viewIfLoaded()))
        table->setEditing(editing, animated);
}

int64_t TableViewController::numberOfRowsInSection(TableView&, int64_t) {
    return 0;
}

// Matches the default of zero rows; a subclass that reports rows must supply cells too.
std::shared_ptr<TableViewCell> TableViewController::cellForRowAtIndexPath(TableView&,
                                                                          const IndexPath&) {
    return nullptr;
}

}  // namespace ui
