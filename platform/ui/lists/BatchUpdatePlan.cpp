/*
 * Matches old sections and items to new ones in two passes, sections first and then the items of
 * each section that carries over. Both passes work alike: inserted and moved entries claim their
 * new places in a `taken` table, and the entries that stay fill the gaps in their old order. The
 * count check before each pass makes the number of gaps equal the number of staying entries. The
 * finished tables are what newIndexPath and oldIndexPath look up.
 */
#include "ui/lists/BatchUpdatePlan.h"

#include <string>
#include <utility>

#include "base/Assert.h"

namespace ui {

namespace {

std::string str(int64_t value) {
    return std::to_string(value);
}

// Gives the places no pinned entry took, in order, to the entries that keep
// their order. `taken[i]` says whether place i is pinned.
template <class Entry, class Place>
void fillInOrder(const std::vector<Entry>& keepOrder,
                 const std::vector<bool>& taken,
                 const Place& place) {
    // Runs on across entries, so each search starts after the place given last and the order
    // holds. With places {pinned, free, pinned, free}, two entries land on 1 and 3.
    size_t next = 0;
    for (const Entry& entry : keepOrder) {
        while (next < taken.size() && taken[next])
            ++next;
        // The count check makes room for every entry.
        BASE_ASSERT(next < taken.size());
        place(entry, next++);
    }
}

// What `map` holds for `path`, if it has a place there.
std::optional<IndexPath> placeIn(const std::vector<std::vector<IndexPath>>& map,
                                 const IndexPath& path) {
    // Both indices are tested as signed numbers before the casts; a negative one cast to size_t
    // would become a huge index.
    if (path.section < 0 || path.section >= static_cast<int64_t>(map.size()))
        return std::nullopt;
    const auto& items = map[static_cast<size_t>(path.section)];
    if (path.item() < 0 || path.item() >= static_cast<int64_t>(items.size()))
        return std::nullopt;
    IndexPath place = items[static_cast<size_t>(path.item())];
    // Nowhere has section -1, so deleted and inserted items come back as no value, just like paths
    // outside the table.
    if (place.section < 0)
        return std::nullopt;
    return place;
}

}  // namespace

BatchUpdatePlan::BatchUpdatePlan(std::vector<int64_t> oldCounts_,
                                 std::vector<int64_t> newCounts_,
                                 BatchUpdateWording wording_)
    : oldCounts(std::move(oldCounts_)), newCounts(std::move(newCounts_)), wording(wording_) {}

BatchUpdatePlan BatchUpdatePlan::make(std::vector<int64_t> oldCounts,
                                      std::vector<int64_t> newCounts,
                                      const BatchUpdates& updates,
                                      BatchUpdateWording wording) {
    BatchUpdatePlan plan(std::move(oldCounts), std::move(newCounts), wording);
    // The section count is checked first so that mapSections finds a place for every staying
    // section. mapSections then fills oldSectionOfNew and freshSections, which both item steps
    // read, and checkItemCounts does for mapItems what the first check did for mapSections.
    plan.checkSectionCount(updates);
    plan.mapSections(updates);
    plan.checkItemCounts(updates);
    plan.mapItems(updates);
    return plan;
}

void BatchUpdatePlan::checkSectionCount(const BatchUpdates& updates) const {
    auto inserted = static_cast<int64_t>(updates.insertedSections.size());
    auto deleted = static_cast<int64_t>(updates.deletedSections.size());
    // Moved and reloaded sections are left out because they do not change the count. With 5
    // sections before, 2 deleted and 1 inserted, there must be 4 after.
    if (newSectionCount() == oldSectionCount() - deleted + inserted)
        return;
    std::string view(wording.view);
    BASE_FAIL(
        "Invalid update: invalid number of sections. The number of sections contained in the " +
        view + " after the update (" + str(newSectionCount()) +
        ") must be equal to the number of sections contained in the " + view +
        " before the update (" + str(oldSectionCount()) +
        "), plus or minus the number of sections inserted or deleted (" + str(inserted) +
        " inserted, " + str(deleted) + " deleted).");
}

void BatchUpdatePlan::mapSections(const BatchUpdates& updates) {
    newSectionOfOld.assign(oldCounts.size(), -1);
    oldSectionOfNew.assign(newCounts.size(), -1);
    freshSections.assign(newCounts.size(), false);
    std::vector<bool> taken(newCounts.size(), false);
    for (int64_t s : updates.insertedSections) {
        taken[static_cast<size_t>(s)] = true;
        freshSections[static_cast<size_t>(s)] = true;
    }
    for (auto [from, to] : updates.movedSections) {
        taken[static_cast<size_t>(to)] = true;
        newSectionOfOld[static_cast<size_t>(from)] = to;
        oldSectionOfNew[static_cast<size_t>(to)] = from;
    }
    // With 3 sections, section 1 deleted and a new one inserted at 0, the stayers 0 and 2 get the
    // places 1 and 2.
    std::vector<int64_t> staying;
    for (int64_t o = 0; o < oldSectionCount(); ++o) {
        if (!updates.deletedSections.count(o) && !updates.movedSections.count(o))
            staying.push_back(o);
    }
    fillInOrder(staying, taken, [&](int64_t o, size_t n) {
        newSectionOfOld[static_cast<size_t>(o)] = static_cast<int64_t>(n);
        oldSectionOfNew[n] = o;
    });
    // Comes after the filling, since the new index of a staying section is known only then. A
    // section that was also deleted still has -1 and is skipped.
    for (int64_t s : updates.reloadedSections) {
        int64_t now = newSectionOfOld[static_cast<size_t>(s)];
        if (now >= 0)
            freshSections[static_cast<size_t>(now)] = true;
    }
}

void BatchUpdatePlan::checkItemCounts(const BatchUpdates& updates) const {
    // Deletions and moves out are counted by old section index, insertions and moves in by new
    // index, so the loop below looks them up with o and n respectively.
    std::map<int64_t, int64_t> deletedFrom, insertedInto, movedIn, movedOut;
    for (const IndexPath& p : updates.deletedItems)
        ++deletedFrom[p.section];
    for (const IndexPath& p : updates.insertedItems)
        ++insertedInto[p.section];
    for (const auto& [from, to] : updates.movedItems) {
        ++movedOut[from.section];
        ++movedIn[to.section];
    }
    auto countIn = [](const std::map<int64_t, int64_t>& counts, int64_t section) {
        auto it = counts.find(section);
        return it == counts.end() ? 0 : it->second;
    };
    for (int64_t n = 0; n < newSectionCount(); ++n) {
        if (isFresh(n))
            continue;
        // Once the section count check has passed, a section with no old counterpart is an
        // inserted one, which is fresh and was skipped above, so this is a real index.
        int64_t o = oldSectionOfNew[static_cast<size_t>(n)];
        int64_t deleted = countIn(deletedFrom, o);
        int64_t inserted = countIn(insertedInto, n);
        int64_t in = countIn(movedIn, n);
        int64_t out = countIn(movedOut, o);
        int64_t before = oldCounts[static_cast<size_t>(o)];
        int64_t after = newCounts[static_cast<size_t>(n)];
        // 10 items before, 2 deleted, 1 inserted and 1 moved in must give 10 after. A move within
        // one section adds to both in and out and cancels.
        if (after == before - deleted + inserted + in - out)
            continue;
        std::string elements(wording.elements);
        BASE_FAIL("Invalid update: invalid number of " + elements + " in section " + str(n) +
                  ". The number of " + elements +
                  " contained in an existing section after the update (" + str(after) +
                  ") must be equal to the number of " + elements +
                  " contained in that section before the update (" + str(before) +
                  "), plus or minus the number of " + elements +
                  " inserted or deleted from that section (" + str(inserted) + " inserted, " +
                  str(deleted) + " deleted) and plus or minus the number of " + elements +
                  " moved into or out of that section (" + str(in) + " moved in, " + str(out) +
                  " moved out).");
    }
}

void BatchUpdatePlan::mapItems(const BatchUpdates& updates) {
    newItemOfOld.assign(oldCounts.size(), {});
    for (size_t o = 0; o < oldCounts.size(); ++o)
        newItemOfOld[o].assign(static_cast<size_t>(oldCounts[o]), Nowhere);
    oldItemOfNew.assign(newCounts.size(), {});
    for (int64_t n = 0; n < newSectionCount(); ++n) {
        auto& slots = oldItemOfNew[static_cast<size_t>(n)];
        slots.assign(static_cast<size_t>(newCounts[static_cast<size_t>(n)]), Nowhere);
        // The slots of a fresh section stay Nowhere, and so do the old items of a reloaded one
        // unless a move takes them to a section that is not fresh.
        if (isFresh(n))
            continue;
        std::vector<bool> taken(slots.size(), false);
        for (const IndexPath& p : updates.insertedItems) {
            if (p.section == n)
                taken[static_cast<size_t>(p.item())] = true;
        }
        // Moves are picked by target section. The source may lie in another section, which is why
        // a slot stores a full old path and not just an item number.
        for (const auto& [from, to] : updates.movedItems) {
            if (to.section != n)
                continue;
            taken[static_cast<size_t>(to.item())] = true;
            slots[static_cast<size_t>(to.item())] = from;
        }
        int64_t o = oldSectionOfNew[static_cast<size_t>(n)];
        std::vector<IndexPath> staying;
        for (int64_t i = 0; i < oldCounts[static_cast<size_t>(o)]; ++i) {
            IndexPath old{o, i};
            if (!updates.deletedItems.count(old) && !updates.movedItems.count(old))
                staying.push_back(old);
        }
        // With 4 items, item 1 deleted and one inserted at 0, the stayers 0, 2 and 3 take slots 1,
        // 2 and 3.
        fillInOrder(staying, taken, [&](const IndexPath& old, size_t slot) { slots[slot] = old; });
        // Inverts the finished slots into newItemOfOld, for stayers and moved items alike. Slots
        // of inserted items still hold Nowhere and are passed over.
        for (size_t slot = 0; slot < slots.size(); ++slot) {
            const IndexPath& old = slots[slot];
            if (old.section >= 0)
                newItemOfOld[static_cast<size_t>(old.section)][static_cast<size_t>(old.item())] = {
                    n, static_cast<int64_t>(slot)};
        }
    }
}

std::optional<IndexPath> BatchUpdatePlan::newIndexPath(const IndexPath& old) const {
    return placeIn(newItemOfOld, old);
}

std::optional<IndexPath> BatchUpdatePlan::oldIndexPath(const IndexPath& now) const {
    return placeIn(oldItemOfNew, now);
}

}  // namespace ui
