// The table's updates: reloading rows and sections, inserting, deleting and
// moving them, batches with their count check, and the animation that takes
// the old layout to the new one.

#include <algorithm>
#include <cmath>
#include <set>

#include "base/Assert.h"
#include "base/SelfReference.h"
#include "ui/lists/TableView.h"

namespace ui {

namespace {

std::string str(int64_t value) {
    return std::to_string(value);
}

bool animates(TableViewRowAnimation animation) {
    return animation != TableViewRowAnimation::None;
}

}  // namespace

// --- Entry points ----------------------------------------------------------------------------

void TableView::addUpdates(const std::function<void(PendingUpdates&)>& add) {
    // A change made outside a batch opens and closes one of its own, so it too reaches
    // commitUpdates through endUpdates; inside a batch it only joins pending_ until the outermost
    // end.
    bool standalone = updateDepth_ == 0;
    if (standalone)
        beginUpdates();
    add(pending_);
    if (standalone)
        endUpdates();
}

// Reloaded and deleted rows are named by their places before the update: keepRowUpdates checks
// them against the old row counts.
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation) {
    addUpdates([&](PendingUpdates& u) {
        for (const IndexPath& indexPath : indexPaths)
            u.reloadedRows.emplace_back(indexPath, animation);
    });
}

void TableView::reloadSections(const std::set<int64_t>& sections, TableViewRowAnimation animation) {
    addUpdates([&](PendingUpdates& u) {
        for (int64_t section : sections)
            u.reloadedSections.emplace_back(section, animation);
    });
}

// Inserted rows are named by their places after the update, and checkNewRowPlaces holds them to
// the new counts. Going from 3 rows to 5, rows 3 and 4 are valid here, while deleting row 3 in the
// same batch fails.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation) {
    addUpdates([&](PendingUpdates& u) {
        for (const IndexPath& indexPath : indexPaths)
            u.insertedRows.emplace_back(indexPath, animation);
    });
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation) {
    addUpdates([&](PendingUpdates& u) {
        for (const IndexPath& indexPath : indexPaths)
            u.deletedRows.emplace_back(indexPath, animation);
    });
}

// The first index path is a place before the update, the second a place after it.
void TableView::moveRowAtIndexPath(const IndexPath& indexPath, const IndexPath& newIndexPath) {
    addUpdates([&](PendingUpdates& u) { u.movedRows.emplace_back(indexPath, newIndexPath); });
}

void TableView::insertSections(const std::set<int64_t>& sections, TableViewRowAnimation animation) {
    addUpdates([&](PendingUpdates& u) {
        for (int64_t section : sections)
            u.insertedSections.emplace_back(section, animation);
    });
}

void TableView::deleteSections(const std::set<int64_t>& sections, TableViewRowAnimation animation) {
    addUpdates([&](PendingUpdates& u) {
        for (int64_t section : sections)
            u.deletedSections.emplace_back(section, animation);
    });
}

void TableView::moveSection(int64_t section, int64_t newSection) {
    addUpdates([&](PendingUpdates& u) { u.movedSections.emplace_back(section, newSection); });
}

void TableView::beginUpdates() {
    ++updateDepth_;
}

void TableView::endUpdates() {
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ > 0)
        return;
    // The batch is moved out and pending_ reset before the commit, so changes asked for by
    // delegate or data source calls during it start a new batch instead of mixing with this one.
    PendingUpdates updates = std::move(pending_);
    pending_ = {};
    commitUpdates(std::move(updates));
}

void TableView::performBatchUpdates(const std::function<void()>& updates,
                                    std::function<void(bool finished)> completion) {
    beginUpdates();
    try {
        if (updates)
            updates();
    } catch (...) {
        // A fault inside the block leaves no half-open batch behind.
        updateDepth_ = 0;
        // The depth goes to 0, not down by one: batches around this one are dropped as well, and
        // their later endUpdates calls do nothing.
        pending_ = {};
        throw;
    }
    // The completion is queued in pending_, so in a nested batch it waits for the outermost one to
    // commit.
    if (completion)
        pending_.completions.push_back(std::move(completion));
    endUpdates();
}

