// The table's editing: editing mode with delete, insert and reorder controls,
// swipe-to-delete and trailing swipe actions, the delete confirmation, and
// moving rows by dragging their reorder control.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Font.h"
#include "ui/controls/Button.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/lists/TableView.h"

namespace ui {

namespace {

// A flick faster than this (points per second) opens or closes a row.
constexpr double kSwipeFlickVelocity = 300;
// Beyond this share of the row's width a swipe performs the first action.
constexpr double kFullSwipeShare = 0.6;
// A button never gets less than this. Text 40 points wide plus 30 of padding is 70, so the button
// gets 74; text 60.2 points wide gives 90.2, rounded up to 91.
constexpr double kMinimumActionWidth = 74;
// Counted once on each side of a button's content.
constexpr double kActionPadding = 15;
// Used both while rows make way for the dragged one and when that row drops into place.
constexpr double kReorderDuration = 0.25;

}  // namespace

// --- Recognisers and views -------------------------------------------------------------------

// The pan behind swipe-to-delete: it only begins for a drag that is mostly
// sideways, to the left, over a row that has something to reveal.
class TableView::SwipePanGestureRecognizer : public PanGestureRecognizer {
  public:
    // The table holds this recogniser, so it keeps only a weak pointer back; a strong one would
    // keep both alive for good.
    SwipePanGestureRecognizer(std::weak_ptr<TableView> table, Action action)
        : PanGestureRecognizer(std::move(action)), table_(std::move(table)) {}
    std::string className() const override { return "TableViewSwipePanGestureRecognizer"; }

  protected:
    bool canBeginWithTranslation(gfx::Point translation, bool& final) const override {
        final = false;
        auto table = table_.lock();
        if (!table)
            return false;
        // Asks about the row where the finger went down, not where it is now. A finger at (200,
        // 310) that has moved by (-12, 3) started at (212, 307).
        gfx::Point now = locationInView(table.get());
        // Each refusal from the table is marked final, also one for a row without actions. Only
        // the early return for a table that is gone leaves it open.
        bool can =
            table->swipeCanBegin(translation, {now.x - translation.x, now.y - translation.y});
        // A drag that goes up or down belongs to scrolling.
        final = !can;
        return can;
    }

  private:
    std::weak_ptr<TableView> table_;
};

// The buttons behind a swiped row, first action at the trailing end. They
// share out the revealed width in proportion to their natural widths.
class TableView::SwipeActionsView : public View {
  public:
    std::string className() const override { return "TableViewSwipeActionsView"; }

    // The two lists run in parallel: widths[i] belongs to buttons[i], and layoutSubviews relies on
    // there being a width for each button.
    void setButtons(std::vector<std::shared_ptr<Button>> buttons, std::vector<double> widths) {
        for (auto& b : buttons_)
            b->removeFromSuperview();
        buttons_ = std::move(buttons);
        widths_ = std::move(widths);
        for (auto& b : buttons_)
            addSubview(b);
        setNeedsLayout();
    }
    double naturalWidth() const { return std::accumulate(widths_.begin(), widths_.end(), 0.0); }
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    void layoutSubviews() override {
        double total = naturalWidth();
        // With no buttons the total is zero and the scale below would divide by it.
        if (total <= 0)
            return;
        // Natural widths 74 and 100 in a view 87 points wide give a scale of 0.5: the first button
        // takes 37 points from x = 50, the second the 50 points from x = 0. Beyond the natural
        // width the same scale stretches them.
        double scale = bounds().width() / total;
        // The first action sits at the trailing end.
        double x = bounds().width();
        for (size_t i = 0; i < buttons_.size(); ++i) {
            double w = widths_[i] * scale;
            x -= w;
            buttons_[i]->setFrame({x, 0, w, bounds().height()});
        }
    }

