// The batch update plan on its own: where sections and items go for each kind
// of update, and the count checks that stop a batch that does not add up.

#include "ui/lists/BatchUpdatePlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Assert.h"

using namespace ui;

namespace {

// The first noun names the container and the second its items in assertion messages; the fault
// cases below search for both.
constexpr BatchUpdateWording Wording{"test view", "cells"};

// Each new section as "old: items", an item as "section.item" of its old
// place or "+" when new; "new" for an inserted section, "old!" for a reloaded one.
std::string describe(const BatchUpdatePlan& plan) {
    // Walks the new layout and asks for the origin of each place, so deleted sections and items do
    // not show. With three items and item 1 deleted the result is "0: 0.0 0.2".
    std::string out;
    for (int64_t n = 0; n < plan.newSectionCount(); ++n) {
        if (n > 0)
            out += " | ";
        int64_t o = plan.oldSectionOfNew[static_cast<size_t>(n)];
        // A negative old index marks a section with no origin. It is tested before isFresh, since
        // there would be no old number to print.
        if (o < 0) {
            out += "new";
            continue;
        }
        out += std::to_string(o);
        // Items of a reloaded section are not matched to old ones, so there is nothing to list.
        if (plan.isFresh(n)) {
            out += "!";
            continue;
        }
        out += ":";
        for (int64_t i = 0; i < plan.newCounts[static_cast<size_t>(n)]; ++i) {
            auto from = plan.oldIndexPath({n, i});
            out += from ? " " + std::to_string(from->section) + "." + std::to_string(from->item())
                        : " +";
        }
    }
    return out;
}

struct Case {
    const char* name;
    std::vector<int64_t> oldCounts;
    std::vector<int64_t> newCounts;
    BatchUpdates updates;
    std::string expected;
};

TEST(BatchUpdatePlan, MapsEveryOldSectionAndItemToItsNewPlace) {
    // Deletes and move sources count in the old layout, inserts and move targets in the new one.
    // In the last case items 0 and 4 go and 1 moves to 4; inserts take 1 and 2, so the untouched 2
    // and 3 fill the free places 0 and 3 in order, giving "0.2 + + 0.3 0.1".
    const std::vector<Case> cases = {
        {"nothing changes", {2, 1}, {2, 1}, {}, "0: 0.0 0.1 | 1: 1.0"},
        {"a deleted item", {3}, {2}, {.deletedItems = {{0, 1}}}, "0: 0.0 0.2"},
        {"an inserted item", {2}, {3}, {.insertedItems = {{0, 0}}}, "0: + 0.0 0.1"},
        {"a delete and an insert at one place",
         {3},
         {3},
         {.deletedItems = {{0, 1}}, .insertedItems = {{0, 1}}},
         "0: 0.0 + 0.2"},
        {"a move down a section",
         {4},
         {4},
         {.movedItems = {{{0, 0}, {0, 3}}}},
         "0: 0.1 0.2 0.3 0.0"},
        {"two items that swap",
         {3},
         {3},
         {.movedItems = {{{0, 0}, {0, 2}}, {{0, 2}, {0, 0}}}},
         "0: 0.2 0.1 0.0"},
        {"a move to another section",
         {2, 1},
         {1, 2},
         {.movedItems = {{{0, 1}, {1, 0}}}},
         "0: 0.0 | 1: 0.1 1.0"},
        {"a deleted section", {1, 2, 1}, {2, 1}, {.deletedSections = {0}}, "1: 1.0 1.1 | 2: 2.0"},
        {"an inserted section",
         {1, 1},
         {1, 3, 1},
         {.insertedSections = {1}},
         "0: 0.0 | new | 1: 1.0"},
        {"a reloaded section keeps its place, not its items or count",
         {1, 2},
         {1, 5},
         {.reloadedSections = {1}},
         "0: 0.0 | 1!"},
        {"a section moved to the end",
         {1, 2, 3},
         {2, 3, 1},
         {.movedSections = {{0, 2}}},
         "1: 1.0 1.1 | 2: 2.0 2.1 2.2 | 0: 0.0"},
        {"a moved and reloaded section",
         {1, 2},
         {4, 1},
         {.reloadedSections = {1}, .movedSections = {{1, 0}}},
         "1! | 0: 0.0"},
        {"an item moved across a deleted section",
         {1, 2, 1},
         {1, 2},
         {.deletedSections = {0}, .movedItems = {{{1, 0}, {1, 1}}}},
         "1: 1.1 | 2: 2.0 1.0"},
        {"an item moved out of a reloaded section keeps its place of origin",
         {2, 1},
         {3, 2},
         {.reloadedSections = {0}, .movedItems = {{{0, 1}, {1, 0}}}},
         "0! | 1: 0.1 1.0"},
        {"deletes, inserts and a move in one section",
         {5},
         {5},
         {.deletedItems = {{0, 0}, {0, 4}},
          .insertedItems = {{0, 1}, {0, 2}},
          .movedItems = {{{0, 1}, {0, 4}}}},
         "0: 0.2 + + 0.3 0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plan = BatchUpdatePlan::make(c.oldCounts, c.newCounts, c.updates, Wording);
        EXPECT_EQ(describe(plan), c.expected);
        // The two directions agree.
        for (int64_t n = 0; n < plan.newSectionCount(); ++n) {
            if (int64_t o = plan.oldSectionOfNew[static_cast<size_t>(n)]; o >= 0) {
                EXPECT_EQ(plan.newSectionOfOld[static_cast<size_t>(o)], n);
            }
            for (int64_t i = 0; i < plan.newCounts[static_cast<size_t>(n)]; ++i) {
                // Places with no origin have nothing to map back and are skipped. The others must
                // return to exactly (n, i), also when the item was moved out of a reloaded
                // section.
                if (auto from = plan.oldIndexPath({n, i})) {
                    EXPECT_EQ(plan.newIndexPath(*from), IndexPath(n, i)) << from->description();
                }
            }
        }
        // The text from describe cannot show a delete, so the old index is looked up directly and
        // must have no new place.
        for (const IndexPath& deleted : c.updates.deletedItems)
            EXPECT_EQ(plan.newIndexPath(deleted), std::nullopt) << deleted.description();
    }
}

TEST(BatchUpdatePlan, CountsThatDoNotAddUpAssertNamingTheSectionAndTheCounts) {
    struct FaultCase {
        const char* name;
        std::vector<int64_t> oldCounts;
        std::vector<int64_t> newCounts;
        BatchUpdates updates;
        // Fragments that must each occur in the message, in no set order.
        std::vector<std::string> mentions;
    };
    // The rule is before + inserted - deleted + moved in - moved out = after. Three cells with one
    // deleted should leave 2, yet the data says 3. In the last case old section 1 with 2 cells
    // lands at 0, where the data has 3, so the message names section 0.
    const std::vector<FaultCase> cases = {
        {"a section the data lost",
         {1, 1},
         {1},
         {},
         {"invalid number of sections", "contained in the test view after the update (1)",
          "contained in the test view before the update (2)", "(0 inserted, 0 deleted)"}},
        {"an inserted section the data lacks",
         {1},
         {1},
         {.insertedSections = {0}},
         {"invalid number of sections", "(1 inserted, 0 deleted)"}},
        {"a delete the data did not make",
         {3},
         {3},
         {.deletedItems = {{0, 1}}},
         {"invalid number of cells in section 0", "after the update (3)", "before the update (3)",
          "(0 inserted, 1 deleted)", "(0 moved in, 0 moved out)"}},
        {"a move out of a section that kept its count",
         {2, 1},
         {2, 1},
         {.movedItems = {{{0, 0}, {1, 0}}}},
         {"invalid number of cells in section 0", "(0 moved in, 1 moved out)"}},
        {"a moved section is named by its new place",
         {1, 2},
         {3, 1},
         {.movedSections = {{1, 0}}},
         {"invalid number of cells in section 0", "after the update (3)", "before the update (2)"}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            BatchUpdatePlan::make(c.oldCounts, c.newCounts, c.updates, Wording);
            // Reached just when make returns normally. ADD_FAILURE notes it and the loop goes on
            // to the next case; an exception of another type isn't caught here and ends the test
            // as a failure.
            ADD_FAILURE() << "no assertion";
        } catch (const base::AssertionFailure& failure) {
            std::string message = failure.what();
            for (const std::string& mention : c.mentions)
                EXPECT_NE(message.find(mention), std::string::npos) << message;
        }
    }
}

}  // namespace