// --- Planning ------------------------------------------------------------------------------

std::optional<IndexPath> TableView::UpdatePlan::keptFrom(const IndexPath& now) const {
    // Gives the old place of a row whose cell, height and selection can be carried over; nothing
    // means the row is new or needs a new cell.
    std::optional<IndexPath> from = layout.oldIndexPath(now);
    // A reloaded row gets a new cell, unless it also moves.
    if (from && reloadedRows.count(*from) && !movedRows.count(*from))
        return std::nullopt;
    return from;
}

std::optional<IndexPath> TableView::UpdatePlan::keptAt(const IndexPath& old) const {
    // The way from old to new goes through keptFrom too, so both directions agree on which rows
    // are kept: a reloaded row may still have a new place but counts as not kept.
    std::optional<IndexPath> now = layout.newIndexPath(old);
    if (now && keptFrom(*now))
        return now;
    return std::nullopt;
}

bool TableView::UpdatePlan::animates() const {
    // Moves have no animation to look at, so one move is enough to animate the whole update.
    bool animated = !movedRows.empty() || !movedSections.empty();
    for (const auto* list : {&deletedRows, &insertedRows, &reloadedRows}) {
        // The namespace is needed here: inside this class plain animates would name the member
        // function.
        for (const auto& [indexPath, animation] : *list)
            animated = animated || ui::animates(animation);
    }
    for (const auto* list : {&deletedSections, &insertedSections, &reloadedSections}) {
        for (const auto& [section, animation] : *list)
            animated = animated || ui::animates(animation);
    }
    return animated;
}

// Picks how a row that is not kept leaves. Its section's deletion or reload comes before its own;
// reloads fade whatever direction was asked for, so Left becomes Fade, but None stays None.
TableViewRowAnimation TableView::UpdatePlan::departure(const IndexPath& old) const {
    auto faded = [](TableViewRowAnimation animation) {
        return animation == TableViewRowAnimation::None ? animation : TableViewRowAnimation::Fade;
    };
    if (auto it = deletedSections.find(old.section); it != deletedSections.end())
        return it->second;
    if (auto it = reloadedSections.find(old.section); it != reloadedSections.end())
        return faded(it->second);
    if (auto it = deletedRows.find(old); it != deletedRows.end())
        return it->second;
    if (auto it = reloadedRows.find(old); it != reloadedRows.end())
        return faded(it->second);
    return TableViewRowAnimation::Fade;
}

// Turns the plan into the form the layout takes, without the animations. Reloaded rows are not
// passed on; keptFrom looks them up itself.
BatchUpdates TableView::UpdatePlan::updates() const {
    BatchUpdates u;
    for (const auto& [section, animation] : deletedSections)
        u.deletedSections.insert(section);
    for (const auto& [section, animation] : insertedSections)
        u.insertedSections.insert(section);
    for (const auto& [section, animation] : reloadedSections)
        u.reloadedSections.insert(section);
    u.movedSections = movedSections;
    for (const auto& [indexPath, animation] : deletedRows)
        u.deletedItems.insert(indexPath);
    for (const auto& [indexPath, animation] : insertedRows)
        u.insertedItems.insert(indexPath);
    u.movedItems = movedRows;
    return u;
}

// Works in two stages, sections before rows, because the row checks need sections that are already
// filtered and mapped. Each stage keeps the updates that still matter, checks the counts, checks
// the new places and then maps old to new. oldRows and newRows hold one row count for each
// section.
TableView::UpdatePlan TableView::planUpdates(const PendingUpdates& u,
                                             std::vector<int64_t> oldRows,
                                             std::vector<int64_t> newRows) {
    UpdatePlan plan(
        BatchUpdatePlan(std::move(oldRows), std::move(newRows), {"table view", "rows"}));
    // Updates inside deleted sections and rows are dropped, not faults.
    keepSectionUpdates(u, plan);
    plan.layout.checkSectionCount(plan.updates());
    checkNewSectionPlaces(plan);
    plan.layout.mapSections(plan.updates());
    keepRowUpdates(u, plan);
    // Built again, since keepRowUpdates has added the rows that the earlier results lacked.
    BatchUpdates kept = plan.updates();
    plan.layout.checkItemCounts(kept);
    checkNewRowPlaces(plan);
    plan.layout.mapItems(kept);
    return plan;
}

