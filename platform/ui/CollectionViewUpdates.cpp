// Batch updates of a collection view: recording inserts, deletes, moves and
// reloads, checking them against the data source's counts, working out where
// every item and section goes, and animating the displayed elements there
// (also used by interactive movement).

#include <algorithm>
#include <set>

#include "base/Assert.h"
#include "ui/CollectionView.h"
#include "ui/Event.h"

namespace ui {

namespace {

// Collects the changes named in a batch, checks them against the counts, and moves the displayed
// views from old index paths to new ones. The outermost performBatchUpdates passes what was
// recorded to mapUpdates, which checks it and builds maps in both directions. Then applyMapping
// updates counts, selection and layout, and gives runAnimatedChange the callbacks for where views
// start and end. Deletes, reloads and move sources use paths from before the batch; inserts and
// move destinations use paths from after it. Interactive movement goes the same way, one move at a
// time, with counts it works out itself.
std::string str(int64_t n) {
    return std::to_string(n);
}

// Marks an item without a counterpart on the other side. Readers of the maps test for a negative
// section.
constexpr IndexPath None{-1, -1};

// Raises a counter for the length of a scope and lowers it on every way out, exceptions included.
// A counter and not a flag, so that an inner scope ending does not lift the outer one's hold.
struct Guard {
    int& counter;
    explicit Guard(int& c) : counter(c) { ++counter; }
    ~Guard() { --counter; }
};

// std::unique drops equal neighbours only, so the sort has to come first.
template <class T>
void sortUnique(std::vector<T>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace

bool CollectionView::PendingUpdates::empty() const {
    return insertedItems.empty() && deletedItems.empty() && reloadedItems.empty() &&
           movedItems.empty() && insertedSections.empty() && deletedSections.empty() &&
           reloadedSections.empty() && movedSections.empty();
}

// Gives no value both for a path outside the old counts and for an item that was deleted or
// reloaded; callers cannot tell these apart.
std::optional<IndexPath> CollectionView::UpdateMapping::newIndexPath(const IndexPath& old) const {
    if (old.section < 0 || old.section >= static_cast<int64_t>(newItemOfOld.size()))
        return std::nullopt;
    const auto& items = newItemOfOld[static_cast<size_t>(old.section)];
    if (old.item() < 0 || old.item() >= static_cast<int64_t>(items.size()))
        return std::nullopt;
    IndexPath now = items[static_cast<size_t>(old.item())];
    if (now.section < 0)
        return std::nullopt;
    return now;
}

// The reverse direction: no value means that the item was inserted or reloaded, lies in a fresh
// section, or is out of range.
std::optional<IndexPath> CollectionView::UpdateMapping::oldIndexPath(const IndexPath& now) const {
    if (now.section < 0 || now.section >= static_cast<int64_t>(oldItemOfNew.size()))
        return std::nullopt;
    const auto& items = oldItemOfNew[static_cast<size_t>(now.section)];
    if (now.item() < 0 || now.item() >= static_cast<int64_t>(items.size()))
        return std::nullopt;
    IndexPath old = items[static_cast<size_t>(now.item())];
    if (old.section < 0)
        return std::nullopt;
    return old;
}

// The map exists only while applyMapping runs. Outside that time old and new paths are the same,
// so the path comes back as it went in, without a range check.
std::optional<IndexPath> CollectionView::indexPathBeforeUpdate(const IndexPath& indexPath) const {
    if (!mapping_)
        return indexPath;
    return mapping_->oldIndexPath(indexPath);
}

std::optional<IndexPath> CollectionView::indexPathAfterUpdate(const IndexPath& indexPath) const {
    if (!mapping_)
        return indexPath;
    return mapping_->newIndexPath(indexPath);
}

// --- Recording --------------------------------------------------------------------------

void CollectionView::addUpdates(const std::function<void(PendingUpdates&)>& add) {
    // A single insert, delete, reload or move is a batch of its own when none is open, and joins
    // the open one otherwise. The function gets pending_ from inside the batch, after the
    // outermost call has cleared it.
    performBatchUpdates([&] { add(pending_); }, nullptr);
}

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
    addUpdates([&](PendingUpdates& p) {
        p.insertedItems.insert(p.insertedItems.end(), indexPaths.begin(), indexPaths.end());
    });
}

void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
    addUpdates([&](PendingUpdates& p) {
        p.deletedItems.insert(p.deletedItems.end(), indexPaths.begin(), indexPaths.end());
    });
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
    addUpdates([&](PendingUpdates& p) {
        p.reloadedItems.insert(p.reloadedItems.end(), indexPaths.begin(), indexPaths.end());
    });
}

void CollectionView::moveItemAtIndexPath(const IndexPath& indexPath,
                                         const IndexPath& newIndexPath) {
    // A move keeps its order and its pair: the first path counts before the batch, the second
    // after it.
    addUpdates([&](PendingUpdates& p) { p.movedItems.emplace_back(indexPath, newIndexPath); });
}

void CollectionView::insertSections(const std::set<int64_t>& sections) {
    addUpdates(
        [&](PendingUpdates& p) { p.insertedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::deleteSections(const std::set<int64_t>& sections) {
    addUpdates(
        [&](PendingUpdates& p) { p.deletedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::reloadSections(const std::set<int64_t>& sections) {
    addUpdates(
        [&](PendingUpdates& p) { p.reloadedSections.insert(sections.begin(), sections.end()); });
}

void CollectionView::moveSection(int64_t section, int64_t newSection) {
    addUpdates([&](PendingUpdates& p) { p.movedSections.emplace_back(section, newSection); });
}

// Calls may be nested. An inner call just records and stores its completion; the outermost one
// does the work when its function returns, so the data source must show the new state by then.
void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         Completion completion) {
    if (batchDepth_ == 0) {
        // Counts never loaded would already be the new ones: nothing to check
        // against, so the batch reloads.
        batchReloads_ = !countsValid_;
        // Cleared by the outermost call only; an inner one must keep what has been recorded so
        // far.
        pending_ = {};
        pendingCompletions_.clear();
    }
    ++batchDepth_;
    try {
        if (updates)
            updates();
    } catch (...) {
        // An exception drops the recorded updates and the completions, so none of those
        // completions is called, and then goes on to the caller.
        batchDepth_ = 0;
        pending_ = {};
        pendingCompletions_.clear();
        throw;
    }
    if (completion)
        pendingCompletions_.push_back(std::move(completion));
    if (--batchDepth_ > 0)
        return;
    // Recorded state is moved into locals before anything is applied, so a batch started from a
    // callback below begins with empty lists and does not mix with this one.
    PendingUpdates batch = std::move(pending_);
    pending_ = {};
    auto completions = std::move(pendingCompletions_);
    pendingCompletions_.clear();
    auto finish = [completions](bool finished) {
        for (const auto& c : completions)
            c(finished);
    };
    // The recorded updates are dropped here, since a reload takes the new state as a whole. The
    // completions still run, by way of an animation without length.
    if (batchReloads_) {
        batchReloads_ = false;
        reloadData();
        View::animate(0, nullptr, finish);
        return;
    }
    // Must come before the mapping. A movement between sections has shifted counts_ away from the
    // data source's numbers, and cancelling puts them back, so that the check below compares with
    // the true counts from before the batch.
    if (movement_)
        cancelInteractiveMovement();
    UpdateMapping mapping = mapUpdates(batch);
    applyMapping(mapping, std::move(completions));
}

// --- Checking and mapping ---------------------------------------------------------------

CollectionView::UpdateMapping CollectionView::mapUpdates(const PendingUpdates& updates,
                                                         const std::vector<int64_t>* givenCounts) {
    ensureCounts();
    // A reference and not a copy: counts_ still holds the old state here, and applyMapping
    // replaces it later.
    const std::vector<int64_t>& oldCounts = counts_;
    const int64_t oldSections = static_cast<int64_t>(oldCounts.size());
    UpdateMapping m;
    if (givenCounts) {
        m.newCounts = *givenCounts;
    } else {
        int64_t sections = dataSourceSections();
        m.newCounts.reserve(static_cast<size_t>(sections));
        for (int64_t s = 0; s < sections; ++s)
            m.newCounts.push_back(dataSourceItems(s));
    }
    const int64_t newSections = static_cast<int64_t>(m.newCounts.size());

    // --- Sections.
    for (int64_t s : updates.deletedSections) {
        if (s < 0 || s >= oldSections) {
            BASE_FAIL("attempt to delete section " + str(s) + ", but there are only " +
                      str(oldSections) + " sections before the update");
        }
    }
    for (int64_t s : updates.reloadedSections) {
        if (s < 0 || s >= oldSections) {
            BASE_FAIL("attempt to reload section " + str(s) + ", but there are only " +
                      str(oldSections) + " sections before the update");
        }
        if (updates.deletedSections.count(s))
            BASE_FAIL("attempt to delete and reload the same section " + str(s));
    }
    for (int64_t s : updates.insertedSections) {
        if (s < 0 || s >= newSections) {
            BASE_FAIL("attempt to insert section " + str(s) + ", but there are only " +
                      str(newSections) + " sections after the update");
        }
    }
    std::set<int64_t> moveSources, moveDestinations;
    for (auto [from, to] : updates.movedSections) {
        if (from < 0 || from >= oldSections) {
            BASE_FAIL("attempt to move section " + str(from) + ", but there are only " +
                      str(oldSections) + " sections before the update");
        }
        if (to < 0 || to >= newSections) {
            BASE_FAIL("attempt to move section " + str(from) + " to section " + str(to) +
                      ", but there are only " + str(newSections) + " sections after the update");
        }
        // An old section can have one fate only. The insert into the set also catches a second
        // move of the same section, as it fails for a value already there.
        if (updates.deletedSections.count(from) || updates.reloadedSections.count(from) ||
            !moveSources.insert(from).second) {
            BASE_FAIL("attempt to move section " + str(from) +
                      ", which is also deleted, reloaded or moved elsewhere");
        }
        // In the same way a new position can be filled only once, by an insert or by one move.
        if (updates.insertedSections.count(to) || !moveDestinations.insert(to).second) {
            BASE_FAIL("attempt to move section " + str(from) + " to section " + str(to) +
                      ", where another section is inserted or moved");
        }
    }
    int64_t inserted = static_cast<int64_t>(updates.insertedSections.size());
    int64_t deleted = static_cast<int64_t>(updates.deletedSections.size());
    // Moves and reloads leave the number of sections alone, so they do not count here. With 3
    // sections, 1 deleted and 2 inserted, the data source must now report 4.
    if (newSections != oldSections - deleted + inserted) {
        BASE_FAIL(
            "Invalid update: invalid number of sections. The number of sections contained in the "
            "collection view after the update (" +
            str(newSections) +
            ") must be equal to the number of sections contained in the collection view before "
            "the update (" +
            str(oldSections) + "), plus or minus the number of sections inserted or deleted (" +
            str(inserted) + " inserted, " + str(deleted) + " deleted).");
    }
    // Tells a section not yet placed from one that is known to have no counterpart, which is -1.
    // After the fill below no Unset is left.
    constexpr int64_t Unset = -2;
    m.newSectionOfOld.assign(static_cast<size_t>(oldSections), Unset);
    m.oldSectionOfNew.assign(static_cast<size_t>(newSections), Unset);
    for (int64_t s : updates.insertedSections)
        m.oldSectionOfNew[static_cast<size_t>(s)] = -1;
    for (int64_t s : updates.deletedSections)
        m.newSectionOfOld[static_cast<size_t>(s)] = -1;
    for (auto [from, to] : updates.movedSections) {
        m.newSectionOfOld[static_cast<size_t>(from)] = to;
        m.oldSectionOfNew[static_cast<size_t>(to)] = from;
    }
    {
        // Sections not named in the updates take the free positions in their old order. With 3
        // sections, 0 deleted and a new one inserted at 2, the maps start as [-1, unset, unset]
        // and [unset, unset, -1]; old 1 then goes to 0 and old 2 to 1.
        size_t next = 0;
        for (size_t o = 0; o < m.newSectionOfOld.size(); ++o) {
            if (m.newSectionOfOld[o] != Unset)
                continue;
            while (next < m.oldSectionOfNew.size() && m.oldSectionOfNew[next] != Unset)
                ++next;
            // Holds because of the checks above: equal numbers of old and new sections remain once
            // deletes, inserts and moves, each counted once, are taken away.
            BASE_ASSERT(next < m.oldSectionOfNew.size());
            m.newSectionOfOld[o] = static_cast<int64_t>(next);
            m.oldSectionOfNew[next] = static_cast<int64_t>(o);
        }
    }
    // Reloaded sections come back new: nothing of theirs is carried over.
    std::vector<bool> oldReloaded(static_cast<size_t>(oldSections), false);
    std::vector<bool> newFresh(static_cast<size_t>(newSections), false);
    // A new section is fresh if it has no old counterpart; reloaded ones are added below. In fresh
    // sections the data source's count is taken as it is, without adding up.
    for (int64_t s = 0; s < newSections; ++s)
        newFresh[static_cast<size_t>(s)] = m.oldSectionOfNew[static_cast<size_t>(s)] < 0;
    for (int64_t s : updates.reloadedSections) {
        oldReloaded[static_cast<size_t>(s)] = true;
        // The index cannot be negative, because a section both deleted and reloaded was refused
        // above. Reloaded sections cannot be moved either, so their new position comes from the
        // fill.
        newFresh[static_cast<size_t>(m.newSectionOfOld[static_cast<size_t>(s)])] = true;
    }
    // A reloaded section counts as gone for its items, although it still has a position in the
    // section maps at this stage.
    auto oldSectionGone = [&](int64_t s) {
        return m.newSectionOfOld[static_cast<size_t>(s)] < 0 || oldReloaded[static_cast<size_t>(s)];
    };

    // --- Items.
    auto checkOld = [&](const IndexPath& p, const std::string& what) {
        if (p.section < 0 || p.section >= oldSections) {
            BASE_FAIL("attempt to " + what + " item " + p.description() + " in section " +
                      str(p.section) + ", but there are only " + str(oldSections) +
                      " sections before the update");
        }
        int64_t count = oldCounts[static_cast<size_t>(p.section)];
        if (p.item() < 0 || p.item() >= count) {
            BASE_FAIL("attempt to " + what + " item " + str(p.item()) + " of section " +
                      str(p.section) + ", which only contains " + str(count) +
                      " items before the update");
        }
    };
    auto checkNew = [&](const IndexPath& p, const std::string& what) {
        if (p.section < 0 || p.section >= newSections) {
            BASE_FAIL("attempt to " + what + " item " + p.description() + " in section " +
                      str(p.section) + ", but there are only " + str(newSections) +
                      " sections after the update");
        }
        int64_t count = m.newCounts[static_cast<size_t>(p.section)];
        if (p.item() < 0 || p.item() >= count) {
            BASE_FAIL("attempt to " + what + " item " + str(p.item()) + " into section " +
                      str(p.section) + ", but there are only " + str(count) + " items in section " +
                      str(p.section) + " after the update");
        }
    };
    // Paths are range-checked even where they are then ignored: a delete or reload in a section
    // that is itself gone, or an insert into a fresh one, adds nothing to what happens to the
    // section.
    std::vector<IndexPath> deletes, reloads, inserts;
    for (const auto& p : updates.deletedItems) {
        checkOld(p, "delete");
        if (!oldSectionGone(p.section))
            deletes.push_back(p);
    }
    for (const auto& p : updates.reloadedItems) {
        checkOld(p, "reload");
        if (!oldSectionGone(p.section))
            reloads.push_back(p);
    }
    for (const auto& p : updates.insertedItems) {
        checkNew(p, "insert");
        if (!newFresh[static_cast<size_t>(p.section)])
            inserts.push_back(p);
    }
    // Naming the same item twice counts once; otherwise the sums below would not add up. The order
    // also matters for reloads, which are searched with binary_search further down.
    sortUnique(deletes);
    sortUnique(reloads);
    sortUnique(inserts);
    std::set<IndexPath> deleteSet(deletes.begin(), deletes.end());
    std::set<IndexPath> insertSet(inserts.begin(), inserts.end());
    for (const auto& p : reloads) {
        if (deleteSet.count(p))
            BASE_FAIL("attempt to delete and reload the same item " + p.description());
    }
    std::set<IndexPath> itemSources, itemDestinations;
    for (const auto& [from, to] : updates.movedItems) {
        checkOld(from, "move");
        checkNew(to, "move");
        // Unlike a delete, a move cannot be ignored when its section is gone: the item would have
        // to arrive elsewhere from a section that carries nothing over.
        if (oldSectionGone(from.section)) {
            BASE_FAIL("attempt to move item " + from.description() + " out of section " +
                      str(from.section) + ", which is deleted or reloaded");
        }
        if (newFresh[static_cast<size_t>(to.section)]) {
            BASE_FAIL("attempt to move item " + from.description() + " into section " +
                      str(to.section) + ", which is inserted or reloaded");
        }
        // An item can have one fate, as with sections, and a reload already keeps its item in the
        // running order by itself.
        if (deleteSet.count(from) || std::binary_search(reloads.begin(), reloads.end(), from) ||
            !itemSources.insert(from).second) {
            BASE_FAIL("attempt to move item " + from.description() +
                      ", which is also deleted, reloaded or moved elsewhere");
        }
        if (insertSet.count(to) || !itemDestinations.insert(to).second) {
            BASE_FAIL("attempt to move item " + from.description() + " to " + to.description() +
                      ", where another item is inserted or moved");
        }
    }

    // Every kept section's count must add up.
    for (int64_t s = 0; s < newSections; ++s) {
        if (newFresh[static_cast<size_t>(s)])
            continue;
        int64_t o = m.oldSectionOfNew[static_cast<size_t>(s)];
        int64_t del = 0, ins = 0, in = 0, out = 0;
        for (const auto& p : deletes)
            del += p.section == o;
        for (const auto& p : inserts)
            ins += p.section == s;
        for (const auto& [from, to] : updates.movedItems) {
            out += from.section == o;
            in += to.section == s;
        }
        int64_t before = oldCounts[static_cast<size_t>(o)];
        int64_t after = m.newCounts[static_cast<size_t>(s)];
        if (after != before - del + ins + in - out) {
            BASE_FAIL(
                "Invalid update: invalid number of items in section " + str(s) +
                ". The number of items contained in an existing section after the update (" +
                str(after) +
                ") must be equal to the number of items contained in that section before the "
                "update (" +
                str(before) +
                "), plus or minus the number of items inserted or deleted from that section (" +
                str(ins) + " inserted, " + str(del) +
                " deleted) and plus or minus the number of items moved into or out of that "
                "section (" +
                str(in) + " moved in, " + str(out) + " moved out).");
        }
    }

    // Where each item goes.
    m.newItemOfOld.resize(static_cast<size_t>(oldSections));
    // Old items start without a destination, so whatever is not placed below counts as gone. That
    // covers deleted items and those of deleted or reloaded sections.
    for (int64_t o = 0; o < oldSections; ++o)
        m.newItemOfOld[static_cast<size_t>(o)].assign(
            static_cast<size_t>(oldCounts[static_cast<size_t>(o)]), None);
    m.oldItemOfNew.resize(static_cast<size_t>(newSections));
    std::set<IndexPath> movedOut(itemSources);
    for (int64_t s = 0; s < newSections; ++s) {
        auto& slots = m.oldItemOfNew[static_cast<size_t>(s)];
        size_t count = static_cast<size_t>(m.newCounts[static_cast<size_t>(s)]);
        // Nothing is matched in a fresh section: its items are new, even if it was reloaded with
        // the same count.
        if (newFresh[static_cast<size_t>(s)]) {
            slots.assign(count, None);
            continue;
        }
        // Needed beside None: None means that an insert has claimed the slot, Unfilled that an
        // item which stayed is still to go there.
        const IndexPath Unfilled{-2, -2};
        slots.assign(count, Unfilled);
        // Inserts and moves claim their exact slots first, because their paths are fixed; the
        // items that stay then flow around them.
        for (const auto& p : inserts) {
            if (p.section == s)
                slots[static_cast<size_t>(p.item())] = None;
        }
        for (const auto& [from, to] : updates.movedItems) {
            if (to.section == s)
                slots[static_cast<size_t>(to.item())] = from;
        }
        int64_t o = m.oldSectionOfNew[static_cast<size_t>(s)];
        size_t next = 0;
        // Items that stay fill the gaps in their old order. Of 4 items with item 1 deleted and a
        // new one inserted at 0, old 0, 2 and 3 go to slots 1, 2 and 3.
        for (int64_t i = 0; i < oldCounts[static_cast<size_t>(o)]; ++i) {
            IndexPath old{o, i};
            if (deleteSet.count(old) || movedOut.count(old))
                continue;
            while (next < slots.size() && slots[next] != Unfilled)
                ++next;
            // The count check above makes the gaps equal in number to the items that stay, so a
            // free slot is there for each of them.
            BASE_ASSERT(next < slots.size());
            slots[next] = old;
        }
        // Turns the slots round into the old-to-new map. The old section is read from the slot and
        // not taken as o, since a moved item can come from another section.
        for (size_t j = 0; j < slots.size(); ++j) {
            const IndexPath& old = slots[j];
            if (old.section >= 0)
                m.newItemOfOld[static_cast<size_t>(old.section)][static_cast<size_t>(old.item())] =
                    {s, static_cast<int64_t>(j)};
        }
    }

    // What the layout hears.
    using Action = CollectionUpdateAction;
    auto sectionPath = [](int64_t s) {
        return IndexPath{s, CollectionViewUpdateItem::SectionItem};
    };
    // The list for the layout is made before reloads are taken out of the maps below, since a
    // reload entry needs its new path. Whole sections are entered first, then items.
    for (int64_t s : updates.deletedSections)
        m.items.push_back({sectionPath(s), std::nullopt, Action::Delete, true});
    for (int64_t s : updates.reloadedSections)
        m.items.push_back({sectionPath(s), sectionPath(m.newSectionOfOld[static_cast<size_t>(s)]),
                           Action::Reload, true});
    for (auto [from, to] : updates.movedSections)
        m.items.push_back({sectionPath(from), sectionPath(to), Action::Move, true});
    for (int64_t s : updates.insertedSections)
        m.items.push_back({std::nullopt, sectionPath(s), Action::Insert, true});
    for (const auto& p : deletes)
        m.items.push_back({p, std::nullopt, Action::Delete, false});
    for (const auto& p : reloads)
        m.items.push_back({p, m.newIndexPath(p), Action::Reload, false});
    for (const auto& [from, to] : updates.movedItems)
        m.items.push_back({from, to, Action::Move, false});
    for (const auto& p : inserts)
        m.items.push_back({std::nullopt, p, Action::Insert, false});

    // Reloaded items and sections get new views; take them out of the maps
    // that carry views and selection over.
    for (const auto& p : reloads) {
        // The new place has to be read before the entry is cleared, or the matching entry in the
        // other direction would keep pointing at the old item.
        IndexPath now =
            m.newItemOfOld[static_cast<size_t>(p.section)][static_cast<size_t>(p.item())];
        m.newItemOfOld[static_cast<size_t>(p.section)][static_cast<size_t>(p.item())] = None;
        if (now.section >= 0)
            m.oldItemOfNew[static_cast<size_t>(now.section)][static_cast<size_t>(now.item())] =
                None;
    }
    // The items of these sections have no entries to clear, as their slots were filled with None
    // above; only the section maps are left to change.
    for (int64_t s : updates.reloadedSections) {
        int64_t now = m.newSectionOfOld[static_cast<size_t>(s)];
        m.newSectionOfOld[static_cast<size_t>(s)] = -1;
        m.oldSectionOfNew[static_cast<size_t>(now)] = -1;
    }
    return m;
}

// --- Applying ---------------------------------------------------------------------------

void CollectionView::applyMapping(UpdateMapping& mapping, std::vector<Completion> completions) {
    // Makes the map readable through indexPathBeforeUpdate and indexPathAfterUpdate while the
    // layout works, and clears the pointer on the way out, before the mapping itself can go.
    struct MappingScope {
        const UpdateMapping*& slot;
        MappingScope(const UpdateMapping*& s, const UpdateMapping& m) : slot(s) { slot = &m; }
        ~MappingScope() { slot = nullptr; }
    } scope(mapping_, mapping);

    // Set before the layout is invalidated, so that its preparation finds the new counts.
    counts_ = mapping.newCounts;
    countsValid_ = true;
    // Selection follows an item to its new path. Deleted and reloaded items have no new path and
    // drop out of the selection.
    std::set<IndexPath> selected;
    for (const auto& p : selected_) {
        if (auto now = mapping.newIndexPath(p))
            selected.insert(*now);
    }
    selected_ = std::move(selected);
    // The highlighted path is still an old one and displayed_ still has its old keys, so the
    // highlight has to be taken off the cell before the views get their new keys.
    if (highlighted_) {
        if (auto cell = cellAt(*highlighted_))
            cell->setHighlighted(false);
        highlighted_.reset();
    }
    touchedItem_.reset();

    // Holds back tiling until the views have their new keys; runAnimatedChange takes a hold of its
    // own on the same counter.
    Guard suppress(suppressTiling_);
    auto context = layout_->makeInvalidationContext();
    context->setInvalidateDataSourceCounts(true);
    layout_->invalidateLayoutWithContext(*context);
    layout_->prepareIfNeeded();
    layout_->prepareForCollectionViewUpdates(mapping.items);
    setContentSize(layout_->collectionViewContentSize());
    gfx::Point offset = contentOffset();
    // While the user drags or the view is slowing down, the offset stays where the scrolling has
    // it. Otherwise the layout may propose another one, which is kept within the limits.
    if (!isDragging() && !isDecelerating())
        offset = clampedOffset(layout_->targetContentOffsetForProposedContentOffset(offset));

    AnimatedChange change;
    // Without a window, or with animations off, the duration is 0 and runAnimatedChange puts
    // everything in place at once.
    change.duration = window() && View::areAnimationsEnabled() ? UpdateAnimationDuration : 0;
    const UpdateMapping& m = mapping;
    // Says where a displayed element goes, or gives no value if it leaves. Cells follow their
    // item. Supplementary and decoration views follow their section and keep the item part of
    // their path, so an insert ahead of them in the section does not move them.
    change.newKeyFor = [&m](const ElementKey& old) -> std::optional<ElementKey> {
        if (old.category == CollectionElementCategory::Cell) {
            auto now = m.newIndexPath(old.indexPath);
            if (!now)
                return std::nullopt;
            return ElementKey{old.category, old.kind, *now};
        }
        int64_t s = old.indexPath.section;
        if (s < 0 || s >= static_cast<int64_t>(m.newSectionOfOld.size()))
            return std::nullopt;
        int64_t now = m.newSectionOfOld[static_cast<size_t>(s)];
        if (now < 0)
            return std::nullopt;
        return ElementKey{old.category, old.kind, {now, old.indexPath.item()}};
    };
    // Says where an element that was not on screen begins. The layout's own answer comes first.
    // Without one, an element that existed before starts at its final place, and an inserted one
    // starts there too but transparent, so it fades in.
    change.startFor = [this, &m](const ElementKey& key,
                                 const CollectionViewLayoutAttributesPtr& final) {
        CollectionViewLayoutAttributesPtr start;
        bool inserted = false;
        int64_t s = key.indexPath.section;
        // A path outside the section map counts as fresh too, and this test keeps the index in
        // range.
        bool freshSection = s < 0 || s >= static_cast<int64_t>(m.oldSectionOfNew.size()) ||
                            m.oldSectionOfNew[static_cast<size_t>(s)] < 0;
        switch (key.category) {
            case CollectionElementCategory::Cell:
                start = layout_->initialLayoutAttributesForAppearingItemAtIndexPath(key.indexPath);
                inserted = !m.oldIndexPath(key.indexPath);
                break;
            case CollectionElementCategory::SupplementaryView:
                start = layout_->initialLayoutAttributesForAppearingSupplementaryElementOfKind(
                    key.kind, key.indexPath);
                inserted = freshSection;
                break;
            case CollectionElementCategory::DecorationView:
                start = layout_->initialLayoutAttributesForAppearingDecorationElementOfKind(
                    key.kind, key.indexPath);
                inserted = freshSection;
                break;
        }
        if (start)
            return adjustedForMovement(start);
        if (!inserted)
            return final;
        // A copy, because the final attributes are still needed as the goal of the animation;
        // changing them would leave the view transparent.
        auto faded = final->copy();
        faded->setAlpha(0);
        return faded;
    };
    // Says where a leaving view ends. The layout is asked first, by the old path. A view whose
    // element lives on outside the visible part then travels to its new place, and what remains
    // fades out where it is.
    change.endFor = [this](const ElementKey& old, const std::optional<ElementKey>& now,
                           const CollectionViewLayoutAttributesPtr& current) {
        CollectionViewLayoutAttributesPtr end;
        switch (old.category) {
            case CollectionElementCategory::Cell:
                end = layout_->finalLayoutAttributesForDisappearingItemAtIndexPath(old.indexPath);
                break;
            case CollectionElementCategory::SupplementaryView:
                end = layout_->finalLayoutAttributesForDisappearingSupplementaryElementOfKind(
                    old.kind, old.indexPath);
                break;
            case CollectionElementCategory::DecorationView:
                end = layout_->finalLayoutAttributesForDisappearingDecorationElementOfKind(
                    old.kind, old.indexPath);
                break;
        }
        if (end)
            return end;
        if (now) {
            if (auto there =
                    layout_->layoutAttributesForElement(now->category, now->kind, now->indexPath))
                return there;
        }
        auto faded = current->copy();
        faded->setAlpha(0);
        return faded;
    };
    change.contentOffset = offset;
    change.completion = [completions = std::move(completions)](bool finished) {
        for (const auto& c : completions)
            c(finished);
    };
    // The callbacks for start and end refer to the map and the layout and are used up within this
    // call, so they may hold the map by reference.
    runAnimatedChange(std::move(change));
    layout_->finalizeCollectionViewUpdates();
}

// Gives the displayed views their new keys, sorts out which leave and which appear, and moves them
// in one animation. When it returns displayed_ already holds the new state; leaving views are in
// departures_ or have been recycled.
void CollectionView::runAnimatedChange(AnimatedChange change) {
    Guard suppress(suppressTiling_);
    struct Leaving {
        ElementKey old;
        std::optional<ElementKey> now;
        std::shared_ptr<CollectionReusableView> view;
    };
    std::vector<Leaving> leaving;
    std::map<const View*, ElementKey> oldKeys;

    // The displayed views under their new keys.
    std::map<ElementKey, std::shared_ptr<CollectionReusableView>> remapped;
    for (auto& [key, view] : displayed_) {
        // Without a newKeyFor callback the elements keep their keys, and only the visible part
        // changes.
        auto now = change.newKeyFor ? change.newKeyFor(key) : std::optional<ElementKey>(key);
        // Two views cannot share a key: the first one keeps it and a later one leaves.
        if (now && !remapped.count(*now)) {
            oldKeys[view.get()] = key;
            remapped[*now] = view;
        } else {
            leaving.push_back({key, std::nullopt, view});
        }
    }
    displayed_ = std::move(remapped);

    // What shows at the new offset.
    gfx::Rect visible{change.contentOffset, bounds().size};
    auto targets = wantedElements(layout_->layoutAttributesForElementsInRect(visible));
    for (auto it = displayed_.begin(); it != displayed_.end();) {
        if (targets.count(it->first)) {
            ++it;
            continue;
        }
        // This element still exists but is out of sight. Both keys are kept: the old one to ask
        // the layout how it disappears, the new one for its destination and for recycling.
        leaving.push_back({oldKeys.at(it->second.get()), it->first, it->second});
        it = displayed_.erase(it);
    }
    std::vector<std::shared_ptr<CollectionReusableView>> appearing;
    for (const auto& [key, final] : targets) {
        if (displayed_.count(key))
            continue;
        auto start = change.startFor ? change.startFor(key, final) : final;
        // A new view is placed at its start attributes now, outside the animation, so that the
        // block below has a way to move it to its final ones.
        auto view = makeView(key, start ? start : final);
        if (!view)
            continue;
        displayed_[key] = view;
        appearing.push_back(view);
    }
    if (applyPreferredAttributes(appearing)) {
        // Cells that sized themselves moved the others.
        layout_->prepareIfNeeded();
        // Attributes fetched before the cells measured themselves are out of date, so the goals
        // are read again for the elements already chosen. An element the layout no longer
        // describes keeps its earlier goal.
        for (auto& [key, attributes] : targets) {
            if (auto now =
                    layout_->layoutAttributesForElement(key.category, key.kind, key.indexPath))
                attributes = adjustedForMovement(now);
        }
        setContentSize(layout_->collectionViewContentSize());
    }
    orderElementViews();

    std::vector<
        std::pair<std::shared_ptr<CollectionReusableView>, CollectionViewLayoutAttributesPtr>>
        ends;
    // Worked out after the cells have sized themselves, so a view that leaves for a place out of
    // sight aims at the corrected position.
    for (const auto& l : leaving)
        ends.emplace_back(l.view, change.endFor
                                      ? change.endFor(l.old, l.now, l.view->layoutAttributes())
                                      : nullptr);
    // The changes to be animated. The block refers to local variables, so it has to run before
    // this function returns and must not be stored for later.
    auto block = [&] {
        if (!(contentOffset() == change.contentOffset))
            setContentOffset(change.contentOffset);
        for (const auto& [key, view] : displayed_) {
            auto it = targets.find(key);
            if (it == targets.end())
                continue;
            const auto& old = view->layoutAttributes();
            // Views already at their goal are left untouched.
            if (!old || !old->isEqual(*it->second))
                view->setLayoutAttributes(it->second);
        }
        for (const auto& [view, end] : ends) {
            if (end)
                view->setLayoutAttributes(end);
        }
        if (backgroundView_)
            backgroundView_->setFrame({change.contentOffset, bounds().size});
    };

    std::vector<Departure> departing;
    // The views are recycled under their new key where they have one, and otherwise under the old.
    for (const auto& l : leaving)
        departing.push_back({l.view, l.now ? *l.now : l.old});
    // The way without animation: the block runs first, so that leaving views get their last
    // attributes before they are recycled. The completion still goes through View::animate, as in
    // the other branch.
    if (change.duration <= 0) {
        View::performWithoutAnimation(block);
        for (auto& d : departing)
            recycle(d.key, d.view);
        View::animate(0, nullptr, change.completion);
        return;
    }
    std::vector<const View*> departingViews;
    for (auto& d : departing) {
        // The plain pointer is taken before the departure is moved into the list. departures_ owns
        // the view during the animation; the pointers only serve to find the entries again.
        departingViews.push_back(d.view.get());
        departures_.push_back(std::move(d));
    }
    // Held weakly, so that a running animation does not keep the collection view alive. If it has
    // gone, recycling is skipped but the completion is still called.
    std::weak_ptr<CollectionView> weak =
        std::static_pointer_cast<CollectionView>(shared_from_this());
    View::animate(
        change.duration, 0,
        ViewAnimationOptionBeginFromCurrentState | ViewAnimationOptionLayoutSubviews, block,
        [weak, departingViews, completion = std::move(change.completion)](bool finished) {
            if (auto self = weak.lock()) {
                for (const View* view : departingViews) {
                    auto& list = self->departures_;
                    auto it = std::find_if(list.begin(), list.end(), [view](const Departure& d) {
                        return d.view.get() == view;
                    });
                    // An entry that is no longer in the list was taken out by someone else in the
                    // meantime, so it must not be recycled a second time.
                    if (it == list.end())
                        continue;
                    // Moved out before the erase, which would otherwise destroy the entry and
                    // leave the iterator invalid for the recycle call.
                    Departure d = std::move(*it);
                    list.erase(it);
                    self->recycle(d.key, d.view);
                }
            }
            if (completion)
                completion(finished);
        });
}

// --- Interactive movement ---------------------------------------------------------------

IndexPath CollectionView::dataIndexPathDuringMovement(const IndexPath& shown) const {
    const Movement& m = *movement_;
    if (shown == m.current)
        return m.original;
    IndexPath path = shown;
    if (path.section == m.current.section && path.row > m.current.row)
        --path.row;
    if (path.section == m.original.section && path.row >= m.original.row)
        ++path.row;
    return path;
}

// Refused while another movement, an open batch or an interactive change is going on, and when the
// data source does not allow this item to move. An allowed movement starts with the original and
// the current path equal.
bool CollectionView::beginInteractiveMovementForItemAtIndexPath(const IndexPath& indexPath) {
    if (movement_ || batchDepth_ > 0 || interactive_)
        return false;
    prepareLayoutForQueries();
    checkIndexPath(indexPath, "move");
    auto ds = dataSource();
    if (!ds || !ds->canMoveItemAtIndexPath(*this, indexPath))
        return false;
    // A touch already being followed is cancelled first, so that it does not go on beside the
    // movement.
    if (touchedItem_)
        touchesCancelled({}, Event::touches({}));
    movement_ = Movement{indexPath, indexPath, std::nullopt};
    return true;
}

// Follows the finger: notes the position, moves the item if another cell lies there, and tiles in
// either case so that the moved cell keeps up.
void CollectionView::updateInteractiveMovementTargetPosition(gfx::Point targetPosition) {
    if (!movement_)
        return;
    movement_->position = targetPosition;
    // Where the item would land: the item under the finger, other than itself.
    std::optional<IndexPath> proposed;
    prepareLayoutForQueries();
    // If several visible cells contain the point, the last one in the layout's order wins.
    for (const auto& a : layout_->layoutAttributesForElementsInRect({targetPosition, {1, 1}})) {
        if (a && a->representedElementCategory() == CollectionElementCategory::Cell &&
            !a->isHidden() && a->frame().contains(targetPosition)) {
            proposed = a->indexPath();
        }
    }
    if (proposed && *proposed != movement_->current) {
        IndexPath target = *proposed;
        // The delegate may send the item elsewhere, so its answer is checked like any other path.
        // It is given the original path, not the current one.
        if (auto d = delegate())
            target =
                d->targetIndexPathForMoveFromItemAtIndexPath(*this, movement_->original, target);
        // In another section the item adds one to the count, so the place after the last item is
        // allowed. With 3 items there, 0 to 3 are valid; within its own section of 3, only 0 to 2.
        // counts_ already includes earlier steps of this movement.
        bool valid = target.section >= 0 && target.section < static_cast<int64_t>(counts_.size()) &&
                     target.item() >= 0 &&
                     target.item() < counts_[static_cast<size_t>(target.section)] +
                                         (target.section != movement_->current.section ? 1 : 0);
        if (valid && target != movement_->current)
            moveInteractively(target);
    }
    tile();
}

// Makes one step of the movement as a batch with a single move. The data source is not told until
// the end, so asking it for counts would not match; they are worked out here and given to
// mapUpdates.
void CollectionView::moveInteractively(const IndexPath& to) {
    IndexPath from = movement_->current;
    std::vector<int64_t> counts = counts_;
    if (from.section != to.section) {
        --counts[static_cast<size_t>(from.section)];
        ++counts[static_cast<size_t>(to.section)];
    }
    PendingUpdates move;
    move.movedItems.emplace_back(from, to);
    UpdateMapping mapping = mapUpdates(move, &counts);
    // Set after mapUpdates has checked the move but before it is applied, so whatever reads the
    // movement during the change sees the new place.
    movement_->current = to;
    applyMapping(mapping, {});
}

// Called when movement_ is already empty, so tiling no longer treats the cell as held by the
// finger.
void CollectionView::settleMovedItem() {
    // The moved cell glides into its place.
    View::animate(UpdateAnimationDuration, 0, ViewAnimationOptionBeginFromCurrentState,
                  [this] { tile(); });
}

void CollectionView::endInteractiveMovement() {
    if (!movement_)
        return;
    Movement m = *movement_;
    // Cleared before the data source is called, so code that runs from there finds no movement;
    // the copy supplies the two paths.
    movement_.reset();
    // The data source hears of one move from the first to the last place, whatever steps lay
    // between, and of none if the item came back. The views already stand in the new order, so no
    // batch follows.
    if (m.original != m.current) {
        if (auto ds = dataSource())
            ds->moveItemAtIndexPath(*this, m.original, m.current);
    }
    settleMovedItem();
}

void CollectionView::cancelInteractiveMovement() {
    if (!movement_)
        return;
    // The way back has to be taken while movement_ is still set, because moveInteractively reads
    // and changes it. This also restores counts_ after a move between sections. The data source is
    // not involved, as it was never told of the steps.
    if (movement_->current != movement_->original)
        moveInteractively(movement_->original);
    movement_.reset();
    settleMovedItem();
}

}  // namespace ui