  private:
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<double> widths_;
};

void TableView::installEditingRecognizers() {
    // The recogniser lives in the table, so its callback must not own the table either.
    std::weak_ptr<TableView> weak = base::sharedFrom(this);
    swipePan_ = base::make<SwipePanGestureRecognizer>(
        weak, base::weakBlock(weak, [](const auto& table, GestureRecognizer& recognizer) {
            table->handleSwipePan(static_cast<PanGestureRecognizer&>(recognizer));
        }));
    swipePan_->setMaximumNumberOfTouches(1);
    swipePan_->name = "swipe";
    addGestureRecognizer(swipePan_);
}

// --- Questions ---------------------------------------------------------------------------------

bool TableView::isRowEditable(const IndexPath& indexPath) {
    // Without a data source no row is editable, which also rules out swipes and editing controls
    // for it.
    auto ds = dataSource();
    return ds && ds->canEditRowAtIndexPath(*this, indexPath);
}

bool TableView::isRowMovable(const IndexPath& indexPath) {
    auto ds = dataSource();
    return ds && ds->canMoveRowAtIndexPath(*this, indexPath);
}

TableViewCellEditingStyle TableView::editingStyleForRow(const IndexPath& indexPath) {
    // The data source's refusal comes first: the delegate isn't asked about a row that can't be
    // edited. An editable row without a delegate gets Delete.
    if (!isRowEditable(indexPath))
        return TableViewCellEditingStyle::None;
    auto d = delegate();
    return d ? d->editingStyleForRowAtIndexPath(*this, indexPath)
             : TableViewCellEditingStyle::Delete;
}

std::shared_ptr<ContextualAction> TableView::deleteActionForRow(const IndexPath& indexPath) {
    std::optional<std::string> title;
    if (auto d = delegate())
        title = d->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, indexPath);
    // The delegate may return no title, which counts the same as having no delegate.
    if (!title)
        title = base::localizedString("Delete", "Toolkit", "Delete");
    std::weak_ptr<TableView> weak = base::sharedFrom(this);
    // The handler keeps the index path as it was when the action was made. It calls done on both
    // paths, because performSwipeAction closes the row from that completion.
    return ContextualAction::contextualActionWithStyle(
        ContextualActionStyle::Destructive, title,
        [weak, indexPath](ContextualAction&, View&, ContextualAction::CompletionHandler done) {
            auto table = weak.lock();
            if (!table) {
                done(false);
                return;
            }
            // The commit comes before done, so by the time the completion runs the data source may
            // have removed the row already.
            if (auto ds = table->dataSource())
                ds->commitEditingStyle(*table, TableViewCellEditingStyle::Delete, indexPath);
            done(true);
        });
}

std::vector<std::shared_ptr<ContextualAction>> TableView::trailingActionsForRow(
    const IndexPath& indexPath,
    bool& fullSwipe) {
    // Set first, so that the returns with no actions also leave a defined value for the caller.
    fullSwipe = false;
    if (!isRowEditable(indexPath))
        return {};
    auto d = delegate();
    if (d) {
        // A configuration from the delegate replaces the default Delete entirely. If its list of
        // actions is empty, the row has none and can't be swiped. The delegate is asked once when
        // the swipe wants to begin and again when it does, so its answer should not depend on
        // being asked a single time.
        if (auto configuration =
                d->trailingSwipeActionsConfigurationForRowAtIndexPath(*this, indexPath)) {
            fullSwipe = configuration->performsFirstActionWithFullSwipe();
            return configuration->actions();
        }
    }
    if (editingStyleForRow(indexPath) != TableViewCellEditingStyle::Delete)
        return {};
    fullSwipe = true;
    return {deleteActionForRow(indexPath)};
}

// --- Editing mode ------------------------------------------------------------------------------

void TableView::configureEditing(TableViewCell& cell, const IndexPath& indexPath, bool animated) {
    // Style, reorder control and indent are set before setEditing below, so the cell has them when
    // it changes mode. On leaving editing mode they aren't touched and keep their last values.
    if (editing_) {
        cell.setEditingStyle(editingStyleForRow(indexPath));
        cell.setShowsReorderControl(isRowMovable(indexPath));
        auto d = delegate();
        cell.setShouldIndentWhileEditing(
            d ? d->shouldIndentWhileEditingRowAtIndexPath(*this, indexPath) : true);
    }
    cell.setEditing(editing_, animated);
}