void TableView::keepSectionUpdates(const PendingUpdates& u, UpdatePlan& plan) {
    const int64_t oldSectionCount = plan.layout.oldSectionCount();
    // Deletions come first because the reload and move loops skip sections found in
    // deletedSections. On a duplicate, emplace keeps the first animation.
    for (auto [section, animation] : u.deletedSections) {
        if (section < 0 || section >= oldSectionCount)
            BASE_FAIL("attempt to delete section " + str(section) + ", but there are only " +
                      str(oldSectionCount) + " sections before the update");
        plan.deletedSections.emplace(section, animation);
    }
    for (auto [section, animation] : u.reloadedSections) {
        if (section < 0 || section >= oldSectionCount)
            BASE_FAIL("attempt to reload section " + str(section) + ", but there are only " +
                      str(oldSectionCount) + " sections before the update");
        if (!plan.deletedSections.count(section))
            plan.reloadedSections.emplace(section, animation);
    }
    for (auto [from, to] : u.movedSections) {
        if (from < 0 || from >= oldSectionCount)
            BASE_FAIL("attempt to move section " + str(from) + ", but there are only " +
                      str(oldSectionCount) + " sections before the update");
        // Assignment instead of emplace: when a section is moved twice in a batch, the last target
        // counts.
        if (!plan.deletedSections.count(from))
            plan.movedSections[from] = to;
    }
    for (auto [section, animation] : u.insertedSections)
        plan.insertedSections.emplace(section, animation);
}

void TableView::checkNewSectionPlaces(const UpdatePlan& plan) {
    const int64_t newSectionCount = plan.layout.newSectionCount();
    for (const auto& [section, animation] : plan.insertedSections) {
        if (section < 0 || section >= newSectionCount)
            BASE_FAIL("attempt to insert section " + str(section) + ", but there are only " +
                      str(newSectionCount) + " sections after the update");
    }
    // A new place can be taken once. Inserting section 1 and moving section 3 to 1 fails, and so
    // do two moves to the same place, since each target is added as it passes.
    std::set<int64_t> takenSections;
    for (const auto& [section, animation] : plan.insertedSections)
        takenSections.insert(section);
    for (const auto& [from, to] : plan.movedSections) {
        if (to < 0 || to >= newSectionCount || takenSections.count(to))
            BASE_FAIL("attempt to move section " + str(from) + " to section " + str(to) +
                      ", but there are only " + str(newSectionCount) +
                      " sections after the update (or the place is taken)");
        takenSections.insert(to);
    }
}

void TableView::keepRowUpdates(const PendingUpdates& u, UpdatePlan& plan) {
    const int64_t oldSectionCount = plan.layout.oldSectionCount();
    // The section must be in range already, as oldCounts is indexed without a test; the loops
    // below check it first.
    auto oldRows = [&](int64_t section) {
        return plan.layout.oldCounts[static_cast<size_t>(section)];
    };
    for (auto [indexPath, animation] : u.deletedRows) {
        if (indexPath.section < 0 || indexPath.section >= oldSectionCount)
            BASE_FAIL("attempt to delete row " + str(indexPath.row) + " from section " +
                      str(indexPath.section) + ", but there are only " + str(oldSectionCount) +
                      " sections before the update");
        if (indexPath.row < 0 || indexPath.row >= oldRows(indexPath.section))
            BASE_FAIL("attempt to delete row " + str(indexPath.row) + " from section " +
                      str(indexPath.section) + " which only contains " +
                      str(oldRows(indexPath.section)) + " rows before the update");
        // The range checks come before this filter, so a row that never existed is a fault even in
        // a deleted section.
        if (!plan.deletedSections.count(indexPath.section))
            plan.deletedRows.emplace(indexPath, animation);
    }
    for (auto [indexPath, animation] : u.reloadedRows) {
        if (indexPath.section < 0 || indexPath.section >= oldSectionCount || indexPath.row < 0 ||
            indexPath.row >= oldRows(indexPath.section))
            BASE_FAIL("attempt to reload row " + str(indexPath.row) + " from section " +
                      str(indexPath.section) + " which only contains " +
                      str(indexPath.section >= 0 && indexPath.section < oldSectionCount
                              ? oldRows(indexPath.section)
                              : 0) +
                      " rows before the update");
        // Deletion wins over reload, which works because deletedRows is complete by now.
        if (!plan.deletedSections.count(indexPath.section) && !plan.deletedRows.count(indexPath))
            plan.reloadedRows.emplace(indexPath, animation);
    }
    for (auto [from, to] : u.movedRows) {
        if (from.section < 0 || from.section >= oldSectionCount || from.row < 0 ||
            from.row >= oldRows(from.section))
            BASE_FAIL("attempt to move row " + from.description() +
                      ", which does not exist before the update");
        if (plan.deletedRows.count(from) || plan.deletedSections.count(from.section))
            continue;
        plan.movedRows[from] = to;
    }
    for (auto [indexPath, animation] : u.insertedRows)
        plan.insertedRows.emplace(indexPath, animation);
}

