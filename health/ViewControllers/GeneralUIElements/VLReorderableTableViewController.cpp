/*
 * Lets a long press lift a table row, drag it and drop it elsewhere. The recognizer's states drive
 * it: Began puts a picture of the row over the table, Changed moves the picture and the row's
 * place, and Ended or Cancelled animates it home. Near the top or bottom edge a display link
 * scrolls the table and replays the pan, so the row keeps moving under a still finger. The
 * delegate must update its data as moves are reported, because the table is changed right
 * afterwards. dragging_ tells whether a row is lifted, and currentIndexPath_ where it is now.
 */
#include "ViewControllers/GeneralUIElements/VLReorderableTableViewController.h"

#include <algorithm>
#include <utility>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/animation/DisplayLink.h"
#include "ui/gestures/LongPressGestureRecognizer.h"
#include "ui/views/ImageView.h"

VLReorderableTableViewController::VLReorderableTableViewController(ui::TableViewStyle style)
    : healthui::PVTableViewController(style) {}

// Stops a running display link, which would otherwise go on firing after the controller is gone.
VLReorderableTableViewController::~VLReorderableTableViewController() {
    if (scrollTimer_)
        scrollTimer_->invalidate();
}

void VLReorderableTableViewController::loadView() {
    healthui::PVTableViewController::loadView();
    // The table is made with the view; the recognizer goes onto it then.
    longPressRecognizer_ = base::make<ui::LongPressGestureRecognizer>(
        base::weakBlock(this, [](const auto& self, ui::GestureRecognizer& recognizer) {
            self->_longPressFired(recognizer);
        }));
    tableView()->addGestureRecognizer(longPressRecognizer_);
}

// The hooks run on each call, even if the value does not change, so begin and end calls have to
// come in pairs.
void VLReorderableTableViewController::setReordering(bool reordering) {
    reordering_ = reordering;
    if (reordering)
        willBeginReordering();
    else
        didEndReordering();
}

int64_t VLReorderableTableViewController::totalNumberOfRows() {
    auto table = tableView();
    int64_t rows = 0;
    for (int64_t section = 0; section < table->numberOfSections(); ++section)
        rows += table->numberOfRowsInSection(section);
    return rows;
}

void VLReorderableTableViewController::_longPressFired(ui::GestureRecognizer& recognizer) {
    using State = ui::GestureRecognizer::State;
    if (totalNumberOfRows() == 0) {
        // The cancel comes back here as Cancelled, which drops a drag that
        // began before the table emptied.
        if (!dragging_ || recognizer.state() == State::Began ||
            recognizer.state() == State::Changed) {
            _cancelLongPress();
            return;
        }
    }
    switch (recognizer.state()) {
        case State::Began:
            _beginPressAndHoldGestureWithRecognizer(recognizer);
            break;
        case State::Changed:
            // A press that began off any row lifted nothing, and its later movements are ignored.
            if (dragging_)
                _recognizerPanned(recognizer);
            break;
        case State::Ended:
        case State::Cancelled:
            // A press that lifted nothing has nothing to drop.
            if (dragging_)
                _recognizerEnded(recognizer);
            break;
        default:
            break;
    }
}

// Disabling a recognizer cancels the press in progress; enabling it at once makes it ready for the
// next one.
void VLReorderableTableViewController::_cancelLongPress() {
    longPressRecognizer_->setEnabled(false);
    longPressRecognizer_->setEnabled(true);
}

void VLReorderableTableViewController::_beginPressAndHoldGestureWithRecognizer(
    ui::GestureRecognizer& recognizer) {
    auto table = tableView();
    const gfx::Point location = recognizer.locationInView(table.get());
    auto indexPath = table->indexPathForRowAtPoint(location);
    auto cell = indexPath ? table->cellForRowAtIndexPath(*indexPath) : nullptr;
    // Needs both a row under the finger and a cell on screen for it, as the picture is taken from
    // the cell.
    if (!indexPath || !cell) {
        _cancelLongPress();
        return;
    }
    dragging_ = true;
    setReordering(true);

    const auto& content = cell->contentView();
    // Pending layout has to be done first, or the picture would show the row's old arrangement.
    content->layoutIfNeeded();
    auto snapshot = base::make<ui::ImageView>(content->snapshotImage());
    snapshot->setFrame(table->rectForRowAtIndexPath(*indexPath));
    snapshot->setAlpha(1);
    // The content view is see-through; the lifted row keeps its cell's backdrop.
    snapshot->setBackgroundColor(cell->backgroundColor() ? cell->backgroundColor()
                                                         : table->backgroundColor());
    // As a subview of the table, the picture shares the coordinates of the touch locations and row
    // rectangles used here.
    table->addSubview(snapshot);
    draggingView_ = snapshot;

    const double midX = table->bounds().midX();
    const double opacity = draggingViewOpacity_;
    ui::View::animate(kLiftDuration, [&] {
        snapshot->setAlpha(opacity);
        snapshot->setTransform(gfx::AffineTransform::scale(kLiftScale, kLiftScale));
        snapshot->setCenter({midX, location.y});
    });

    const ui::IndexPath lifted = *indexPath;
    table->performBatchUpdates([&] {
        // Reloads the lifted row so that its cell is made anew while its picture floats above.
        // currentIndexPath_ is set inside the same batch, so the data source can tell which row is
        // the lifted one.
        table->reloadRowsAtIndexPaths({lifted}, ui::TableViewRowAnimation::None);
        if (auto delegate = delegate_.lock())
            delegate->tableViewControllerReorderingDidBeginAtIndexPath(*this, lifted);
        currentIndexPath_ = lifted;
    });
}

