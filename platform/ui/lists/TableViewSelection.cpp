// The table's selection: highlighting on touch down, selecting on a tap,
// selecting and deselecting by code, and scrolling to rows.

#include <algorithm>
#include <cmath>

#include "ui/lists/TableView.h"
#include "ui/views/Event.h"
#include "ui/views/Touch.h"

namespace ui {

namespace {

// A negative height stands for "measure the cell"; 0 is a real height.
bool isAutomatic(double height) {
    return height < 0;
}

}  // namespace

// --- Scrolling to rows -----------------------------------------------------------------------

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath,
                                       TableViewScrollPosition position,
                                       bool animated) {
    // The index check needs loaded sections, and so does the direct indexing of sections_ below.
    ensureDataLoaded();
    checkIndexPath(indexPath, "attempt to scroll to");
    // Estimated rows get their real heights on the way, which can move the
    // target: settle it in a few rounds.
    for (int round = 0; round < 4; ++round) {
        auto& data = sections_[static_cast<size_t>(indexPath.section)];
        // A row whose height is still an estimate is settled first: an explicit height is taken as
        // it is, an automatic one comes from measuring its cell at the table's width. With no cell
        // the row gets height 0.
        if (!data.rowKnown[static_cast<size_t>(indexPath.row)]) {
            double height = explicitRowHeight(indexPath);
            if (isAutomatic(height)) {
                auto cell = preparedCells_.count(indexPath) ? preparedCells_[indexPath]
                                                            : makeCell(indexPath);
                height = 0;
                if (cell) {
                    configureCell(*cell, indexPath);
                    height = measureCell(*cell, bounds().width());
                    preparedCells_[indexPath] = cell;
                }
            }
            data.rowHeights[static_cast<size_t>(indexPath.row)] = height;
            data.rowKnown[static_cast<size_t>(indexPath.row)] = 1;
            geometryDirty_ = true;
        }
        updateGeometry();
        setContentSize({bounds().width(), contentHeight_});

        gfx::Rect rect = rowRect(indexPath);
        gfx::EdgeInsets inset = adjustedContentInset();
        double visibleHeight = bounds().height() - inset.top - inset.bottom;
        double y = contentOffset().y;
        double floating = 0;
        // In a plain table the row must end up below the section header's height: with a row at
        // 500, a header of 28 and no inset, Top gives 500 - 28 = 472.
        if (style_ == TableViewStyle::Plain)
            floating = data.headerHeight;
        switch (position) {
            case TableViewScrollPosition::Top:
                y = rect.minY() - floating - inset.top;
                break;
            case TableViewScrollPosition::Middle:
                // Puts the row's middle at the middle of the area between the insets: midY 1000
                // with 600 visible and no inset gives 700.
                y = rect.midY() - inset.top - visibleHeight / 2;
                break;
            case TableViewScrollPosition::Bottom:
                y = rect.maxY() - inset.top - visibleHeight;
                break;
            case TableViewScrollPosition::None: {
                // None scrolls as little as possible: a row above the visible part goes to the
                // top, one below it to the bottom, and a row in full view leaves y as it is.
                double top = contentOffset().y + inset.top + floating;
                double bottom = contentOffset().y + inset.top + visibleHeight;
                if (rect.minY() < top)
                    y = rect.minY() - floating - inset.top;
                else if (rect.maxY() > bottom)
                    y = rect.maxY() - inset.top - visibleHeight;
                break;
            }
        }
        gfx::Point target = clampedContentOffset({contentOffset().x, y});
        // An animated scroll goes to the first target only, without further rounds.
        if (animated) {
            setContentOffset(target, true);
            return;
        }
        // Round 0 goes on to the layout even when the offset already fits, because rows measured
        // there can still move the target; later rounds stop once it moves by less than half a
        // point.
        if (std::abs(target.y - contentOffset().y) < 0.5 && round > 0)
            return;
        setContentOffset(target, false);
        layoutIfNeeded();
    }
}

void TableView::scrollToNearestSelectedRow(TableViewScrollPosition position, bool animated) {
    if (auto selected = indexPathForSelectedRow())
        scrollToRowAtIndexPath(*selected, position, animated);
}

// --- Selection -------------------------------------------------------------------------------

void TableView::setAllowsSelection(bool allows) {
    allowsSelection_ = allows;
    if (!allows) {
        // The loop runs over a copy because setRowSelected erases from selected_, which would
        // invalidate the iterator. The same goes for the other loops of this kind.
        for (IndexPath indexPath : std::set<IndexPath>(selected_))
            setRowSelected(indexPath, false, false);
    }
}

void TableView::setAllowsMultipleSelection(bool allows) {
    allowsMultipleSelection_ = allows;
    if (!allows && selected_.size() > 1) {
        // The set is ordered, so the row that stays selected is the first by index path, not the
        // latest one chosen.
        IndexPath keep = *selected_.begin();
        for (IndexPath indexPath : std::set<IndexPath>(selected_)) {
            if (indexPath != keep)
                setRowSelected(indexPath, false, false);
        }
    }
}

void TableView::setRowSelected(const IndexPath& indexPath, bool selected, bool animated) {
    if (selected)
        selected_.insert(indexPath);
    else
        selected_.erase(indexPath);
    // A row without a visible cell changes in selected_ alone.
    auto it = visibleCells_.find(indexPath);
    if (it != visibleCells_.end())
        it->second->setSelected(selected, animated);
}