void TableView::checkNewRowPlaces(const UpdatePlan& plan) {
    const int64_t newSectionCount = plan.layout.newSectionCount();
    // Answers 0 for a section out of range, so the failure messages can use any index.
    auto newRows = [&](int64_t section) {
        return section >= 0 && section < newSectionCount
                   ? plan.layout.newCounts[static_cast<size_t>(section)]
                   : 0;
    };
    for (const auto& [indexPath, animation] : plan.insertedRows) {
        if (indexPath.section < 0 || indexPath.section >= newSectionCount || indexPath.row < 0 ||
            indexPath.row >= newRows(indexPath.section))
            BASE_FAIL("attempt to insert row " + str(indexPath.row) + " into section " +
                      str(indexPath.section) + ", but there are only " +
                      str(newRows(indexPath.section)) + " rows in section " +
                      str(indexPath.section) + " after the update");
    }
    for (const auto& [from, to] : plan.movedRows) {
        if (to.section < 0 || to.section >= newSectionCount || to.row < 0 ||
            to.row >= newRows(to.section))
            BASE_FAIL("attempt to move row " + from.description() + " to " + to.description() +
                      ", which does not exist after the update");
        // A place can hold an inserted row or a moved one, not both: with row 2 of a section
        // inserted, a move to its row 2 fails.
        if (plan.insertedRows.count(to))
            BASE_FAIL("attempt to move row " + from.description() + " to " + to.description() +
                      ", where a row is also inserted");
    }
}

// --- Committing ------------------------------------------------------------------------------

void TableView::commitUpdates(PendingUpdates u) {
    // A table that never loaded simply loads what the data source has now.
    if (!dataLoaded_) {
        loadData();
        runCompletions(std::move(u.completions));
        return;
    }
    if (u.empty()) {
        // An empty batch still has an effect: heights are asked for and measured again, and only
        // when one differs is the table laid out anew. No view leaves, hence the empty list.
        if (remeasureVisibleRows()) {
            updateGeometry();
            bool animated = window() != nullptr && View::areAnimationsEnabled() &&
                            !View::isPerformingWithoutAnimation();
            animateUpdate({}, std::move(u.completions), animated);
            return;
        }
        runCompletions(std::move(u.completions));
        return;
    }

    auto ds = dataSource();
    // A drag in progress is called off, and a swiped row closes (its buttons fade).
    if (reorderCell_)
        finishReorder(true);
    std::shared_ptr<View> leavingActions = detachSwipeActions();
    // The old tops and heights must be up to date before the copy, because planArrivals reads the
    // old row positions from it after sections_ has been replaced.
    updateGeometry();
    const std::vector<SectionData> old = sections_;
    std::vector<int64_t> oldRows;
    for (const SectionData& data : old)
        oldRows.push_back(data.rowCount);
    // Without a data source the table becomes empty, and negative counts are treated as 0.
    int64_t newSectionCount = ds ? std::max<int64_t>(0, ds->numberOfSectionsInTableView(*this)) : 0;
    std::vector<int64_t> newRows(static_cast<size_t>(newSectionCount), 0);
    for (int64_t n = 0; n < newSectionCount; ++n)
        newRows[static_cast<size_t>(n)] =
            ds ? std::max<int64_t>(0, ds->numberOfRowsInSection(*this, n)) : 0;
    // The count and range checks run in here, before sections_, the visible cells or the selection
    // change.
    const UpdatePlan plan = planUpdates(u, std::move(oldRows), std::move(newRows));

    std::vector<SectionData> sections = sectionsAfter(plan, old);
    std::vector<Departure> departures = carryOverViews(plan, sections);
    sections_ = std::move(sections);
    // Only heights were carried over for kept sections; the tops follow from updateGeometry, and
    // it must run before planArrivals searches the new layout for rows.
    geometryDirty_ = true;
    for (int64_t n = 0; n < newSectionCount; ++n)
        resolveEagerly(sections_[static_cast<size_t>(n)], n);
    updateGeometry();

    bool animated = plan.animates() && window() != nullptr;
    arrivals_.clear();
    headerArrivals_.clear();
    footerArrivals_.clear();
    if (animated)
        planArrivals(plan, old);
    if (leavingActions)
        departures.push_back(
            {leavingActions, std::nullopt, TableViewRowAnimation::Fade, std::nullopt});
    animateUpdate(std::move(departures), std::move(u.completions), animated);
}

