// The table's updates: reloading rows and sections, inserting, deleting and
// moving them, batches with their count check, and the animation that takes
// the old layout to the new one.

#include <algorithm>
#include <cmath>
#include <set>

#include "base/Assert.h"
#include "ui/TableView.h"

namespace ui {

namespace {

std::string str(int64_t value) {
    return std::to_string(value);
}

// None is the one value that moves nothing; a commit in which no recorded change passes this test
// and nothing moves skips the animated path.
bool animates(TableViewRowAnimation animation) {
    return animation != TableViewRowAnimation::None;
}

}  // namespace

// --- Entry points ----------------------------------------------------------------------------

void TableView::addUpdates(const std::function<void(PendingUpdates&)>& add) {
    // Outside a batch the call opens and commits its own, so the data source must already hold the
    // new rows when a lone insert or delete is made. Inside a batch the change is just recorded,
    // and the counts are checked when the outermost batch ends.
    bool standalone = updateDepth_ == 0;
    if (standalone)
        beginUpdates();
    add(pending_);
    if (standalone)
        endUpdates();
}

// The index paths are places before the update, even when the same batch also inserts or deletes
// rows above them.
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

// The index paths are places in the finished layout. Inserting rows 0 and 1 in one batch puts both
// at the top in that order, whatever order the calls came in.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation) {
    addUpdates([&](PendingUpdates& u) {
        for (const IndexPath& indexPath : indexPaths)
            u.insertedRows.emplace_back(indexPath, animation);
    });
}

// The index paths are places before the update. Deleting rows 2 and 3 removes the two rows that
// had those numbers, with no shift between the two deletions.
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation) {
    addUpdates([&](PendingUpdates& u) {
        for (const IndexPath& indexPath : indexPaths)
            u.deletedRows.emplace_back(indexPath, animation);
    });
}

// The first path is read in the old layout and the second in the new one. A move takes no
// animation argument, and its presence alone makes the commit animated if the table is in a
// window.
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

// As with rows, the source is an old section number and the target a new one.
void TableView::moveSection(int64_t section, int64_t newSection) {
    addUpdates([&](PendingUpdates& u) { u.movedSections.emplace_back(section, newSection); });
}

// Batches nest by depth, and inner ones add to the same pending list, so each call needs its
// matching endUpdates.
void TableView::beginUpdates() {
    ++updateDepth_;
}

// A call with no open batch does nothing. With batches nested two deep, the first call lowers the
// depth to 1 and returns, and the second reaches 0 and commits.
void TableView::endUpdates() {
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ > 0)
        return;
    // The list is taken out and reset before committing, because the commit calls the data source
    // and delegate. Updates they make then start a new list instead of joining the one being
    // applied.
    PendingUpdates updates = std::move(pending_);
    pending_ = {};
    commitUpdates(std::move(updates));
}

// The completion is queued with the batch, so in a nested call it waits for the outermost commit.
// When the block throws, the depth goes straight to 0 and the pending changes of outer batches are
// dropped too; an outer endUpdates reached later then finds depth 0 and returns.
void TableView::performBatchUpdates(const std::function<void()>& updates,
                                    std::function<void(bool finished)> completion) {
    beginUpdates();
    try {
        if (updates)
            updates();
    } catch (...) {
        // A fault inside the block leaves no half-open batch behind.
        updateDepth_ = 0;
        pending_ = {};
        throw;
    }
    if (completion)
        pending_.completions.push_back(std::move(completion));
    endUpdates();
}

// --- Committing ------------------------------------------------------------------------------