// Selects by code: unlike userSelectRow it makes no select or deselect call to the delegate
// itself. A null index path clears the whole selection and then scrolls nowhere.
void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath,
                                     bool animated,
                                     TableViewScrollPosition scrollPosition) {
    ensureDataLoaded();
    if (!indexPath) {
        for (IndexPath selected : std::set<IndexPath>(selected_))
            setRowSelected(selected, false, animated);
        return;
    }
    checkIndexPath(*indexPath, "attempt to select");
    if (!allowsMultipleSelection_) {
        for (IndexPath selected : std::set<IndexPath>(selected_)) {
            if (selected != *indexPath)
                setRowSelected(selected, false, animated);
        }
    }
    setRowSelected(*indexPath, true, animated);
    if (scrollPosition != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, scrollPosition, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    // An index path that is not selected, even one that does not exist, is ignored without a
    // check.
    if (!selected_.count(indexPath))
        return;
    setRowSelected(indexPath, false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty())
        return std::nullopt;
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return {selected_.begin(), selected_.end()};
}

bool TableView::canSelectNow() const {
    return editing_ ? allowsSelectionDuringEditing_ : allowsSelection_;
}

void TableView::highlightRow(const std::optional<IndexPath>& indexPath) {
    if (highlighted_ == indexPath)
        return;
    if (highlighted_) {
        auto it = visibleCells_.find(*highlighted_);
        if (it != visibleCells_.end())
            it->second->setHighlighted(false, false);
    }
    highlighted_ = indexPath;
    if (highlighted_) {
        auto it = visibleCells_.find(*highlighted_);
        if (it != visibleCells_.end())
            it->second->setHighlighted(true, false);
    }
}

// Handles a finished tap and, in contrast to the calls by code, tells the delegate. With multiple
// selection a tap on a selected row only deselects it, and willSelect is not asked.
void TableView::userSelectRow(const IndexPath& indexPath) {
    auto d = delegate();
    if (allowsMultipleSelection_ && selected_.count(indexPath)) {
        setRowSelected(indexPath, false, false);
        if (d)
            d->didDeselectRowAtIndexPath(*this, indexPath);
        return;
    }
    // The delegate can answer with another row, which is then selected instead, or with nothing to
    // refuse the tap.
    std::optional<IndexPath> target =
        d ? d->willSelectRowAtIndexPath(*this, indexPath) : std::optional<IndexPath>(indexPath);
    if (!target)
        return;
    // A target that does not exist selects nothing.
    if (target->section < 0 || target->section >= static_cast<int64_t>(sections_.size()) ||
        target->row < 0 || target->row >= sections_[static_cast<size_t>(target->section)].rowCount)
        return;
    if (!allowsMultipleSelection_) {
        for (IndexPath selected : std::set<IndexPath>(selected_)) {
            // A target that is already selected stays so and gets no deselect call, but didSelect
            // is still sent for it below.
            if (selected == *target)
                continue;
            setRowSelected(selected, false, false);
            if (d)
                d->didDeselectRowAtIndexPath(*this, selected);
        }
    }
    setRowSelected(*target, true, false);
    if (d)
        d->didSelectRowAtIndexPath(*this, *target);
}

// --- Touches ---------------------------------------------------------------------------------

void TableView::touchesBegan(const TouchSet& touches, const Event& event) {
    (void)event;
    if (touches.empty())
        return;
    touchConsumed_ = false;
    // The touch that closes a swiped row is marked as consumed, so touchesEnded ignores it and
    // selects nothing.
    if (swipedRow_) {
        // A touch anywhere but on the revealed buttons closes the row.
        closeSwipe(true, false);
        touchConsumed_ = true;
        return;
    }
    if (reorderCell_ || !canSelectNow())
        return;
    gfx::Point p = touches.front()->locationInView(this);
    auto indexPath = indexPathForRowAtPoint(p);
    if (!indexPath)
        return;
    if (auto d = delegate(); d && !d->shouldHighlightRowAtIndexPath(*this, *indexPath))
        return;
    // touchesEnded acts on this highlight alone: where a return above skips it, the tap selects
    // nothing.
    highlightRow(indexPath);
}

void TableView::touchesMoved(const TouchSet& touches, const Event& event) {
    (void)event;
    if (!highlighted_ || touches.empty())
        return;
    gfx::Point p = touches.front()->locationInView(this);
    // Once the finger leaves the row its highlight is gone for the rest of the touch, so coming
    // back does not select it.
    if (!rowRect(*highlighted_).contains(p))
        highlightRow(std::nullopt);
}

void TableView::touchesEnded(const TouchSet& touches, const Event& event) {
    (void)touches;
    (void)event;
    if (touchConsumed_) {
        touchConsumed_ = false;
        return;
    }
    if (!highlighted_)
        return;
    // Copied first, because highlightRow clears highlighted_.
    IndexPath indexPath = *highlighted_;
    highlightRow(std::nullopt);
    userSelectRow(indexPath);
}

void TableView::touchesCancelled(const TouchSet& touches, const Event& event) {
    (void)touches;
    (void)event;
    touchConsumed_ = false;
    highlightRow(std::nullopt);
}

}  // namespace ui