// Brings row heights up to date in two passes and returns whether one changed. The first takes the
// explicit heights, for all rows; the second measures the visible cells of automatic rows, so
// automatic rows out of view keep the height they had.
bool TableView::remeasureVisibleRows() {
    double width = bounds().width();
    bool changed = false;
    // A height the delegate gives is asked for again: it may have changed.
    for (size_t s = 0; s < sections_.size(); ++s) {
        SectionData& data = sections_[s];
        for (size_t r = 0; r < data.rowHeights.size(); ++r) {
            const double fixed =
                explicitRowHeight({static_cast<int64_t>(s), static_cast<int64_t>(r)});
            // A negative height is automatic and left to the second pass. Example: a row known at
            // 44 for which 60 now comes back is changed; 44 again is skipped.
            if (fixed < 0 || (data.rowKnown[r] == 1 && fixed == data.rowHeights[r]))
                continue;
            data.rowHeights[r] = fixed;
            data.rowKnown[r] = 1;
            changed = true;
        }
    }
    for (const auto& [indexPath, cell] : visibleCells_) {
        if (explicitRowHeight(indexPath) >= 0)  // a fixed height, done above
            continue;
        SectionData& data = sections_[static_cast<size_t>(indexPath.section)];
        auto r = static_cast<size_t>(indexPath.row);
        // The cell as it is now: its content may have changed without the data.
        double height = measureCell(*cell, width);
        if (data.rowKnown[r] == 1 && height == data.rowHeights[r])
            continue;
        data.rowHeights[r] = height;
        data.rowKnown[r] = 1;
        changed = true;
    }
    if (changed)
        geometryDirty_ = true;
    return changed;
}

void TableView::runCompletions(std::vector<std::function<void(bool)>> completions) {
    if (completions.empty())
        return;
    // The callbacks go through an animation of zero length instead of being called here, and
    // receive its finished flag.
    View::animate(0, nullptr, [completions](bool finished) {
        for (const auto& c : completions)
            c(finished);
    });
}