void TableView::setEditing(bool editing, bool animated) {
    if (editing == editing_)
        return;
    // An open swipe and a running drag belong to the old mode, so both end before editing_
    // changes. The drag is cancelled, which puts the row back where it started.
    closeSwipe(animated, false);
    if (reorderCell_)
        finishReorder(true);
    highlightRow(std::nullopt);
    editing_ = editing;
    if (editing && !allowsSelectionDuringEditing_) {
        // Walks a copy, so that deselecting rows can't invalidate the iteration over selected_.
        for (IndexPath indexPath : std::set<IndexPath>(selected_))
            setRowSelected(indexPath, false, false);
    }
    bool animate = animated && window() != nullptr;
    for (auto& [indexPath, cell] : visibleCells_)
        configureEditing(*cell, indexPath, animate);
}

void TableView::editControlTapped(TableViewCell& cell) {
    auto indexPath = indexPathForCell(cell);
    if (!indexPath || !editing_)
        return;
    // Insert commits at once; only Delete goes through a confirmation.
    if (cell.editingStyle() == TableViewCellEditingStyle::Insert) {
        if (auto ds = dataSource())
            ds->commitEditingStyle(*this, TableViewCellEditingStyle::Insert, *indexPath);
        return;
    }
    if (cell.editingStyle() != TableViewCellEditingStyle::Delete)
        return;
    // The delete control works as a toggle: a second tap on the same row takes the confirmation
    // away again.
    if (swipedRow_ == indexPath) {
        closeSwipe(true, false);
        return;
    }
    // The delete confirmation: the row's content moves aside for its button.
    openSwipe(*indexPath, {deleteActionForRow(*indexPath)}, false);
    // openSwipe makes no actions view when the row has no visible cell, hence the check. Otherwise
    // the row opens by exactly the button's natural width, as after a swipe that stays open.
    setSwipeOffset(swipeActionsView_ ? swipeActionsView_->naturalWidth() : 0, true);
}

void TableView::accessoryButtonTapped(TableViewCell& cell) {
    auto indexPath = indexPathForCell(cell);
    if (!indexPath)
        return;
    if (auto d = delegate())
        d->accessoryButtonTappedForRowWithIndexPath(*this, *indexPath);
}

// --- Swiping -----------------------------------------------------------------------------------

std::optional<IndexPath> TableView::indexPathForSwipedRow() const {
    return swipedRow_;
}

void TableView::hideSwipeActions(bool animated) {
    closeSwipe(animated, false);
}

bool TableView::swipeCanBegin(gfx::Point translation, gfx::Point location) {
    // In editing mode the delete control opens the row instead, and a row being dragged must not
    // be joined by a swipe.
    if (editing_ || reorderCell_)
        return false;
    // The sideways part must be strictly larger and point left: (-10, 4) passes, while (-10, 10)
    // and (12, 3) are refused.
    if (std::abs(translation.x) <= std::abs(translation.y) || translation.x >= 0)
        return false;
    auto indexPath = indexPathForRowAtPoint(location);
    if (!indexPath)
        return false;
    bool fullSwipe = false;
    return !trailingActionsForRow(*indexPath, fullSwipe).empty();
}

void TableView::openSwipe(const IndexPath& indexPath,
                          std::vector<std::shared_ptr<ContextualAction>> actions,
                          bool fullSwipe) {
    // At most one row is open at a time, so a different one closes first.
    if (swipedRow_ && swipedRow_ != indexPath)
        closeSwipe(true, false);
    if (swipedRow_ == indexPath && swipeActionsView_) {
        swipeActions_ = std::move(actions);
        swipeFullSwipe_ = fullSwipe;
        return;
    }
    // The buttons go behind a cell, so a row without a visible one can't open. The swipe state is
    // left empty, and callers have to check for that.
    auto cellIt = visibleCells_.find(indexPath);
    if (cellIt == visibleCells_.end())
        return;
    swipedRow_ = indexPath;
    swipeActions_ = std::move(actions);
    swipeFullSwipe_ = fullSwipe;
    // The row starts closed; the caller reveals the buttons afterwards through setSwipeOffset.
    swipeOffset_ = 0;

    std::vector<std::shared_ptr<Button>> buttons;
    std::vector<double> widths;
    for (size_t i = 0; i < swipeActions_.size(); ++i) {
        const auto& action = swipeActions_[i];
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setTitle(action->title(), ControlStateNormal);
        button->setTitleColor(gfx::Color(1, 1, 1), ControlStateNormal);
        if (action->image())
            button->setImage(action->image(), ControlStateNormal);
        button->titleLabel()->setFont(gfx::Font::systemFont(15, gfx::FontWeight::Medium));
        button->setBackgroundColor(action->backgroundColor());
        // The button holds its index, not the action. swipeActionTapped uses it for both
        // swipeActions_ and the buttons, so these must stay in the same order. The table is held
        // weakly because it owns the button through the actions view.
        button->addTarget(base::weakBlock(this, [i](const auto& table,
                                                    Control&) { table->swipeActionTapped(i); }),
                          ControlEventTouchUpInside);
        double natural = button->intrinsicContentSize().width + 2 * kActionPadding;
        widths.push_back(std::max(kMinimumActionWidth, std::ceil(natural)));
        buttons.push_back(button);
    }
    swipeActionsView_ = base::make<SwipeActionsView>();
    // While the view is narrower than its buttons' titles, they would otherwise draw outside the
    // revealed strip.
    swipeActionsView_->setClipsToBounds(true);
    swipeActionsView_->setButtons(std::move(buttons), std::move(widths));
    // Below the cell, so that the buttons show only where the cell has moved aside.
    insertSubviewBelow(swipeActionsView_, cellIt->second);
    cellIt->second->setShowingDeleteConfirmation(true);
    // Gives the new view its zero-width frame at the trailing edge without animation, so that a
    // following animated offset grows from there.
    View::performWithoutAnimation([&] { layoutSwipeActions(); });
}

