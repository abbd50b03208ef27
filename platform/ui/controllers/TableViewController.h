#pragma once
// A view controller whose view is a table view. It makes the table (in the
// style it was created with) as its view, is the table's data source and
// delegate unless told otherwise, loads the table's data the first time it
// appears, clears the selection (animated) each time it appears, and passes
// its editing state on to the table, so its edit button toggles the table's
// editing. Subclasses answer the data source and delegate questions. Not a
// table: the table is tableView().

#include <memory>
#include <string>

#include "ui/controllers/ViewController.h"
#include "ui/lists/TableView.h"

namespace ui {

class TableViewController : public ViewController,
                            public TableViewDataSource,
                            public TableViewDelegate {
  public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);

    std::string className() const override { return "TableViewController"; }

    TableViewStyle tableViewStyle() const { return style_; }
    // Loads the view when needed.
    std::shared_ptr<TableView> tableView();
    // Replaces the table (it becomes the view).
    void setTableView(std::shared_ptr<TableView> tableView);

    // Whether appearing deselects the selected rows (true by default).
    bool clearsSelectionOnViewWillAppear() const { return clearsSelectionOnViewWillAppear_; }
    void setClearsSelectionOnViewWillAppear(bool clears) {
        clearsSelectionOnViewWillAppear_ = clears;
    }

    // ViewController:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    // TableViewDataSource: no rows until a subclass says otherwise.
    int64_t numberOfRowsInSection(TableView& tableView, int64_t section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView,
                                                         const IndexPath& indexPath) override;

  private:
    TableViewStyle style_;
    bool clearsSelectionOnViewWillAppear_ = true;
    bool hasAppeared_ = false;
};

}  // namespace ui