std::vector<TableView::SectionData> TableView::sectionsAfter(const UpdatePlan& plan,
                                                             const std::vector<SectionData>& old) {
    auto ds = dataSource();
    std::vector<SectionData> sections(static_cast<size_t>(plan.layout.newSectionCount()));
    for (int64_t n = 0; n < plan.layout.newSectionCount(); ++n) {
        SectionData& data = sections[static_cast<size_t>(n)];
        if (plan.layout.isFresh(n)) {
            data = loadSection(n);
            continue;
        }
        data.rowCount = plan.layout.newCounts[static_cast<size_t>(n)];
        if (ds) {
            data.headerTitle = ds->titleForHeaderInSection(*this, n);
            data.footerTitle = ds->titleForFooterInSection(*this, n);
        }
        data.rowHeights.assign(static_cast<size_t>(data.rowCount), 0);
        data.rowKnown.assign(static_cast<size_t>(data.rowCount), 0);
        for (int64_t r = 0; r < data.rowCount; ++r) {
            if (auto from = plan.keptFrom({n, r})) {
                const SectionData& before = old[static_cast<size_t>(from->section)];
                // The known flag goes with the height, so an estimate stays an estimate and a
                // measured height stays known.
                data.rowHeights[static_cast<size_t>(r)] =
                    before.rowHeights[static_cast<size_t>(from->row)];
                data.rowKnown[static_cast<size_t>(r)] =
                    before.rowKnown[static_cast<size_t>(from->row)];
            } else {
                initRowHeight(data, {n, r});
            }
        }
        initSupplementaryHeights(data, n);
        // Headers keep what they were measured at when nothing about them changed.
        const SectionData& before =
            old[static_cast<size_t>(plan.layout.oldSectionOfNew[static_cast<size_t>(n)])];
        // The old height replaces the new one only where the title is the same, the new height is
        // not known and the old one was.
        if (data.headerTitle == before.headerTitle && !data.headerKnown && before.headerKnown)
            data.headerHeight = before.headerHeight;
        if (data.footerTitle == before.footerTitle && !data.footerKnown && before.footerKnown)
            data.footerHeight = before.footerHeight;
    }
    return sections;
}

std::vector<TableView::Departure> TableView::carryOverViews(
    const UpdatePlan& plan,
    const std::vector<SectionData>& sections) {
    // Cells, headers and the selection follow the rows.
    std::vector<Departure> departures;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells;
    // With one row inserted at the top of section 0, the cell of its row 5 is filed under row 6. A
    // cell whose row is not kept becomes a departure under its old index path.
    for (auto& [indexPath, cell] : visibleCells_) {
        if (auto now = plan.keptAt(indexPath))
            cells[*now] = cell;
        else
            departures.push_back({cell, indexPath, plan.departure(indexPath), std::nullopt});
    }
    // A new map is filled and swapped in, because moving entries in place could overwrite cells
    // not yet handled: row 2 becoming 3 would hit the old row 3.
    visibleCells_ = std::move(cells);
    // Prepared cells are filed under old index paths that may now mean other rows, so they go back
    // for reuse.
    for (auto& [indexPath, cell] : preparedCells_)
        enqueueCell(cell);
    preparedCells_.clear();

    for (bool header : {true, false}) {
        auto& shown = header ? visibleHeaders_ : visibleFooters_;
        std::map<int64_t, std::shared_ptr<View>> remapped;
        for (auto& [section, view] : shown) {
            // A negative place means the section is gone, so fresh must be tested before n is used
            // as an index.
            int64_t n = plan.layout.newSectionOfOld[static_cast<size_t>(section)];
            bool fresh = n < 0 || plan.reloadedSections.count(section);
            auto titleView = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view);
            // Only views with this identifier prefix get the section's title written into them;
            // other kept headers and footers stay as they are.
            bool isTitle = titleView && titleView->reuseIdentifier() &&
                           titleView->reuseIdentifier()->starts_with('\x1f');
            if (!fresh && isTitle) {
                const auto& title = header ? sections[static_cast<size_t>(n)].headerTitle
                                           : sections[static_cast<size_t>(n)].footerTitle;
                if (title)
                    titleView->textLabel()->setText(*title);
                else
                    fresh = true;
            }
            if (fresh) {
                auto animation = TableViewRowAnimation::Fade;
                if (auto it = plan.deletedSections.find(section); it != plan.deletedSections.end())
                    animation = it->second;
                departures.push_back({view, std::nullopt, animation, std::nullopt});
            } else {
                remapped[n] = view;
            }
        }
        shown = std::move(remapped);
    }
    for (auto* prepared : {&preparedHeaders_, &preparedFooters_}) {
        for (auto& [section, view] : *prepared)
            recycleSupplementary(view);
        prepared->clear();
    }

    std::set<IndexPath> selected;
    // Selected rows move with the data and drop out when they are not kept: row 2 selected and one
    // row inserted above it leaves row 3 selected.
    for (const IndexPath& indexPath : selected_) {
        if (auto now = plan.keptAt(indexPath))
            selected.insert(*now);
    }
    selected_ = std::move(selected);
    // Without a highlight touchesEnded selects nothing, so a touch held across the update cannot
    // pick a row that has since changed places.
    highlighted_.reset();
    return departures;
}