void TableView::layoutSwipeActions() {
    if (!swipedRow_ || !swipeActionsView_)
        return;
    gfx::Rect rect = rowRect(*swipedRow_);
    if (auto it = visibleCells_.find(*swipedRow_); it != visibleCells_.end())
        it->second->setFrame(displayedRowRect(*swipedRow_));
    // The strip is measured from the row's resting place. For a row from x = 0 to 320 and an
    // offset of 80, it starts at x = 240 and is 80 wide.
    swipeActionsView_->setFrame(
        {rect.maxX() - swipeOffset_, rect.minY(), swipeOffset_, rect.height()});
    // Lays out the buttons now rather than in a later pass, so their frames change inside the
    // caller's animation block together with the strip.
    swipeActionsView_->layoutIfNeeded();
}

void TableView::setSwipeOffset(double offset, bool animated) {
    // Only negative offsets are cut off here; a limit at the table's width is up to the caller.
    swipeOffset_ = std::max(0.0, offset);
    if (animated && window())
        View::animate(UpdateAnimationDuration, [&] { layoutSwipeActions(); });
    else
        View::performWithoutAnimation([&] { layoutSwipeActions(); });
}

std::shared_ptr<View> TableView::detachSwipeActions() {
    // Clears all swipe state and hands back the actions view, which is still in the table. The
    // caller has to remove it, at once or after an animation.
    if (!swipedRow_)
        return nullptr;
    // Must come before swipedRow_ is reset, since the cell is found through it.
    if (auto it = visibleCells_.find(*swipedRow_); it != visibleCells_.end())
        it->second->setShowingDeleteConfirmation(false);
    std::shared_ptr<View> view = swipeActionsView_;
    swipedRow_.reset();
    swipeActionsView_.reset();
    swipeActions_.clear();
    swipeOffset_ = 0;
    swipeTracking_ = false;
    return view;
}

void TableView::closeSwipe(bool animated, bool rowDeleted) {
    std::optional<IndexPath> row = swipedRow_;
    if (!row)
        return;
    // The state is gone before the closing animation starts, so another row can open meanwhile.
    // The row was copied above because this call resets it.
    std::shared_ptr<View> view = detachSwipeActions();
    auto it = visibleCells_.find(*row);
    std::shared_ptr<TableViewCell> cell = it != visibleCells_.end() ? it->second : nullptr;
    gfx::Rect rect = rowRect(*row);
    auto apply = [&] {
        // For a deleted row the cell is left alone and only the buttons shrink away.
        if (cell && !rowDeleted)
            cell->setFrame(rect);
        if (view)
            view->setFrame({rect.maxX(), rect.minY(), 0, rect.height()});
    };
    if (!animated || !window()) {
        View::performWithoutAnimation(apply);
        if (view)
            view->removeFromSuperview();
        return;
    }
    // The callback's own reference keeps the detached view alive until the animation ends.
    View::animate(UpdateAnimationDuration, apply, [view](bool) {
        if (view)
            view->removeFromSuperview();
    });
}

