#pragma once
// The pure half of a batch update of a table or a collection view: from the
// counts before and after and the updates a view kept, it checks that the
// counts add up and works out where every old section and item goes. Each
// view checks places itself (they word and tolerate those differently) and
// applies the plan to its cells; this knows nothing of views. A plain value.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "ui/lists/IndexPath.h"

namespace ui {

// The updates of one batch, with every place already checked.
struct BatchUpdates {
    std::set<int64_t> deletedSections{};          // old sections
    std::set<int64_t> insertedSections{};         // new sections
    std::set<int64_t> reloadedSections{};         // old sections that come back with new content
    std::map<int64_t, int64_t> movedSections{};   // old -> new, neither deleted nor inserted
    std::set<IndexPath> deletedItems{};           // old places
    std::set<IndexPath> insertedItems{};          // new places
    std::map<IndexPath, IndexPath> movedItems{};  // old -> new
};

// How a count mismatch names the view and its elements ("table view", "rows").
struct BatchUpdateWording {
    std::string_view view;
    std::string_view elements;
};

struct BatchUpdatePlan {
    static constexpr IndexPath Nowhere{-1, -1};

    BatchUpdatePlan(std::vector<int64_t> oldCounts,
                    std::vector<int64_t> newCounts,
                    BatchUpdateWording wording);

    // All four steps in order, for a view that checked every place first.
    static BatchUpdatePlan make(std::vector<int64_t> oldCounts,
                                std::vector<int64_t> newCounts,
                                const BatchUpdates& updates,
                                BatchUpdateWording wording);

    // The steps one by one, for a view that checks some places in between.
    // A count that does not add up is an assertion.
    void checkSectionCount(const BatchUpdates& updates) const;
    void mapSections(const BatchUpdates& updates);
    void checkItemCounts(const BatchUpdates& updates) const;  // after mapSections
    void mapItems(const BatchUpdates& updates);               // after mapSections

    int64_t oldSectionCount() const { return static_cast<int64_t>(oldCounts.size()); }
    int64_t newSectionCount() const { return static_cast<int64_t>(newCounts.size()); }
    // A new section whose content is all new (inserted or reloaded).
    bool isFresh(int64_t newSection) const {
        return freshSections[static_cast<size_t>(newSection)];
    }
    std::optional<IndexPath> newIndexPath(const IndexPath& old) const;
    std::optional<IndexPath> oldIndexPath(const IndexPath& now) const;

    std::vector<int64_t> oldCounts;  // items by section, before
    std::vector<int64_t> newCounts;  // and after
    BatchUpdateWording wording;
    // Reloaded sections keep their place here; freshSections marks them.
    std::vector<int64_t> newSectionOfOld;  // -1: deleted
    std::vector<int64_t> oldSectionOfNew;  // -1: inserted
    std::vector<bool> freshSections;       // by new section
    // Reloaded items keep their place too. Nowhere: deleted, inserted, or in
    // a fresh section.
    std::vector<std::vector<IndexPath>> newItemOfOld;
    std::vector<std::vector<IndexPath>> oldItemOfNew;
};

}  // namespace ui