void TableView::commitUpdates(PendingUpdates u) {
    // Completions are handed to a zero-length animation, so the paths without an animated commit
    // report through the same kind of callback. With none waiting, no animation is started.
    auto runCompletions = [](std::vector<std::function<void(bool)>> completions) {
        if (completions.empty())
            return;
        View::animate(0, nullptr, [completions](bool finished) {
            for (const auto& c : completions)
                c(finished);
        });
    };
    // A table that never loaded simply loads what the data source has now.
    if (!dataLoaded_) {
        // There is no old model to compare with, so the recorded changes are dropped unchecked:
        // the counts read here already include them.
        loadData();
        runCompletions(std::move(u.completions));
        return;
    }
    if (u.empty()) {
        runCompletions(std::move(u.completions));
        return;
    }

    auto ds = dataSource();
    // A drag in progress is called off, and a swiped row closes (its buttons fade).
    if (reorderCell_)
        finishReorder(true);
    // The detached buttons are held until the departures are gathered, so that they leave with the
    // deleted cells.
    std::shared_ptr<View> leavingActions = detachSwipeActions();
    // Geometry is brought up to date before the copy, because the old row and header positions are
    // later read from that copy as starting points. It must be a copy: sections_ is replaced while
    // the old layout is still needed.
    updateGeometry();
    const std::vector<SectionData> old = sections_;
    const auto oldSectionCount = static_cast<int64_t>(old.size());

    // --- Sections: check the places, then the count.
    std::map<int64_t, TableViewRowAnimation> deletedSections;
    std::map<int64_t, TableViewRowAnimation> insertedSections;
    std::map<int64_t, TableViewRowAnimation> reloadedSections;
    std::map<int64_t, int64_t> movedSections;  // old -> new
    // Deletions, reloads and move sources are checked against the old count; insertions and move
    // targets wait until the new count is known. Naming a section twice counts once, and emplace
    // keeps the first animation given.
    for (auto [section, animation] : u.deletedSections) {
        if (section < 0 || section >= oldSectionCount)
            BASE_FAIL("attempt to delete section " + str(section) + ", but there are only " +
                      str(oldSectionCount) + " sections before the update");
        deletedSections.emplace(section, animation);
    }
    for (auto [section, animation] : u.reloadedSections) {
        if (section < 0 || section >= oldSectionCount)
            BASE_FAIL("attempt to reload section " + str(section) + ", but there are only " +
                      str(oldSectionCount) + " sections before the update");
        // Deletion wins over reload, which works because deletions were collected first.
        if (!deletedSections.count(section))
            reloadedSections.emplace(section, animation);
    }
    for (auto [from, to] : u.movedSections) {
        if (from < 0 || from >= oldSectionCount)
            BASE_FAIL("attempt to move section " + str(from) + ", but there are only " +
                      str(oldSectionCount) + " sections before the update");
        // A deleted section cannot also move. Keeping the two groups apart lets the mapping below
        // treat each old section as deleted, moved or staying. A second move of the same section
        // replaces the first.
        if (!deletedSections.count(from))
            movedSections[from] = to;
    }
    for (auto [section, animation] : u.insertedSections)
        insertedSections.emplace(section, animation);

    // Without a data source, or with a negative answer, the new count is 0, so the check then
    // passes only if the deletions and insertions also bring the table to 0 sections.
    int64_t newSectionCount = ds ? std::max<int64_t>(0, ds->numberOfSectionsInTableView(*this)) : 0;
    // Moves leave the count alone. From 5 sections, deleting 2 and inserting 1 must give 5 - 2 + 1
    // = 4; any other answer from the data source fails.
    int64_t expectedSections = oldSectionCount - static_cast<int64_t>(deletedSections.size()) +
                               static_cast<int64_t>(insertedSections.size());
    if (newSectionCount != expectedSections) {
        BASE_FAIL(
            "Invalid update: invalid number of sections. The number of sections contained in "
            "the table view after the update (" +
            str(newSectionCount) +
            ") must be equal to the number of sections contained in the table view before the "
            "update (" +
            str(oldSectionCount) + "), plus or minus the number of sections inserted or deleted (" +
            str(static_cast<int64_t>(insertedSections.size())) + " inserted, " +
            str(static_cast<int64_t>(deletedSections.size())) + " deleted).");
    }
    for (const auto& [section, animation] : insertedSections) {
        if (section < 0 || section >= newSectionCount)
            BASE_FAIL("attempt to insert section " + str(section) + ", but there are only " +
                      str(newSectionCount) + " sections after the update");
    }
    // New places already spoken for. Adding each move target as it is accepted also catches two
    // sections moved to the same place, not just a move onto an inserted one.
    std::set<int64_t> takenSections;
    for (const auto& [section, animation] : insertedSections)
        takenSections.insert(section);
    for (const auto& [from, to] : movedSections) {
        if (to < 0 || to >= newSectionCount || takenSections.count(to))
            BASE_FAIL("attempt to move section " + str(from) + " to section " + str(to) +
                      ", but there are only " + str(newSectionCount) +
                      " sections after the update (or the place is taken)");
        takenSections.insert(to);
    }

    // Old section -> new section (-1: deleted), and back (-1: inserted).
    std::vector<int64_t> newFromOld(static_cast<size_t>(oldSectionCount), -1);
    // The two tables are inverses for surviving sections: if newFromOld[o] is n, then
    // oldFromNew[n] is o.
    std::vector<int64_t> oldFromNew(static_cast<size_t>(newSectionCount), -1);
    for (const auto& [from, to] : movedSections) {
        newFromOld[static_cast<size_t>(from)] = to;
        oldFromNew[static_cast<size_t>(to)] = from;
    }
    {
        // Sections that stay fill the free places in their old order. With 4 sections, deleting 1
        // and inserting at 0 takes place 0, so old 0 goes to 1, old 2 to 2 and old 3 to 3.
        // newFromOld becomes {1, -1, 2, 3} and oldFromNew {-1, 0, 2, 3}. Once the count check has
        // passed there are exactly as many free places as staying sections.
        int64_t next = 0;
        for (int64_t o = 0; o < oldSectionCount; ++o) {
            if (deletedSections.count(o) || movedSections.count(o))
                continue;
            while (next < newSectionCount && takenSections.count(next))
                ++next;
            if (next >= newSectionCount)
                break;
            newFromOld[static_cast<size_t>(o)] = next;
            oldFromNew[static_cast<size_t>(next)] = o;
            ++next;
        }
    }

    // --- Rows: check the places in the old layout.
    auto oldRows = [&](int64_t section) { return old[static_cast<size_t>(section)].rowCount; };
    std::map<IndexPath, TableViewRowAnimation> deletedRows;
    std::map<IndexPath, TableViewRowAnimation> reloadedRows;
    std::map<IndexPath, IndexPath> movedRows;  // old -> new
    for (auto [indexPath, animation] : u.deletedRows) {
        if (indexPath.section < 0 || indexPath.section >= oldSectionCount)
            BASE_FAIL("attempt to delete row " + str(indexPath.row) + " from section " +
                      str(indexPath.section) + ", but there are only " + str(oldSectionCount) +
                      " sections before the update");
        if (indexPath.row < 0 || indexPath.row >= oldRows(indexPath.section))
            BASE_FAIL("attempt to delete row " + str(indexPath.row) + " from section " +
                      str(indexPath.section) + " which only contains " +
                      str(oldRows(indexPath.section)) + " rows before the update");
        // Rows of a deleted section leave with it, so their own deletions are validated and then
        // dropped. The section's animation applies to them.
        if (!deletedSections.count(indexPath.section))
            deletedRows.emplace(indexPath, animation);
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
        // A row that is deleted, or whose section is, has nothing left to reload.
        if (!deletedSections.count(indexPath.section) && !deletedRows.count(indexPath))
            reloadedRows.emplace(indexPath, animation);
    }
    for (auto [from, to] : u.movedRows) {
        if (from.section < 0 || from.section >= oldSectionCount || from.row < 0 ||
            from.row >= oldRows(from.section))
            BASE_FAIL("attempt to move row " + from.description() +
                      ", which does not exist before the update");
        // A row that leaves for good is not moved. Skipping it here keeps it from being counted as
        // moved into its target section below.
        if (deletedRows.count(from) || deletedSections.count(from.section))
            continue;
        movedRows[from] = to;
    }
    std::map<IndexPath, TableViewRowAnimation> insertedRows;
    for (auto [indexPath, animation] : u.insertedRows)
        insertedRows.emplace(indexPath, animation);

    // --- The count check.
    std::vector<int64_t> newRows(static_cast<size_t>(newSectionCount), 0);
    // Each new section is asked for its row count once, and the same answers serve the check, the
    // place tests and the new model, so these cannot disagree with one another.
    for (int64_t n = 0; n < newSectionCount; ++n)
        newRows[static_cast<size_t>(n)] =
            ds ? std::max<int64_t>(0, ds->numberOfRowsInSection(*this, n)) : 0;
    for (int64_t n = 0; n < newSectionCount; ++n) {
        int64_t o = oldFromNew[static_cast<size_t>(n)];
        // Inserted and reloaded sections are loaded whole, so any row count is accepted for them.
        if (o < 0 || reloadedSections.count(o))
            continue;
        // Deletions and moves out are matched by the old section number, insertions and moves in
        // by the new one. For 10 rows with 3 deleted, 1 inserted and 1 moved out, the result must
        // be 10 - 3 + 1 + 0 - 1 = 7. A move within one section adds to both sides and cancels out.
        int64_t deleted = 0, inserted = 0, movedIn = 0, movedOut = 0;
        for (const auto& [indexPath, animation] : deletedRows)
            deleted += indexPath.section == o;
        for (const auto& [indexPath, animation] : insertedRows)
            inserted += indexPath.section == n;
        for (const auto& [from, to] : movedRows) {
            movedOut += from.section == o;
            movedIn += to.section == n;
        }
        int64_t before = oldRows(o);
        int64_t after = newRows[static_cast<size_t>(n)];
        if (after != before - deleted + inserted + movedIn - movedOut) {
            BASE_FAIL(
                "Invalid update: invalid number of rows in section " + str(n) +
                ". The number of rows contained in an existing section after the update (" +
                str(after) +
                ") must be equal to the number of rows contained in that section before the "
                "update (" +
                str(before) +
                "), plus or minus the number of rows inserted or deleted from that section (" +
                str(inserted) + " inserted, " + str(deleted) +
                " deleted) and plus or minus the number of rows moved into or out of that "
                "section (" +
                str(movedIn) + " moved in, " + str(movedOut) + " moved out).");
        }
    }
    // Places in the new layout.
    for (const auto& [indexPath, animation] : insertedRows) {
        // Insertion places can be tested only now, since they refer to the new counts. A section
        // of 7 rows after the update accepts rows 0 to 6.
        if (indexPath.section < 0 || indexPath.section >= newSectionCount || indexPath.row < 0 ||
            indexPath.row >= newRows[static_cast<size_t>(indexPath.section)])
            BASE_FAIL("attempt to insert row " + str(indexPath.row) + " into section " +
                      str(indexPath.section) + ", but there are only " +
                      str(indexPath.section >= 0 && indexPath.section < newSectionCount
                              ? newRows[static_cast<size_t>(indexPath.section)]
                              : 0) +
                      " rows in section " + str(indexPath.section) + " after the update");
    }
    for (const auto& [from, to] : movedRows) {
        if (to.section < 0 || to.section >= newSectionCount || to.row < 0 ||
            to.row >= newRows[static_cast<size_t>(to.section)])
            BASE_FAIL("attempt to move row " + from.description() + " to " + to.description() +
                      ", which does not exist after the update");
        if (insertedRows.count(to))
            BASE_FAIL("attempt to move row " + from.description() + " to " + to.description() +
                      ", where a row is also inserted");
    }

    // --- The new model. Each new row remembers the old row it was, if any.

    struct Origin {
        // There are three states. No old path means new content; an old path with fresh set is a
        // reloaded row, which keeps its place but not its cell or height; an old path without
        // fresh keeps both.
        std::optional<IndexPath> from;
        bool fresh = true;  // new content: a new cell and a new height
    };
    std::vector<std::vector<Origin>> origins(static_cast<size_t>(newSectionCount));
    std::vector<SectionData> sections(static_cast<size_t>(newSectionCount));
    for (int64_t n = 0; n < newSectionCount; ++n) {
        auto& origin = origins[static_cast<size_t>(n)];
        int64_t count = newRows[static_cast<size_t>(n)];
        origin.assign(static_cast<size_t>(count), {});
        int64_t o = oldFromNew[static_cast<size_t>(n)];
        // Rows here stay marked as new, including a row moved in from elsewhere: its old cell
        // leaves and a new one is made.
        if (o < 0 || reloadedSections.count(o))
            continue;
        // Marks the places claimed by insertions and moves, so that the rows that stay flow around
        // them.
        std::vector<uint8_t> taken(static_cast<size_t>(count), 0);
        for (const auto& [indexPath, animation] : insertedRows) {
            if (indexPath.section == n)
                taken[static_cast<size_t>(indexPath.row)] = 1;
        }
        for (const auto& [from, to] : movedRows) {
            if (to.section != n)
                continue;
            taken[static_cast<size_t>(to.row)] = 1;
            origin[static_cast<size_t>(to.row)] = {from, false};
        }
        // Rows that stay fill the unclaimed places in order. With 5 rows, deleting row 0 and
        // moving row 4 to 0 leaves 4 places; the move claims place 0, and old rows 1, 2 and 3 fall
        // into 1, 2 and 3.
        int64_t slot = 0;
        for (int64_t r = 0; r < oldRows(o); ++r) {
            IndexPath from{o, r};
            if (deletedRows.count(from) || movedRows.count(from))
                continue;
            while (slot < count && taken[static_cast<size_t>(slot)])
                ++slot;
            if (slot >= count)
                break;
            origin[static_cast<size_t>(slot)] = {from, reloadedRows.count(from) > 0};
            ++slot;
        }
    }

    // Visible cells and the selection are both carried over through this map, so a row missing
    // from it loses its cell and its selection.
    std::map<IndexPath, IndexPath> keptRows;  // old -> new, for rows that keep their cell
    for (int64_t n = 0; n < newSectionCount; ++n) {
        SectionData& data = sections[static_cast<size_t>(n)];
        int64_t o = oldFromNew[static_cast<size_t>(n)];
        if (o < 0 || reloadedSections.count(o)) {
            data = loadSection(n);
            continue;
        }
        data.rowCount = newRows[static_cast<size_t>(n)];
        if (ds) {
            // Titles are asked for again even in a section that otherwise stays, so a batch can
            // change a header without reloading the section.
            data.headerTitle = ds->titleForHeaderInSection(*this, n);
            data.footerTitle = ds->titleForFooterInSection(*this, n);
        }
        data.rowHeights.assign(static_cast<size_t>(data.rowCount), 0);
        data.rowKnown.assign(static_cast<size_t>(data.rowCount), 0);
        const auto& origin = origins[static_cast<size_t>(n)];
        for (int64_t r = 0; r < data.rowCount; ++r) {
            const Origin& from = origin[static_cast<size_t>(r)];
            if (from.from && !from.fresh) {
                const SectionData& before = old[static_cast<size_t>(from.from->section)];
                // The old height is copied together with its known flag, so a row already measured
                // is not reset, and one not yet known is not passed off as measured.
                data.rowHeights[static_cast<size_t>(r)] =
                    before.rowHeights[static_cast<size_t>(from.from->row)];
                data.rowKnown[static_cast<size_t>(r)] =
                    before.rowKnown[static_cast<size_t>(from.from->row)];
                keptRows[*from.from] = {n, r};
            } else {
                initRowHeight(data, {n, r});
            }
        }
        // This must come before the comparison below, which carries an old height over only where
        // this step left the new one unknown. The known flag itself is not copied.
        initSupplementaryHeights(data, n);
        // Headers keep what they were measured at when nothing about them changed.
        const SectionData& before = old[static_cast<size_t>(o)];
        if (data.headerTitle == before.headerTitle && !data.headerKnown && before.headerKnown)
            data.headerHeight = before.headerHeight;
        if (data.footerTitle == before.footerTitle && !data.footerKnown && before.footerKnown)
            data.footerHeight = before.footerHeight;
    }

    // Where a row was shown before the update.
    auto oldRect = [&](const IndexPath& indexPath) {
        // Row tops are counted from the end of the section's header. A section at 100 with a
        // 28-point header puts a row with top 44 at 100 + 28 + 44 = 172.
        const SectionData& data = old[static_cast<size_t>(indexPath.section)];
        auto r = static_cast<size_t>(indexPath.row);
        return gfx::Rect{0, data.top + data.headerHeight + data.rowTops[r], bounds().width(),
                         data.rowHeights[r]};
    };
    // Chooses how an old row leaves. A section-wide change outranks one on the row. A reload
    // leaves by fading whatever direction was asked, unless it was None, since the replacement
    // takes the same place.
    auto deleteAnimation = [&](const IndexPath& indexPath) {
        if (auto it = deletedSections.find(indexPath.section); it != deletedSections.end())
            return it->second;
        if (auto it = reloadedSections.find(indexPath.section); it != reloadedSections.end())
            return it->second == TableViewRowAnimation::None ? it->second
                                                             : TableViewRowAnimation::Fade;
        if (auto it = deletedRows.find(indexPath); it != deletedRows.end())
            return it->second;
        if (auto it = reloadedRows.find(indexPath); it != reloadedRows.end())
            return it->second == TableViewRowAnimation::None ? it->second
                                                             : TableViewRowAnimation::Fade;
        return TableViewRowAnimation::Fade;
    };

    // --- Cells, headers and the selection follow the rows.
    std::vector<Departure> departures;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> cells;
    // Visible cells are rekeyed from old to new paths into a separate map, because changing keys
    // in place could overwrite a neighbour not yet visited. A cell whose row is not kept leaves
    // with its old path, which is what the delegate is told later.
    for (auto& [indexPath, cell] : visibleCells_) {
        auto kept = keptRows.find(indexPath);
        if (kept != keptRows.end()) {
            cells[kept->second] = cell;
        } else {
            departures.push_back({cell, indexPath, deleteAnimation(indexPath), std::nullopt});
        }
    }
    visibleCells_ = std::move(cells);
    // Prepared cells are keyed by old paths and are not on display, so they go back for reuse
    // instead of being rekeyed.
    for (auto& [indexPath, cell] : preparedCells_)
        enqueueCell(cell);
    preparedCells_.clear();

    for (bool header : {true, false}) {
        auto& shown = header ? visibleHeaders_ : visibleFooters_;
        std::map<int64_t, std::shared_ptr<View>> remapped;
        for (auto& [section, view] : shown) {
            int64_t n = newFromOld[static_cast<size_t>(section)];
            bool fresh = n < 0 || reloadedSections.count(section);
            auto titleView = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view);
            // Headers whose identifier begins with the 0x1F character show the data source's
            // title, so they can be given the new text in place. If the title is now missing, the
            // view leaves. Other header views are kept as they are.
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
                // A deleted section's header leaves by the section's animation; one that is
                // reloaded or has lost its title fades.
                auto animation = TableViewRowAnimation::Fade;
                if (auto it = deletedSections.find(section); it != deletedSections.end())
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
    // Deleted and reloaded rows lose their selection; kept ones are selected under their new path.
    for (const IndexPath& indexPath : selected_) {
        auto kept = keptRows.find(indexPath);
        if (kept != keptRows.end())
            selected.insert(kept->second);
    }
    selected_ = std::move(selected);
    highlighted_.reset();

    // The model is swapped only after all the checks above have run. From here the table's own
    // geometry describes the new layout, and old positions come from the copy.
    sections_ = std::move(sections);
    geometryDirty_ = true;
    for (int64_t n = 0; n < newSectionCount; ++n)
        resolveEagerly(sections_[static_cast<size_t>(n)], n);
    updateGeometry();

    // --- How rows arrive: kept rows from where they were, new ones as asked.
    bool animated = !movedRows.empty() || !movedSections.empty();
    for (const auto* list : {&deletedRows, &insertedRows, &reloadedRows}) {
        for (const auto& [indexPath, animation] : *list)
            animated = animated || animates(animation);
    }
    for (const auto* list : {&deletedSections, &insertedSections, &reloadedSections}) {
        for (const auto& [section, animation] : *list)
            animated = animated || animates(animation);
    }
    animated = animated && window() != nullptr;

    arrivals_.clear();
    headerArrivals_.clear();
    footerArrivals_.clear();
    if (animated) {
        gfx::Rect visible = visibleContentRect();
        // Looks one screen beyond each edge, because the offset may still be clamped inside the
        // animation and bring nearby rows into view. With 0 to 600 visible, rows from -600 to 1200
        // are considered.
        double margin = visible.height();
        for (const IndexPath& indexPath :
             rowsInRange(visible.minY() - margin, visible.maxY() + margin)) {
            // A row that already has a cell moves from its present frame and needs no starting
            // point.
            if (visibleCells_.count(indexPath))
                continue;
            const Origin& origin =
                origins[static_cast<size_t>(indexPath.section)][static_cast<size_t>(indexPath.row)];
            Arrival arrival;
            // A kept row without a cell was out of view before, so its new cell starts at the old
            // place and slides in instead of appearing at its target.
            if (origin.from && !origin.fresh) {
                arrival.from = oldRect(*origin.from);
            } else if (auto it = insertedRows.find(indexPath); it != insertedRows.end()) {
                arrival.animation = it->second;
            } else if (int64_t o = oldFromNew[static_cast<size_t>(indexPath.section)]; o < 0) {
                auto section = insertedSections.find(indexPath.section);
                arrival.animation = section != insertedSections.end() ? section->second
                                                                      : TableViewRowAnimation::Fade;
            } else {
                arrival.animation = TableViewRowAnimation::Fade;
            }
            // A new row with animation None gets no entry, so nothing here asks for it to be
            // animated in.
            if (arrival.from || animates(arrival.animation))
                arrivals_[indexPath] = arrival;
        }
        for (int64_t n : sectionsInRange(visible.minY() - margin, visible.maxY() + margin)) {
            int64_t o = oldFromNew[static_cast<size_t>(n)];
            if (o >= 0 && !reloadedSections.count(o)) {
                const SectionData& before = old[static_cast<size_t>(o)];
                // Headers and footers of kept sections start from their old frames. For a section
                // at 200 with a 30-point header and 400 points of rows, the footer starts at 200 +
                // 30 + 400 = 630.
                headerArrivals_[n] = {
                    TableViewRowAnimation::None,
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
    if (leavingActions)
        departures.push_back(
            {leavingActions, std::nullopt, TableViewRowAnimation::Fade, std::nullopt});

    // Deleted rows slide under their neighbours.
    size_t bottom = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
    // Leaving cells go to the bottom of the view order, just above the background view if it is in
    // the table, so that index 1 does not put them behind it.
    for (const Departure& d : departures) {
        if (d.view->superview().get() == this && std::dynamic_pointer_cast<TableViewCell>(d.view))
            insertSubview(d.view, bottom);
    }

    auto completions = std::move(u.completions);
    if (!animated) {
        // Old cells are released before layout, so layoutContent can use them again at once. The
        // layout is wrapped so that an animation already running around this call does not pick it
        // up.
        finishDepartures(departures);
        View::performWithoutAnimation([&] {
            setContentSize({bounds().width(), contentHeight_});
            // A drag or a deceleration is steering the offset, so it is left alone then. Otherwise
            // it is clamped after the new content size is set, since shorter content may leave the
            // old offset past the end.
            if (!isDragging() && !isDecelerating())
                setContentOffset(clampedContentOffset(contentOffset()));
            layoutContent();
        });
        runCompletions(std::move(completions));
        setNeedsLayout();
        return;
    }

    // The weak pointer lets the table go away during the animation. The callers' completions still
    // run in that case; just the clean-up is skipped.
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
    for (const Departure& d : departures)
        departing_.push_back(d.view);
    // The list is shared because the animation block adds more departures to it and the completion
    // must see those too.
    auto leaving = std::make_shared<std::vector<Departure>>(std::move(departures));
    // The block captures locals by reference and so has to run before animate returns, while the
    // completion, which comes later, captures by value.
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
                // A row that merely touches the edge counts as out of view: with 600 to 1200
                // visible, a row from 556 to 600 leaves.
                if (rect.maxY() > visible.minY() && rect.minY() < visible.maxY()) {
                    ++it;
                    continue;
                }
                // Both the path and the target frame are the new ones, as the row still exists. It
                // must be recorded before the erase, which invalidates the iterator; erase returns
                // the next one to continue with.
                leaving->push_back({it->second, it->first, TableViewRowAnimation::None, rect});
                departing_.push_back(it->second);
                it = visibleCells_.erase(it);
            }
            for (const Departure& d : *leaving) {
                // A target frame outranks the animation, so these rows glide out at full opacity
                // although their animation is None.
                if (d.to)
                    d.view->setFrame(*d.to);
                else
                    departTo(*d.view, d.animation);
            }
            layoutContent();
        },
        [weak, leaving, completions](bool finished) {
            if (auto table = weak.lock())
                table->finishDepartures(*leaving);
            for (const auto& c : completions)
                c(finished);
        });
    // The starting points belong to this one pass. Left in place, they would hold paths and frames
    // that the next update makes stale.
    arrivals_.clear();
    headerArrivals_.clear();
    footerArrivals_.clear();
    setNeedsLayout();
}

// Sets the view's end state, and the surrounding animation block supplies the motion. Left and
// Right slide a full width without fading, so a 320-point row at x 0 ends at 320 or -320; Top and
// Bottom shift by the row's own height and fade.
void TableView::departTo(View& view, TableViewRowAnimation animation) {
    gfx::Rect frame = view.frame();
    switch (animation) {
        case TableViewRowAnimation::Right:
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
            // Hidden at once, even though this runs inside an animation that would otherwise fade
            // it.
            View::performWithoutAnimation([&] { view.setAlpha(0); });
            break;
        default:
            view.setAlpha(0);
            break;
    }
}

// Ends the departure of each view, straight away in a commit without animation or when the
// animation completes.
void TableView::finishDepartures(const std::vector<Departure>& departures) {
    auto d = delegate();
    for (const Departure& departure : departures) {
        std::erase(departing_, departure.view);
        auto cell = std::dynamic_pointer_cast<TableViewCell>(departure.view);
        // A row that came back into view meanwhile shows this cell again.
        if (cell && indexPathForCell(*cell))
            continue;
        // The delegate is told before the cell is queued for reuse. Headers and swipe buttons
        // carry no path and are not reported.
        if (cell && departure.endDisplaying && d)
            d->didEndDisplayingCell(*this, *cell, *departure.endDisplaying);
        if (cell) {
            // A view that has since been given another parent is left where it is; header views
            // still in the table are recycled and anything else is removed.
            enqueueCell(cell);
        } else if (departure.view->superview().get() == this) {
            if (auto header = std::dynamic_pointer_cast<TableViewHeaderFooterView>(departure.view))
                recycleSupplementary(header);
            else
                departure.view->removeFromSuperview();
        }
    }
}

}  // namespace ui