void TableView::handleSwipePan(PanGestureRecognizer& pan) {
    double width = bounds().width();
    switch (pan.state()) {
        case GestureRecognizer::State::Began: {
            gfx::Point translation = pan.translationInView(this);
            gfx::Point now = pan.locationInView(this);
            // The same starting point that the recogniser asked about, so both look at the same
            // row even if the finger has drifted over its edge.
            auto indexPath = indexPathForRowAtPoint({now.x - translation.x, now.y - translation.y});
            if (!indexPath)
                return;
            highlightRow(std::nullopt);
            bool fullSwipe = false;
            auto actions = trailingActionsForRow(*indexPath, fullSwipe);
            if (actions.empty())
                return;
            openSwipe(*indexPath, std::move(actions), fullSwipe);
            swipeStartOffset_ = 0;
            // Stays false when openSwipe found no cell, which makes the later states of this pan
            // do nothing.
            swipeTracking_ = swipedRow_.has_value();
            [[fallthrough]];
        }
        case GestureRecognizer::State::Changed: {
            if (!swipeTracking_ || !swipeActionsView_)
                return;
            double revealed = swipeActionsView_->naturalWidth();
            double offset = swipeStartOffset_ - pan.translationInView(this).x;
            // Dragging back to the right past the start leaves the row closed instead of moving it
            // right.
            offset = std::max(0.0, offset);
            // With 80 points of buttons and a drag of 120, the row moves 80 + 40 * 0.3 = 92. When
            // a full swipe is allowed it follows the finger to 120.
            if (!swipeFullSwipe_ && offset > revealed)
                offset = revealed + (offset - revealed) * 0.3;  // resists beyond the buttons
            setSwipeOffset(std::min(offset, width), false);
            return;
        }
        case GestureRecognizer::State::Ended: {
            if (!swipeTracking_ || !swipeActionsView_)
                return;
            swipeTracking_ = false;
            double revealed = swipeActionsView_->naturalWidth();
            double velocity = pan.velocityInView(this).x;
            // In a table 320 points wide, letting go beyond 192 performs the first action. This is
            // tested before velocity, so a flick back to the right doesn't prevent it.
            if (swipeFullSwipe_ && swipeOffset_ > width * kFullSwipeShare &&
                !swipeActions_.empty()) {
                setSwipeOffset(width, true);
                // Its own reference, because performing the action can close the swipe and clear
                // swipeActions_.
                auto action = swipeActions_.front();
                auto& buttons = swipeActionsView_->buttons();
                if (!buttons.empty())
                    performSwipeAction(action, *buttons.front());
                return;
            }
            // With 80 points of buttons, a velocity of -400 opens the row at any offset and 400
            // closes it. At 100 the position decides: 50 points open it, 30 close it.
            bool open = velocity < -kSwipeFlickVelocity ||
                        (velocity <= kSwipeFlickVelocity && swipeOffset_ > revealed / 2);
            if (open)
                setSwipeOffset(revealed, true);
            else
                closeSwipe(true, false);
            return;
        }
        case GestureRecognizer::State::Cancelled:
        case GestureRecognizer::State::Failed:
            // An interrupted swipe always closes, however far it had come.
            if (swipeTracking_) {
                swipeTracking_ = false;
                closeSwipe(true, false);
            }
            return;
        case GestureRecognizer::State::Possible:
            return;
    }
}

void TableView::swipeActionTapped(size_t index) {
    if (!swipeActionsView_ || index >= swipeActions_.size())
        return;
    auto action = swipeActions_[index];
    auto& buttons = swipeActionsView_->buttons();
    if (index < buttons.size())
        performSwipeAction(action, *buttons[index]);
}

void TableView::performSwipeAction(const std::shared_ptr<ContextualAction>& action, View& source) {
    std::weak_ptr<TableView> weak = base::sharedFrom(this);
    // Remembered because the completion may come much later: if another row has been swiped open
    // by then, that one stays open. The completion's result is ignored, so a failed action closes
    // the row too.
    std::optional<IndexPath> row = swipedRow_;
    action->perform(source, [weak, row](bool) {
        auto table = weak.lock();
        // The data source deleted the row (and the swipe with it), or the
        // action is done with it: the row closes.
        if (table && table->swipedRow_ && table->swipedRow_ == row)
            table->closeSwipe(true, false);
    });
}