void TableView::planArrivals(const UpdatePlan& plan, const std::vector<SectionData>& old) {
    // Where a row was shown before the update.
    auto oldRect = [&](const IndexPath& indexPath) {
        const SectionData& data = old[static_cast<size_t>(indexPath.section)];
        auto r = static_cast<size_t>(indexPath.row);
        // Row tops count from below the section header: section top 100, header 28 and row top 88
        // give y = 216.
        return gfx::Rect{0, data.top + data.headerHeight + data.rowTops[r], bounds().width(),
                         data.rowHeights[r]};
    };
    // How rows arrive: kept rows from where they were, new ones as asked.
    gfx::Rect visible = visibleContentRect();
    // The search reaches one visible height further each way, so 600 to 1200 becomes 0 to 1800;
    // the offset may still be clamped when the animation starts, bringing such rows into view.
    double margin = visible.height();
    for (const IndexPath& indexPath :
         rowsInRange(visible.minY() - margin, visible.maxY() + margin)) {
        if (visibleCells_.count(indexPath))
            continue;
        Arrival arrival;
        if (auto from = plan.keptFrom(indexPath)) {
            arrival.from = oldRect(*from);
        } else if (auto it = plan.insertedRows.find(indexPath); it != plan.insertedRows.end()) {
            arrival.animation = it->second;
        } else if (plan.layout.oldSectionOfNew[static_cast<size_t>(indexPath.section)] < 0) {
            // A section without an old place passes its insert animation to its rows; if it was
            // not inserted, they fade in.
            auto section = plan.insertedSections.find(indexPath.section);
            arrival.animation = section != plan.insertedSections.end()
                                    ? section->second
                                    : TableViewRowAnimation::Fade;
        } else {
            arrival.animation = TableViewRowAnimation::Fade;
        }
        if (arrival.from || animates(arrival.animation))
            arrivals_[indexPath] = arrival;
    }
    for (int64_t n : sectionsInRange(visible.minY() - margin, visible.maxY() + margin)) {
        if (!plan.layout.isFresh(n)) {
            const SectionData& before =
                old[static_cast<size_t>(plan.layout.oldSectionOfNew[static_cast<size_t>(n)])];
            // Kept headers and footers start from their old places in the flow of the section, so
            // they move without an animation of their own.
            headerArrivals_[n] = {TableViewRowAnimation::None,
                                  gfx::Rect{0, before.top, bounds().width(), before.headerHeight}};
            footerArrivals_[n] = {
                TableViewRowAnimation::None,
                gfx::Rect{0, before.top + before.headerHeight + before.rowsHeight(),
                          bounds().width(), before.footerHeight}};
        } else {
            headerArrivals_[n] = {TableViewRowAnimation::Fade, std::nullopt};
            footerArrivals_[n] = {TableViewRowAnimation::Fade, std::nullopt};
        }
    }
}

