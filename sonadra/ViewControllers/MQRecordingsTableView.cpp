/*
 * Adapts a table to rows that change height in place. Scrolling first asks the shown cell to
 * translate the position, and the free functions wrap changes in one beginUpdates and endUpdates
 * pair so that heights are worked out again together.
 */
#include "MQRecordingsTableView.h"

#include "Views/MQRecordingCell.h"
#include "recordings/MQViewAdditions.h"

void MQRecordingsTableView::scrollToRowAtIndexPath(const ui::IndexPath& indexPath,
                                                   ui::TableViewScrollPosition position,
                                                   bool animated) {
    // The cast also gives null for a shown cell of another class, which is then treated like a row
    // off screen.
    auto shown = std::dynamic_pointer_cast<MQRecordingCell>(cellForRowAtIndexPath(indexPath));
    auto translated = shown ? static_cast<ui::TableViewScrollPosition>(
                                  shown->mq_tableViewScrollPositionForScrollPosition(
                                      static_cast<int64_t>(position)))
                            : ui::TableViewScrollPosition::None;
    ui::TableView::scrollToRowAtIndexPath(indexPath, translated, animated);
}

void mq_performAnimatedTableUpdatesWithAnimationBlock(ui::TableView& tableView,
                                                      const std::function<void()>& animations) {
    auto body = [&] {
        tableView.beginUpdates();
        if (animations)
            animations();
        tableView.layoutIfNeeded();
        for (const auto& cell : tableView.visibleCells())
            cell->setNeedsUpdateConstraints();
        tableView.endUpdates();
    };
    // The body runs before this function returns on both paths, so its captured references stay
    // valid.
    if (tableView.window() && mq_canAnimate(tableView))
        body();
    else
        ui::View::performWithoutAnimation(body);
}

void mq_animateTableChanges(ui::TableView& tableView) {
    mq_performAnimatedTableUpdatesWithAnimationBlock(tableView, nullptr);
}
