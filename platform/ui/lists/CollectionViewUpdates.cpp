// Batch updates of a collection view: recording inserts, deletes, moves and
// reloads, checking them against the data source's counts, working out where
// every item and section goes, and animating the displayed elements there
// (also used by interactive movement).

#include <algorithm>
#include <set>

#include "base/Assert.h"
#include "base/SelfReference.h"
#include "ui/lists/CollectionView.h"
#include "ui/views/Event.h"

namespace ui {

namespace {

std::string str(int64_t n) {
    return std::to_string(n);
}

// Counts nested scopes instead of setting a flag: applyMapping holds one on suppressTiling_ while
// runAnimatedChange takes another, so the inner one ending must not lift the suppression early.
struct Guard {
    int& counter;
    explicit Guard(int& c) : counter(c) { ++counter; }
    ~Guard() { --counter; }
};

// std::unique drops only neighbouring duplicates, hence the sort first. The sorted result also
// lets checkItemPlaces search the reloads with binary_search.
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

// Translates a path in the new numbering back to the old one. mapping_ is set while applyMapping
// runs; with no mapping, both numberings are the same and the path comes back unchanged.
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
    // Every recording method goes through a batch. Called alone, it opens a batch of one that is
    // applied on return; called inside performBatchUpdates, it raises the depth from 1 to 2 and
    // back, so the change just joins pending_.
    performBatchUpdates([&] { add(pending_); }, nullptr);
}

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
    addUpdates([&](PendingUpdates& p) {
        // Items are appended with their duplicates, which checkItemPlaces merges later. Sections
        // go into sets, so repeats vanish at once.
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
    // Moves keep their duplicates on purpose of the checks: recording the same move twice is
    // refused, whereas a repeated insert or delete counts once.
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

// Runs the updates and applies what they recorded once the outermost call ends. All changes of a
// batch are therefore checked together against a single pair of old and new counts, whatever order
// they were recorded in.
void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         Completion completion) {
    if (batchDepth_ == 0) {
        // Counts never loaded would already be the new ones: nothing to check
        // against, so the batch reloads.
        batchReloads_ = !countsValid_;
        pending_ = {};
        pendingCompletions_.clear();
    }
    ++batchDepth_;
    try {
        if (updates)
            updates();
    } catch (...) {
        // An exception abandons the whole batch, outer levels included: recorded changes and
        // completions are dropped uncalled, and the depth returns to zero so that the next call
        // starts a new batch.
        batchDepth_ = 0;
        pending_ = {};
        pendingCompletions_.clear();
        throw;
    }
    // Added after the updates ran, so completions of nested batches are called before the one that
    // encloses them.
    if (completion)
        pendingCompletions_.push_back(std::move(completion));
    if (--batchDepth_ > 0)
        return;
    // The depth is zero again here, so a batch started from a callback below counts as outermost
    // and clears these members. Working on locals keeps this batch and its completions out of its
    // reach.
    PendingUpdates batch = std::move(pending_);
    pending_ = {};
    auto completions = std::move(pendingCompletions_);
    pendingCompletions_.clear();
    auto finish = [completions](bool finished) {
        for (const auto& c : completions)
            c(finished);
    };
    // The recorded changes are ignored here, without being checked, because a reload takes
    // everything from the data source anyway. Completions still get called.
    if (batchReloads_) {
        batchReloads_ = false;
        reloadData();
        View::animate(0, nullptr, finish);
        return;
    }
    // A drag has changed counts_ and the order on screen without telling the data source. Undoing
    // it first makes the batch's old paths and counts agree with the data source again: counts {3,
    // 2} that a drag turned into {2, 3} become {3, 2}.
    if (movement_)
        cancelInteractiveMovement();
    UpdateMapping mapping = mapUpdates(batch);
    applyMapping(mapping, std::move(completions));
}

// --- Checking and mapping ---------------------------------------------------------------

CollectionView::UpdateMapping CollectionView::mapUpdates(const PendingUpdates& updates,
                                                         const std::vector<int64_t>* givenCounts) {
    // The old counts must be in place before the new ones are asked for, since the plan compares
    // the two. counts_ is passed on as a copy and takes the new values later, in applyMapping.
    ensureCounts();
    std::vector<int64_t> newCounts;
    // moveInteractively supplies its own counts, because the data source does not learn of a drag
    // until it ends and would still report the counts from before it.
    if (givenCounts) {
        newCounts = *givenCounts;
    } else {
        int64_t sections = dataSourceSections();
        newCounts.reserve(static_cast<size_t>(sections));
        for (int64_t s = 0; s < sections; ++s)
            newCounts.push_back(dataSourceItems(s));
    }
    return planUpdates(updates, counts_, std::move(newCounts));
}

// Turns recorded changes into maps between old and new places. The order matters: section places
// are checked before they are used as indexes, the section maps must exist before items can be
// checked, and item counts are compared before items are mapped.
CollectionView::UpdateMapping CollectionView::planUpdates(const PendingUpdates& updates,
                                                          std::vector<int64_t> oldCounts,
                                                          std::vector<int64_t> newCounts) {
    checkSectionPlaces(updates, static_cast<int64_t>(oldCounts.size()),
                       static_cast<int64_t>(newCounts.size()));
    BatchUpdates kept;
    kept.deletedSections = updates.deletedSections;
    kept.insertedSections = updates.insertedSections;
    kept.reloadedSections = updates.reloadedSections;
    // checkSectionPlaces has refused repeated sources and destinations by now, so no move is lost
    // when the list is copied over.
    kept.movedSections.insert(updates.movedSections.begin(), updates.movedSections.end());
    UpdateMapping m(
        BatchUpdatePlan(std::move(oldCounts), std::move(newCounts), {"collection view", "items"}));
    m.checkSectionCount(kept);
    m.mapSections(kept);

    CheckedItems items = checkItemPlaces(updates, m);
    // Only the filtered deletes and inserts count here; those inside deleted, inserted or reloaded
    // sections are covered by the section change. Item reloads are left out as they change no
    // count, so a reloaded item is first mapped like one that stays.
    kept.deletedItems.insert(items.deletes.begin(), items.deletes.end());
    kept.insertedItems.insert(items.inserts.begin(), items.inserts.end());
    kept.movedItems.insert(updates.movedItems.begin(), updates.movedItems.end());
    m.checkItemCounts(kept);
    m.mapItems(kept);

    // Must come before the loops below: a reload's update item names the new place, which those
    // loops erase from the maps.
    m.items = layoutUpdateItems(updates, items, m);
    // Reloaded items and sections get new views; take them out of the maps
    // that carry views and selection over.
    for (const auto& p : items.reloads) {
        // A reference, so the last statement of the loop writes into the map. The reverse entry is
        // found through the old value and has to be cleared first. With item 0 of four deleted and
        // item 2 reloaded, old 2 maps to new 1, and both entries become Nowhere.
        IndexPath& now =
            m.newItemOfOld[static_cast<size_t>(p.section)][static_cast<size_t>(p.item())];
        if (now.section >= 0)
            m.oldItemOfNew[static_cast<size_t>(now.section)][static_cast<size_t>(now.item())] =
                BatchUpdatePlan::Nowhere;
        now = BatchUpdatePlan::Nowhere;
    }
    for (int64_t s : updates.reloadedSections) {
        // Copied before the entry is overwritten. It is a valid index without a test, because a
        // section both deleted and reloaded was refused earlier.
        int64_t now = m.newSectionOfOld[static_cast<size_t>(s)];
        m.newSectionOfOld[static_cast<size_t>(s)] = -1;
        m.oldSectionOfNew[static_cast<size_t>(now)] = -1;
    }
    return m;
}

// Deletes, reloads and move sources use the numbering before the update; inserts and move
// destinations use the one after it. Going from 3 sections to 4, inserting section 3 is fine but
// deleting section 3 fails. Deleting and inserting the same number is no conflict.
void CollectionView::checkSectionPlaces(const PendingUpdates& updates,
                                        int64_t oldSections,
                                        int64_t newSections) {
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
    // insert() reports whether the value was new, so these sets catch a second move from the same
    // section or to the same place.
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
        if (updates.deletedSections.count(from) || updates.reloadedSections.count(from) ||
            !moveSources.insert(from).second) {
            BASE_FAIL("attempt to move section " + str(from) +
                      ", which is also deleted, reloaded or moved elsewhere");
        }
        if (updates.insertedSections.count(to) || !moveDestinations.insert(to).second) {
            BASE_FAIL("attempt to move section " + str(from) + " to section " + str(to) +
                      ", where another section is inserted or moved");
        }
    }
}

// Checks every item change and returns the deletes, reloads and inserts that matter on their own,
// sorted and without duplicates. It reads the plan's section maps, so mapSections must have run.
// Ranges are checked even for changes that are then left out.
CollectionView::CheckedItems CollectionView::checkItemPlaces(const PendingUpdates& updates,
                                                             const BatchUpdatePlan& plan) {
    const int64_t oldSections = plan.oldSectionCount();
    const int64_t newSections = plan.newSectionCount();
    // Reloaded sections need their own test: planUpdates clears their entries in the section map
    // after this check, so here they still have a new place. The section indexes the map directly,
    // so call checkOld first.
    auto oldSectionGone = [&](int64_t s) {
        return plan.newSectionOfOld[static_cast<size_t>(s)] < 0 ||
               updates.reloadedSections.count(s) > 0;
    };
    auto checkOld = [&](const IndexPath& p, const std::string& what) {
        // The section is checked before the item because it indexes the counts on the way to the
        // item's limit.
        if (p.section < 0 || p.section >= oldSections) {
            BASE_FAIL("attempt to " + what + " item " + p.description() + " in section " +
                      str(p.section) + ", but there are only " + str(oldSections) +
                      " sections before the update");
        }
        int64_t count = plan.oldCounts[static_cast<size_t>(p.section)];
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
        int64_t count = plan.newCounts[static_cast<size_t>(p.section)];
        // The limit is the count after the update: in a section that ends with 3 items, 2 is the
        // last place an insert or move may name.
        if (p.item() < 0 || p.item() >= count) {
            BASE_FAIL("attempt to " + what + " item " + str(p.item()) + " into section " +
                      str(p.section) + ", but there are only " + str(count) + " items in section " +
                      str(p.section) + " after the update");
        }
    };
    CheckedItems kept;
    for (const auto& p : updates.deletedItems) {
        checkOld(p, "delete");
        // Deleting an item of a section that is itself deleted or reloaded is allowed but dropped,
        // since the section change already removes it. Keeping it would count the removal twice.
        if (!oldSectionGone(p.section))
            kept.deletes.push_back(p);
    }
    for (const auto& p : updates.reloadedItems) {
        checkOld(p, "reload");
        if (!oldSectionGone(p.section))
            kept.reloads.push_back(p);
    }
    for (const auto& p : updates.insertedItems) {
        checkNew(p, "insert");
        // The same holds for new sections: all their items are new anyway, so separate inserts
        // into them add nothing.
        if (!plan.isFresh(p.section))
            kept.inserts.push_back(p);
    }
    sortUnique(kept.deletes);
    sortUnique(kept.reloads);
    sortUnique(kept.inserts);
    std::set<IndexPath> deleteSet(kept.deletes.begin(), kept.deletes.end());
    std::set<IndexPath> insertSet(kept.inserts.begin(), kept.inserts.end());
    for (const auto& p : kept.reloads) {
        if (deleteSet.count(p))
            BASE_FAIL("attempt to delete and reload the same item " + p.description());
    }
    // Moves are stricter than deletes and inserts. A moved item must carry over, which is
    // impossible when the section at either end is replaced as a whole, so such a move fails
    // instead of being dropped.
    std::set<IndexPath> itemSources, itemDestinations;
    for (const auto& [from, to] : updates.movedItems) {
        checkOld(from, "move");
        checkNew(to, "move");
        if (oldSectionGone(from.section)) {
            BASE_FAIL("attempt to move item " + from.description() + " out of section " +
                      str(from.section) + ", which is deleted or reloaded");
        }
        if (plan.isFresh(to.section)) {
            BASE_FAIL("attempt to move item " + from.description() + " into section " +
                      str(to.section) + ", which is inserted or reloaded");
        }
        if (deleteSet.count(from) ||
            std::binary_search(kept.reloads.begin(), kept.reloads.end(), from) ||
            !itemSources.insert(from).second) {
            BASE_FAIL("attempt to move item " + from.description() +
                      ", which is also deleted, reloaded or moved elsewhere");
        }
        // insertSet lacks the inserts dropped above, but those went into fresh sections, and a
        // move into one has already failed by this point. No clash slips through.
        if (insertSet.count(to) || !itemDestinations.insert(to).second) {
            BASE_FAIL("attempt to move item " + from.description() + " to " + to.description() +
                      ", where another item is inserted or moved");
        }
    }
    return kept;
}

// Builds the list handed to the layout, sections before items. Old paths use the numbering before
// the update and new paths the one after; a delete has no new path and an insert no old one.
std::vector<CollectionViewUpdateItem> CollectionView::layoutUpdateItems(
    const PendingUpdates& updates,
    const CheckedItems& kept,
    const BatchUpdatePlan& plan) {
    using Action = CollectionUpdateAction;
    // A whole section is given as a path with SectionItem in place of an item number.
    auto sectionPath = [](int64_t s) {
        return IndexPath{s, CollectionViewUpdateItem::SectionItem};
    };
    std::vector<CollectionViewUpdateItem> items;
    for (int64_t s : updates.deletedSections)
        items.push_back({sectionPath(s), std::nullopt, Action::Delete, true});
    for (int64_t s : updates.reloadedSections)
        items.push_back({sectionPath(s), sectionPath(plan.newSectionOfOld[static_cast<size_t>(s)]),
                         Action::Reload, true});
    for (auto [from, to] : updates.movedSections)
        items.push_back({sectionPath(from), sectionPath(to), Action::Move, true});
    for (int64_t s : updates.insertedSections)
        items.push_back({std::nullopt, sectionPath(s), Action::Insert, true});
    for (const auto& p : kept.deletes)
        items.push_back({p, std::nullopt, Action::Delete, false});
    // newIndexPath still answers for reloaded items here, because planUpdates calls this before it
    // cuts them out of the maps.
    for (const auto& p : kept.reloads)
        items.push_back({p, plan.newIndexPath(p), Action::Reload, false});
    for (const auto& [from, to] : updates.movedItems)
        items.push_back({from, to, Action::Move, false});
    for (const auto& p : kept.inserts)
        items.push_back({std::nullopt, p, Action::Insert, false});
    return items;
}

// --- Applying ---------------------------------------------------------------------------

void CollectionView::applyMapping(UpdateMapping& mapping, std::vector<Completion> completions) {
    // Makes the mapping available to indexPathBeforeUpdate and indexPathAfterUpdate while the
    // layout is consulted, and withdraws it on every way out, exceptions included. The pointer
    // refers to the caller's mapping, which must outlive this call.
    struct MappingScope {
        const UpdateMapping*& slot;
        MappingScope(const UpdateMapping*& s, const UpdateMapping& m) : slot(s) { slot = &m; }
        ~MappingScope() { slot = nullptr; }
    } scope(mapping_, mapping);

    // Stored before the layout is prepared, so that the layout is worked out from the new counts.
    counts_ = mapping.newCounts;
    countsValid_ = true;
    // Selected items keep their selection under their new paths; deleted and reloaded ones have
    // none and lose it. After deleting [0, 0], a selected [0, 2] becomes [0, 1]. A separate set
    // keeps renumbered paths from mixing with those still to be translated.
    std::set<IndexPath> selected;
    for (const auto& p : selected_) {
        if (auto now = mapping.newIndexPath(p))
            selected.insert(*now);
    }
    selected_ = std::move(selected);
    // Done while displayed_ still has its old keys, so the old path can find the cell. The
    // highlight and the touch are dropped instead of being carried over.
    if (highlighted_) {
        if (auto cell = cellAt(*highlighted_))
            cell->setHighlighted(false);
        highlighted_.reset();
    }
    touchedItem_.reset();

    // From here until the views are re-keyed, the layout describes the new state while displayed_
    // holds the old one. Tiling in between would match paths from two numberings.
    Guard suppress(suppressTiling_);
    auto context = layout_->makeInvalidationContext();
    context->setInvalidateDataSourceCounts(true);
    layout_->invalidateLayoutWithContext(*context);
    layout_->prepareIfNeeded();
    // The layout hears of the changes after preparing for the new state, so it can already compare
    // old and new places when asked for starting and ending attributes.
    layout_->prepareForCollectionViewUpdates(mapping.items);
    setContentSize(layout_->collectionViewContentSize());
    // While the user is dragging or the view is decelerating, the layout gets no say in the
    // offset, so the content does not jump under a finger. The chosen offset is applied later,
    // inside the animation.
    gfx::Point offset = contentOffset();
    if (!isDragging() && !isDecelerating())
        offset = clampedOffset(layout_->targetContentOffsetForProposedContentOffset(offset));

    AnimatedChange change;
    // Without a window, or with animations off, the zero duration makes runAnimatedChange apply
    // everything at once.
    change.duration = window() && View::areAnimationsEnabled() ? UpdateAnimationDuration : 0;
    const UpdateMapping& m = mapping;
    // Finds the key a displayed view has after the update; no key means its element is gone. Cells
    // follow the item maps. Other elements follow their section and keep their item number: with
    // section 0 deleted, a header at section 2 moves to section 1.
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
    // Chooses where an appearing view starts. The layout's own answer wins; without one, an
    // element that existed before starts at its final place, and a new one fades in there.
    change.startFor = [this, &m](const ElementKey& key,
                                 const CollectionViewLayoutAttributesPtr& final) {
        CollectionViewLayoutAttributesPtr start;
        bool inserted = false;
        int64_t s = key.indexPath.section;
        // A section outside the map counts as fresh, which also keeps the lookup within range.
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
        // Copied because the same attributes object is the target the view animates to; changing
        // it would leave the view transparent at the end.
        auto faded = final->copy();
        faded->setAlpha(0);
        return faded;
    };
    // Chooses where a leaving view ends, asking the layout by the old path. Without an answer, an
    // element that still exists slides to its new place outside the visible area, and a removed
    // one fades out where it is.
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
    runAnimatedChange(std::move(change));
    // startFor and endFor ask the layout for its attributes while runAnimatedChange sets up, not
    // during the animation. The layout can therefore finish as soon as that call returns, and the
    // lambdas may refer to the local mapping.
    layout_->finalizeCollectionViewUpdates();
}

// Sorts elements into those that stay, leave and appear, gives new views their starting
// attributes, then moves all of them in one block. The callbacks are optional: by default keys
// stay the same, views start at their final place and leaving ones get no ending attributes.
void CollectionView::runAnimatedChange(AnimatedChange change) {
    Guard suppress(suppressTiling_);
    // now is empty when the element is gone and holds its new key when it merely ends up out of
    // sight; endFor and recycling depend on the difference.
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
        auto now = change.newKeyFor ? change.newKeyFor(key) : std::optional<ElementKey>(key);
        // A key can hold one view. If two old keys lead to the same new one, the first view keeps
        // it and the other leaves.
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
    // Uses the offset to come, not the current one, since the scroll itself happens inside the
    // block. Inserting 3 items above five visible ones turns 0-4 into 3-7: new 3 and 4 stay, 5-7
    // leave and 0-2 appear.
    auto targets = wantedElements(layout_->layoutAttributesForElementsInRect(visible));
    for (auto it = displayed_.begin(); it != displayed_.end();) {
        if (targets.count(it->first)) {
            ++it;
            continue;
        }
        // Recorded before erase, which invalidates the iterator; erase then hands back the next
        // one.
        leaving.push_back({oldKeys.at(it->second.get()), it->first, it->second});
        it = displayed_.erase(it);
    }
    std::vector<std::shared_ptr<CollectionReusableView>> appearing;
    for (const auto& [key, final] : targets) {
        if (displayed_.count(key))
            continue;
        // New views are made outside the animation block at their starting attributes, so that the
        // block has something to animate from.
        auto start = change.startFor ? change.startFor(key, final) : final;
        auto view = makeView(key, start ? start : final);
        if (!view)
            continue;
        displayed_[key] = view;
        appearing.push_back(view);
    }
    if (applyPreferredAttributes(appearing)) {
        // Cells that sized themselves moved the others.
        layout_->prepareIfNeeded();
        // The targets were read before the cells sized themselves. Without reading them again, the
        // block would send views to outdated frames.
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
    // Worked out before the block runs, because fading out starts from the attributes each view
    // has now, and because the layout must answer before its updates are finalized.
    for (const auto& l : leaving)
        ends.emplace_back(l.view, change.endFor
                                      ? change.endFor(l.old, l.now, l.view->layoutAttributes())
                                      : nullptr);
    // Captures locals by reference, so it has to run before this function returns; it must not be
    // stored for later.
    auto block = [&] {
        if (!(contentOffset() == change.contentOffset))
            setContentOffset(change.contentOffset);
        for (const auto& [key, view] : displayed_) {
            auto it = targets.find(key);
            if (it == targets.end())
                continue;
            const auto& old = view->layoutAttributes();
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
    // A view whose element still exists is recycled under its new key, a removed one under its old
    // key.
    for (const auto& l : leaving)
        departing.push_back({l.view, l.now ? *l.now : l.old});
    if (change.duration <= 0) {
        View::performWithoutAnimation(block);
        for (auto& d : departing)
            recycle(d.key, d.view);
        View::animate(0, nullptr, change.completion);
        return;
    }
    // departures_ owns the leaving views until their animation ends, as displayed_ no longer holds
    // them. The raw pointers serve to find the entries again; they are compared, not dereferenced.
    std::vector<const View*> departingViews;
    for (auto& d : departing) {
        departingViews.push_back(d.view.get());
        departures_.push_back(std::move(d));
    }
    // Weak, so a running animation does not keep the collection view alive. If it is gone by the
    // end, recycling is skipped but the completion is still called.
    std::weak_ptr<CollectionView> weak = base::sharedFrom(this);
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
                    // Another path may have taken the view out of the list in the meantime; it is
                    // then left alone.
                    if (it == list.end())
                        continue;
                    // Taken off the list before recycling, so the list no longer claims the view
                    // when recycle gets it.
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
    // Translates a place on screen to the data source's numbering, which a drag leaves unchanged.
    // Needs a movement in progress. With original row 1 and current row 3, the screen shows data
    // rows 0, 2, 3, 1, 4: shown 3 gives 1, shown 1 gives 2 and shown 4 stays 4.
    const Movement& m = *movement_;
    if (shown == m.current)
        return m.original;
    IndexPath path = shown;
    // First takes the item out of its current place, then puts it back at its original one. The
    // second test relies on the first step: with original 3 and current 1, shown 3 drops to 2 and
    // must stay there.
    if (path.section == m.current.section && path.row > m.current.row)
        --path.row;
    if (path.section == m.original.section && path.row >= m.original.row)
        ++path.row;
    return path;
}

// Refused during another movement or an open batch, as both renumber items. The path is checked
// after the layout is prepared, and without a data source nothing can be moved.
bool CollectionView::beginInteractiveMovementForItemAtIndexPath(const IndexPath& indexPath) {
    if (movement_ || batchDepth_ > 0 || interactive_)
        return false;
    prepareLayoutForQueries();
    checkIndexPath(indexPath, "move");
    auto ds = dataSource();
    if (!ds || !ds->canMoveItemAtIndexPath(*this, indexPath))
        return false;
    if (touchedItem_)
        touchesCancelled({}, Event::touches({}));
    movement_ = Movement{indexPath, indexPath, std::nullopt};
    return true;
}

// Follows the finger, and moves the item on screen when the finger reaches another cell. The
// position is stored before anything is laid out, and tile() runs even when the target has not
// changed.
void CollectionView::updateInteractiveMovementTargetPosition(gfx::Point targetPosition) {
    if (!movement_)
        return;
    movement_->position = targetPosition;
    // Where the item would land: the item under the finger, other than itself.
    std::optional<IndexPath> proposed;
    prepareLayoutForQueries();
    for (const auto& a : layout_->layoutAttributesForElementsInRect({targetPosition, {1, 1}})) {
        if (a && a->representedElementCategory() == CollectionElementCategory::Cell &&
            !a->isHidden() && a->frame().contains(targetPosition)) {
            // The query rectangle is one point wide and may touch neighbouring cells, hence the
            // test for the exact point. When cells overlap, the last match wins.
            proposed = a->indexPath();
        }
    }
    if (proposed && *proposed != movement_->current) {
        IndexPath target = *proposed;
        if (auto d = delegate())
            target =
                d->targetIndexPathForMoveFromItemAtIndexPath(*this, movement_->original, target);
        // The delegate may return any path, so its answer is checked. Moving to another section
        // allows one place past the end: with counts {3, 2} and the item in section 0, section 1
        // accepts items 0 to 2, while section 0 also stops at 2 because the item is already
        // counted there.
        bool valid = target.section >= 0 && target.section < static_cast<int64_t>(counts_.size()) &&
                     target.item() >= 0 &&
                     target.item() < counts_[static_cast<size_t>(target.section)] +
                                         (target.section != movement_->current.section ? 1 : 0);
        if (valid && target != movement_->current)
            moveInteractively(target);
    }
    tile();
}

// Treats each step of a drag as a batch with a single move, using counts adjusted by hand: from
// section 0 to 1, {3, 2} becomes {2, 3}. The data source is not told here.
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
    // Updated before applying, so that layout work done for the new state sees the item at its new
    // place.
    movement_->current = to;
    applyMapping(mapping, {});
}

// Both callers clear movement_ first, so this tiling treats the item as an ordinary one again.
void CollectionView::settleMovedItem() {
    // The moved cell glides into its place.
    View::animate(UpdateAnimationDuration, 0, ViewAnimationOptionBeginFromCurrentState,
                  [this] { tile(); });
}

void CollectionView::endInteractiveMovement() {
    if (!movement_)
        return;
    // Copied and cleared before the data source is told. If it starts a batch in response, that
    // batch would otherwise find a movement in progress and cancel it.
    Movement m = *movement_;
    movement_.reset();
    // The data source hears of one move from start to end, not of the steps between, and of none
    // if the item came back. The screen already shows the result.
    if (m.original != m.current) {
        if (auto ds = dataSource())
            ds->moveItemAtIndexPath(*this, m.original, m.current);
    }
    settleMovedItem();
}

// Moves the item back before clearing movement_, the reverse of ending, because moveInteractively
// needs it. The data source was told nothing, so there is nothing to undo there.
void CollectionView::cancelInteractiveMovement() {
    if (!movement_)
        return;
    if (movement_->current != movement_->original)
        moveInteractively(movement_->original);
    movement_.reset();
    settleMovedItem();
}

}  // namespace ui