void VLReorderableTableViewController::_recognizerPanned(ui::GestureRecognizer& recognizer) {
    auto table = tableView();
    const double y = recognizer.locationInView(table.get()).y;
    // The picture follows vertically only, and stops following above the content or more than
    // kFollowSlack below it. The row's place is still updated after that.
    if (draggingView_ && y >= 0 && y <= table->contentSize().height + kFollowSlack)
        draggingView_->setCenter({draggingView_->center().x, y});

    _updateCurrentIndexIfNecessary(recognizer);

    const double visible = table->bounds().height();
    const double band = kEdgeBandShare * visible;
    const double top = table->contentOffset().y;
    const double bottom = top + visible;
    // Speed grows with the depth into the band. With 600 visible, offset 0 and a band of 60, y =
    // 570 gives (570 - 540) / 60 = 0.5 times the factor, and y = 30 gives (30 - 60) / 60 = -0.5
    // times it. Past the edge the share exceeds 1, hence the cap.
    if (band > 0 && y >= bottom - band) {
        scrollSpeed_ =
            std::min((y - (bottom - band)) / band * kScrollSpeedFactor, kMaximumScrollSpeed);
        startScrollTimer();
    } else if (band > 0 && y <= top + band) {
        scrollSpeed_ =
            std::max((y - (top + band)) / band * kScrollSpeedFactor, -kMaximumScrollSpeed);
        startScrollTimer();
    } else {
        scrollSpeed_ = 0;
        stopScrollTimer();
    }
}

double VLReorderableTableViewController::heightOfRow(const ui::IndexPath& indexPath) {
    auto table = tableView();
    double height = ui::TableViewAutomaticDimension;
    if (auto tableDelegate = table->delegate())
        height = tableDelegate->heightForRowAtIndexPath(*table, indexPath);
    // Rows that size themselves: the height the table gave them.
    if (height < 0)
        height = table->rectForRowAtIndexPath(indexPath).height();
    return height;
}

// Finds the row whose place the dragged row, of height h, should take at y. In a row taller than h
// only the first h points count as that row, so that after the swap the finger is still over the
// dragged row. With h = 40 and rows of 40, 80 and 40, y = 70 gives row 1 (70 <= 40 + 40), but y =
// 100 gives row 2. Below the last row the last one is returned.
ui::IndexPath VLReorderableTableViewController::_targetIndexPathWithHeight(double h, double y) {
    auto table = tableView();
    const int64_t rows = table->numberOfSections() > 0 ? table->numberOfRowsInSection(0) : 0;
    if (rows == 0)
        return ui::IndexPath(0, 0);
    double passed = 0;
    for (int64_t row = 0; row < rows; ++row) {
        const double height = heightOfRow(ui::IndexPath(0, row));
        if (y <= passed + std::min(h, height))
            return ui::IndexPath(0, row);
        passed += height;
    }
    return ui::IndexPath(0, rows - 1);
}