// --- Reordering --------------------------------------------------------------------------------

std::optional<IndexPath> TableView::indexPathForReorderingRow() const {
    return reorderRow_;
}

IndexPath TableView::proposedReorderTarget(double centerY) const {
    // Callers must have a reorder under way; reorderRow_ is read without a check.
    const IndexPath current = *reorderRow_;
    // The section under the centre (the nearest one at the ends).
    int64_t section = current.section;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const SectionData& data = sections_[s];
        // Only the bottom edge is compared, so a centre above the first section still lands in it,
        // and the last section takes everything below.
        if (centerY < data.top + data.height() || s + 1 == sections_.size()) {
            section = static_cast<int64_t>(s);
            break;
        }
    }
    // Its place among the other rows: after every row whose middle lies above.
    const SectionData& data = sections_[static_cast<size_t>(section)];
    // Counts as if the dragged row had been taken out. With four rows of 44 points from y = 0, row
    // 0 dragged to centre 100 has middles 66, 110 and 154 to pass; only 66 lies above, so it goes
    // to place 1.
    int64_t place = 0;
    for (int64_t row = 0; row < data.rowCount; ++row) {
        IndexPath other{section, row};
        if (other == current)
            continue;
        if (rowRect(other).midY() < centerY)
            ++place;
    }
    return {section, place};
}

void TableView::moveRowInModel(const IndexPath& from, const IndexPath& to) {
    if (from == to)
        return;
    // Changes only the table's own records; the data source hears of the move in finishReorder.
    // The target row is counted after the source row has been removed, so the erase must come
    // before the insert, also within one section.
    SectionData& source = sections_[static_cast<size_t>(from.section)];
    double height = source.rowHeights[static_cast<size_t>(from.row)];
    uint8_t known = source.rowKnown[static_cast<size_t>(from.row)];
    source.rowHeights.erase(source.rowHeights.begin() + from.row);
    source.rowKnown.erase(source.rowKnown.begin() + from.row);
    --source.rowCount;
    SectionData& target = sections_[static_cast<size_t>(to.section)];
    target.rowHeights.insert(target.rowHeights.begin() + to.row, height);
    target.rowKnown.insert(target.rowKnown.begin() + to.row, known);
    ++target.rowCount;
    // Row positions are stale from here until updateGeometry runs.
    geometryDirty_ = true;

    // Maps old index paths to new ones: first close the gap at the source, then open one at the
    // target. Moving row 1 to 3 in one section turns 1 into 3, 2 into 1 and 3 into 2, while 4 goes
    // down to 3 and back up to 4.
    auto map = [&](IndexPath p) {
        if (p == from)
            return to;
        if (p.section == from.section && p.row > from.row)
            --p.row;
        if (p.section == to.section && p.row >= to.row)
            ++p.row;
        return p;
    };
    // Built as a new map, since shifting keys in place could overwrite a neighbour that hasn't
    // moved yet.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells;
    for (auto& [indexPath, cell] : visibleCells_)
        cells[map(indexPath)] = cell;
    visibleCells_ = std::move(cells);
    std::set<IndexPath> selected;
    for (const IndexPath& indexPath : selected_)
        selected.insert(map(indexPath));
    selected_ = std::move(selected);
    if (highlighted_)
        highlighted_ = map(*highlighted_);
}

