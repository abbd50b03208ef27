#pragma once
// The recordings list's table: bringing a row into view asks the row's cell
// which scroll position to use (a row whose title is edited scrolls to the
// top). Also the bracket that runs table changes as one animated batch.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/lists/TableView.h"

class MQRecordingsTableView : public ui::TableView {
  public:
    using ui::TableView::TableView;
    std::string className() const override { return "MQRecordingsTableView"; }

    // The shown cell translates the position; a row without a cell on screen uses none.
    void scrollToRowAtIndexPath(const ui::IndexPath& indexPath,
                                ui::TableViewScrollPosition position,
                                bool animated);
};

// The callback's changes inside one batch of updates, with every visible cell's
// constraints refreshed; animated when the table is in a window and may animate.
void mq_performAnimatedTableUpdatesWithAnimationBlock(ui::TableView& tableView,
                                                      const std::function<void()>& animations);
// The same with no changes: the rows take their new heights.
void mq_animateTableChanges(ui::TableView& tableView);