void VLReorderableTableViewController::_updateCurrentIndexIfNecessary(
    ui::GestureRecognizer& recognizer) {
    auto table = tableView();
    // An emptied table has no row to move to.
    if (table->numberOfSections() == 0 || table->numberOfRowsInSection(0) == 0)
        return;
    const gfx::Point location = recognizer.locationInView(table.get());
    std::optional<ui::IndexPath> target;
    if (currentIndexPath_)
        target = _targetIndexPathWithHeight(heightOfRow(*currentIndexPath_), location.y);
    else
        target = table->indexPathForRowAtPoint(location);
    // Most pans stay within the same row; leaving here avoids a delegate call and an animation for
    // each of them.
    if (!target || target == currentIndexPath_)
        return;
    // The delegate hears of the move before the batch, so its data already has the new order when
    // the table asks for rows.
    if (currentIndexPath_) {
        if (auto delegate = delegate_.lock())
            delegate->tableViewControllerRowDidMoveFromIndexPath(*this, *currentIndexPath_,
                                                                 *target);
    }
    const auto from = currentIndexPath_;
    const ui::IndexPath to = *target;
    // The delete counts in the old order and the insert in the new one. Moving row 1 to 3 in a, b,
    // c, d gives a, c, d, b.
    table->performBatchUpdates([&] {
        if (from)
            table->deleteRowsAtIndexPaths({*from}, ui::TableViewRowAnimation::Automatic);
        table->insertRowsAtIndexPaths({to}, ui::TableViewRowAnimation::Automatic);
        // Set before the batch applies, so the data source sees the new place.
        currentIndexPath_ = to;
    });
}

// Called on every pan inside an edge band; a running link is kept, and only scrollSpeed_ changes.
void VLReorderableTableViewController::startScrollTimer() {
    if (scrollTimer_)
        return;
    scrollTimer_ = ui::DisplayLink::displayLink(base::weakBlock(
        this, [](const auto& self, ui::DisplayLink&) { self->_scrollTimerFired(); }));
}

void VLReorderableTableViewController::stopScrollTimer() {
    if (!scrollTimer_)
        return;
    scrollTimer_->invalidate();
    scrollTimer_.reset();
}

void VLReorderableTableViewController::_scrollTimerFired() {
    if (scrollSpeed_ == 0)
        return;
    // A table emptied under the drag drops the row rather than scrolling on.
    if (totalNumberOfRows() == 0) {
        _cancelLongPress();
        return;
    }
    auto table = tableView();
    const gfx::EdgeInsets inset = table->adjustedContentInset();
    const double visible = table->bounds().height();
    const double contentHeight = table->contentSize().height;
    const gfx::Point offset = table->contentOffset();
    double y = offset.y + scrollSpeed_;
    // Content that fits is not scrolled down; otherwise the offset ends where the content's end
    // meets the visible bottom. With content 1000, bottom inset 50 and 600 visible, that is 450.
    // The top limit is applied last and so wins over this one.
    if (contentHeight + inset.bottom < visible)
        y = offset.y;
    else
        y = std::min(y, contentHeight + inset.bottom - visible);
    y = std::max(y, -inset.top);
    table->setContentOffset({offset.x, y});
    // The finger has not moved on screen, but its place in the content has. Replaying the pan
    // moves the picture along, updates the row and sets the speed anew, or stops the link once the
    // finger is out of the bands.
    _recognizerPanned(*longPressRecognizer_);
}

void VLReorderableTableViewController::_recognizerEnded(ui::GestureRecognizer&) {
    dragging_ = false;
    setReordering(false);
    stopScrollTimer();
    scrollSpeed_ = 0;

    auto table = tableView();
    auto view = draggingView_;
    if (!view)
        return;
    // Without a valid current row, for instance in an emptied table, the picture settles where it
    // is.
    gfx::Rect target = view->frame();
    if (currentIndexPath_ && table->numberOfSections() > 0 &&
        currentIndexPath_->row < table->numberOfRowsInSection(0))
        target = table->rectForRowAtIndexPath(*currentIndexPath_);
    // Bounds leave out the lift's scaling: at a scale of 1.1 a row 400 wide has a frame of 440 but
    // still bounds of 400.
    const gfx::Size size = view->bounds().size;
    ui::View::animate(
        kDropDuration,
        [&] {
            // The transform goes back to identity before the frame is set, since a frame set under
            // a scale would give the view the wrong bounds.
            view->setTransform(gfx::AffineTransform::identity());
            view->setFrame({target.origin, size});
            view->setAlpha(1);
        },
        base::weakBlock(this, [view](const auto& self, bool) {
            if (auto delegate = self->delegate_.lock())
                delegate->reorderingDidFinishForTableViewController(*self);
            self->currentIndexPath_.reset();
            // A new lift may have put its own picture here during the drop animation; that one
            // must not be cleared.
            if (self->draggingView_ == view)
                self->draggingView_.reset();
            // The picture is removed only after the delegate has been told and this last animation
            // has ended, so it covers the row while the delegate updates it.
            ui::View::animate(
                kSettleDuration, [view] { view->setAlpha(1); },
                [view](bool) { view->removeFromSuperview(); });
        }));
}