void TableView::reorderPanned(TableViewCell& cell, PanGestureRecognizer& pan) {
    switch (pan.state()) {
        case GestureRecognizer::State::Began: {
            auto indexPath = indexPathForCell(cell);
            if (!editing_ || !indexPath || reorderCell_)
                return;
            // moveRowInModel doesn't renumber the swiped row, so the swipe has to be gone before
            // the first move.
            closeSwipe(false, false);
            highlightRow(std::nullopt);
            reorderSource_ = indexPath;
            reorderRow_ = indexPath;
            reorderCell_ = std::static_pointer_cast<TableViewCell>(cell.shared_from_this());
            // From where the finger went down: the row catches up with the
            // movement the pan needed to begin.
            double start = pan.locationInView(this).y - pan.translationInView(this).y;
            // Keeps the row from jumping its centre to the finger. Gripped at y = 130 with the
            // centre at 122, the offset is 8; a finger at 180 then puts the centre at 172.
            reorderGrabOffset_ = start - cell.center().y;
            bringSubviewToFront(reorderCell_);
            View::performWithoutAnimation([&] {
                reorderCell_->setShadowOpacity(0.25);
                reorderCell_->setShadowRadius(6);
                reorderCell_->setShadowOffset({0, 2});
            });
            [[fallthrough]];
        }
        case GestureRecognizer::State::Changed: {
            if (!reorderCell_ || reorderCell_.get() != &cell)
                return;
            // An earlier step of this drag may have moved a row, and both the content height and
            // the row positions below must reflect that.
            updateGeometry();
            double half = cell.bounds().height() / 2;
            double y = pan.locationInView(this).y - reorderGrabOffset_;
            // Keeps the whole row inside the content: 44 points high in 440, its centre stays
            // between 22 and 418. The inner max keeps the upper bound from falling below the lower
            // one, which std::clamp requires.
            y = std::clamp(y, half, std::max(half, contentHeight_ - half));
            View::performWithoutAnimation([&] { cell.setCenter({cell.center().x, y}); });

            IndexPath source = *reorderSource_;
            IndexPath proposed = proposedReorderTarget(y);
            IndexPath target = proposed;
            // The delegate gets the place where the drag began, not the row's current one, and may
            // redirect the proposal.
            if (auto d = delegate())
                target = d->targetIndexPathForMoveFromRowAtIndexPath(*this, source, proposed);
            // The target must be a place the row can take.
            if (target.section < 0 || target.section >= static_cast<int64_t>(sections_.size()))
                return;
            // The dragged row leaves its section before it is put back, so there it has one place
            // fewer. A section of four that holds it takes rows 0 to 3; another section of four
            // takes 0 to 4.
            int64_t limit = sections_[static_cast<size_t>(target.section)].rowCount;
            if (target.section == reorderRow_->section)
                --limit;
            // An unchanged target ends here too, so small movements within one place start no new
            // animation.
            if (target.row < 0 || target.row > limit || target == *reorderRow_)
                return;
            // The model follows the drag step by step, so the other rows can be laid out around
            // the gap.
            moveRowInModel(*reorderRow_, target);
            reorderRow_ = target;
            View::animate(kReorderDuration, [&] { layoutContent(); });
            return;
        }
        case GestureRecognizer::State::Ended:
            if (reorderCell_.get() == &cell)
                finishReorder(false);
            return;
        case GestureRecognizer::State::Cancelled:
        case GestureRecognizer::State::Failed:
            if (reorderCell_.get() == &cell)
                finishReorder(true);
            return;
        case GestureRecognizer::State::Possible:
            return;
    }
}

void TableView::finishReorder(bool cancelled) {
    if (!reorderCell_ || !reorderSource_ || !reorderRow_)
        return;
    IndexPath source = *reorderSource_;
    IndexPath destination = *reorderRow_;
    // However many steps the drag took, one move back restores the order, because the other rows
    // have kept their order among themselves.
    if (cancelled && destination != source) {
        moveRowInModel(destination, source);
        destination = source;
    }
    // The local reference keeps the cell for the drop, while the members are cleared first. Layout
    // and the data source then find no reorder under way.
    auto cell = reorderCell_;
    reorderCell_.reset();
    reorderRow_.reset();
    reorderSource_.reset();
    updateGeometry();
    gfx::Rect rect = rowRect(destination);
    auto drop = [&] {
        cell->setFrame(rect);
        cell->setShadowOpacity(0);
        // When this runs from within a layout pass, that pass must not be entered again.
        if (!inLayout_)
            layoutContent();
    };
    if (window())
        View::animate(kReorderDuration, drop);
    else
        View::performWithoutAnimation(drop);
    // The data source hears of the whole drag once, with its first and last place, and after the
    // table's own records already match. A cancelled drag, or one that ends where it began, isn't
    // reported.
    if (!cancelled && destination != source) {
        if (auto ds = dataSource())
            ds->moveRowAtIndexPath(*this, source, destination);
    }
}

}  // namespace ui