void TableView::animateUpdate(std::vector<Departure> departures,
                              std::vector<std::function<void(bool)>> completions,
                              bool animated) {
    // Deleted rows slide under their neighbours.
    size_t bottom = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
    // Index 0 may belong to the background view, so cells go in at 1 then and stay above it.
    for (const Departure& d : departures) {
        if (d.view->superview().get() == this && std::dynamic_pointer_cast<TableViewCell>(d.view))
            insertSubview(d.view, bottom);
    }

    if (!animated) {
        finishDepartures(departures);
        View::performWithoutAnimation([&] {
            setContentSize({bounds().width(), contentHeight_});
            // A shorter table can leave the offset past the end, so it is clamped, but not while
            // the user drags or the table still glides, when the scrolling owns the offset.
            if (!isDragging() && !isDecelerating())
                setContentOffset(clampedContentOffset(contentOffset()));
            layoutContent();
        });
        runCompletions(std::move(completions));
        setNeedsLayout();
        return;
    }

    std::weak_ptr<TableView> weak = base::sharedFrom(this);
    for (const Departure& d : departures)
        departing_.push_back(d.view);
    // Shared because the animation block adds more departures that the completion must finish as
    // well.
    auto leaving = std::make_shared<std::vector<Departure>>(std::move(departures));
    View::animate(
        UpdateAnimationDuration, 0, ViewAnimationOptionNone,
        [&] {
            setContentSize({bounds().width(), contentHeight_});
            if (!isDragging() && !isDecelerating())
                setContentOffset(clampedContentOffset(contentOffset()));
            // Kept rows that the update moves out of view go there, then leave.
            gfx::Rect visible = visibleContentRect();
            for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
                gfx::Rect rect = rowRect(it->first);
                // A row that only touches the edge counts as out of view: with 0 to 600 visible, a
                // row from 600 to 644 leaves.
                if (rect.maxY() > visible.minY() && rect.minY() < visible.maxY()) {
                    ++it;
                    continue;
                }
                // The cell leaves visibleCells_ here but is still on its way, so it has a target
                // frame and no animation of its own; the new index path is the one
                // didEndDisplayingCell will get.
                leaving->push_back({it->second, it->first, TableViewRowAnimation::None, rect});
                departing_.push_back(it->second);
                it = visibleCells_.erase(it);
            }
            for (const Departure& d : *leaving) {
                if (d.to)
                    d.view->setFrame(*d.to);
                else
                    departTo(*d.view, d.animation);
            }
            layoutContent();
        },
        [weak, leaving, completions](bool finished) {
            // The completions run even if the table is gone by then.
            if (auto table = weak.lock())
                table->finishDepartures(*leaving);
            for (const auto& c : completions)
                c(finished);
        });
    // The arrival plans belong to this update; left in place they could apply to later layouts.
    arrivals_.clear();
    headerArrivals_.clear();
    footerArrivals_.clear();
    setNeedsLayout();
}

void TableView::departTo(View& view, TableViewRowAnimation animation) {
    gfx::Rect frame = view.frame();
    switch (animation) {
        case TableViewRowAnimation::Right:
            // Right and Left move the view by its whole width and leave alpha alone: a frame at x
            // 0 and 390 wide ends at 390. Top and Bottom move by one height and fade too.
            view.setFrame(frame.offsetBy(frame.width(), 0));
            break;
        case TableViewRowAnimation::Left:
            view.setFrame(frame.offsetBy(-frame.width(), 0));
            break;
        case TableViewRowAnimation::Top:
            view.setFrame(frame.offsetBy(0, -frame.height()));
            view.setAlpha(0);
            break;
        case TableViewRowAnimation::Bottom:
            view.setFrame(frame.offsetBy(0, frame.height()));
            view.setAlpha(0);
            break;
        case TableViewRowAnimation::None:
            // None hides the view at once, even though the call comes from inside an animation
            // block.
            View::performWithoutAnimation([&] { view.setAlpha(0); });
            break;
        default:
            view.setAlpha(0);
            break;
    }
}

void TableView::finishDepartures(const std::vector<Departure>& departures) {
    auto d = delegate();
    for (const Departure& departure : departures) {
        std::erase(departing_, departure.view);
        auto cell = std::dynamic_pointer_cast<TableViewCell>(departure.view);
        // A row that came back into view meanwhile shows this cell again.
        if (cell && indexPathForCell(*cell))
            continue;
        // The delegate hears of the cell before enqueueCell takes it back. Headers, footers and
        // swipe buttons have no index path here and get no call.
        if (cell && departure.endDisplaying && d)
            d->didEndDisplayingCell(*this, *cell, *departure.endDisplaying);
        if (cell) {
            enqueueCell(cell);
        } else if (departure.view->superview().get() == this) {
            // Views that have since moved to another parent are left alone; header and footer
            // views are recycled, anything else is simply removed.
            if (auto header = std::dynamic_pointer_cast<TableViewHeaderFooterView>(departure.view))
                recycleSupplementary(header);
            else
                departure.view->removeFromSuperview();
        }
    }
}

}  // namespace ui
