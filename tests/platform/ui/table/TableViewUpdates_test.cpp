// Updates: the count check against the data source, out-of-range places,
// and the animation that takes rows from the old layout to the new one.

#include <gtest/gtest.h>

#include <string>

#include "base/Assert.h"
#include "table/TableTestSupport.h"

using namespace ui;
using namespace table_test;

namespace {

// Checks how a table accepts, refuses and animates changes to its rows and sections. A test shows
// some data, edits the data source, and then tells the table what changed; the edit comes first
// because the table compares the data source's new counts with its own old ones. Refused updates
// surface as assertion failures, whose text or line is examined. Accepted ones are followed
// through the model, which changes at once, and the presentation values, which catch up as the
// test clock advances.
class TableUpdatesTest : public TableFixture {
  protected:
    // The message of the assertion `update` stops in ("" when none).
    std::string faultOf(const std::function<void()>& update) {
        // Only assertion failures become text. Another exception passes through and fails the test
        // instead of being mistaken for a fault of the table.
        try {
            update();
        } catch (const base::AssertionFailure& failure) {
            return failure.what();
        }
        return "";
    }
    std::shared_ptr<TableViewCell> cellWithText(const std::string& text) {
        for (const auto& v : table->subviews()) {
            auto cell = std::dynamic_pointer_cast<TableViewCell>(v);
            if (cell && cell->textLabel()->text() == text)
                return cell;
        }
        return nullptr;
    }
    // Returns a reference into the live data source, so writing through it changes what the table
    // reads next. Don't keep it across a change to `sections`, which can leave it dangling.
    std::vector<std::string>& rows(size_t section = 0) { return dataSource->sections[section]; }
};

TEST_F(TableUpdatesTest, DeletingARowTheDataSourceStillCountsStopsInTheCountCheck) {
    show(DataSource::rows(3));
    // The data source is deliberately left alone: 3 rows less 1 deleted should give 2, but it
    // still answers 3.
    std::string message = faultOf([&] {
        table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
    });
    ASSERT_FALSE(message.empty());
    EXPECT_NE(message.find("invalid number of rows in section 0"), std::string::npos) << message;
    EXPECT_NE(message.find("after the update (3)"), std::string::npos) << message;
    EXPECT_NE(message.find("before the update (3)"), std::string::npos) << message;
    EXPECT_NE(message.find("0 inserted, 1 deleted"), std::string::npos) << message;

    // Nothing changed, and a correct update afterwards goes through.
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"Row 0", "Row 1", "Row 2"}));
    // Now the data source drops the row first, so 3 - 1 matches its 2 rows. This also shows that
    // the refused delete was not left pending in the table.
    rows().erase(rows().begin() + 1);
    table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::None);
    layout();
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"Row 0", "Row 2"}));
}

TEST_F(TableUpdatesTest, TheCountCheckNamesTheSectionAndBothCounts) {
    struct Case {
        const char* name;
        std::function<void(DataSource&)> change;  // what the data source does
        std::function<void(TableView&)> update;   // what the table is told
        std::vector<std::string> expected;        // parts of the message ("" none: no fault)
    };
    // For each section, the new count must equal the old one plus rows inserted and moved in, less
    // rows deleted and moved out. All cases start from 3 and 2 rows. The move between sections
    // passes because 3 - 1 = 2 and 2 + 1 = 3; the same kind of move without a data change fails in
    // section 0, where 2 is due and 3 is found.
    std::vector<Case> cases = {
        {"insert not in the data",
         [](DataSource&) {},
         [](TableView& t) {
             t.insertRowsAtIndexPaths({{1, 0}}, TableViewRowAnimation::Fade);
         },
         {"in section 1", "after the update (2)", "before the update (2)",
          "1 inserted, 0 deleted"}},
        {"delete and insert that balance",
         [](DataSource& d) { d.sections[0][0] = "New"; },
         [](TableView& t) {
             // The two calls need one batch. Alone, the delete would be checked at once and fail,
             // since the data source has 3 rows where 2 would be due.
             t.performBatchUpdates([&] {
                 t.deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
                 t.insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
             });
         },
         {}},
        {"move between sections counted on both sides",
         [](DataSource& d) {
             d.sections[1].push_back(d.sections[0].back());
             d.sections[0].pop_back();
         },
         [](TableView& t) {
             // The destination is a place in the finished layout: section 1 had rows 0 and 1, so
             // the appended row is row 2.
             t.moveRowAtIndexPath({0, 2}, {1, 2});
         },
         {}},
        {"move the data source did not make",
         [](DataSource&) {},
         [](TableView& t) {
             // Both sections are off here, but the message expected is the one for section 0.
             t.moveRowAtIndexPath({0, 2}, {1, 0});
         },
         {"in section 0", "after the update (3)", "before the update (3)",
          "0 moved in, 1 moved out"}},
        {"section deleted but still there",
         [](DataSource&) {},
         [](TableView& t) { t.deleteSections({1}, TableViewRowAnimation::Fade); },
         {"invalid number of sections", "after the update (2)", "before the update (2)",
          "0 inserted, 1 deleted"}},
        {"section inserted with its rows",
         [](DataSource& d) {
             d.sections.insert(d.sections.begin(), {"A", "B"});
         },
         [](TableView& t) { t.insertSections({0}, TableViewRowAnimation::Fade); },
         {}},
    };
    for (const auto& c : cases) {
        auto data = DataSource::rows(3);
        data.sections.push_back({"X", "Y"});
        show(std::move(data));
        // Must follow `show`, so that the table has already counted the old data; otherwise there
        // would be no difference to check.
        c.change(*dataSource);
        std::string message = faultOf([&] { c.update(*table); });
        if (c.expected.empty()) {
            EXPECT_EQ(message, "") << c.name;
            layout();
            // The table shows what the data source has.
            std::vector<std::string> all;
            for (const auto& section : dataSource->sections)
                all.insert(all.end(), section.begin(), section.end());
            // Comparing visible texts with the whole data works because the largest case has 7
            // rows, 308 points in an 844-point table.
            EXPECT_EQ(visibleTexts(), all) << c.name;
        }
        for (const auto& part : c.expected)
            EXPECT_NE(message.find(part), std::string::npos) << c.name << ": " << message;
        table->reloadData();
    }
}

TEST_F(TableUpdatesTest, OutOfRangePlacesStopInAssertionsThatNameThem) {
    auto data = DataSource::rows(3);
    show(std::move(data));
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* expected;
    };
    // Deletes and reloads name places in the old layout, inserts places in the new one. That is
    // why the delete message counts 3 rows before the update and the insert message 4 rows after
    // it.
    std::vector<Case> cases = {
        {"delete",
         [&] {
             table->deleteRowsAtIndexPaths({{0, 5}}, TableViewRowAnimation::Fade);
         },
         "attempt to delete row 5 from section 0 which only contains 3 rows before the update"},
        {"delete in a missing section",
         [&] {
             table->deleteRowsAtIndexPaths({{2, 0}}, TableViewRowAnimation::Fade);
         },
         "attempt to delete row 0 from section 2, but there are only 1 sections"},
        {"insert",
         [&] {
             // The added row makes the counts agree, 3 + 1 = 4, so the place is the one thing
             // wrong with this update.
             rows().push_back("more");
             table->insertRowsAtIndexPaths({{0, 9}}, TableViewRowAnimation::Fade);
         },
         "attempt to insert row 9 into section 0, but there are only 4 rows in section 0 after"},
        {"reload",
         [&] {
             table->reloadRowsAtIndexPaths({{0, 3}}, TableViewRowAnimation::Fade);
         },
         "attempt to reload row 3 from section 0"},
        {"rect",
         [&] {
             table->rectForRowAtIndexPath({0, 3});
         },
         "invalid index path [0, 3]"},
        {"section rect", [&] { table->rectForSection(1); }, "section 1, but there are only 1"},
        {"scroll",
         [&] {
             // Rows are signed, so the range check has to catch negative values as well as those
             // past the end.
             table->scrollToRowAtIndexPath({0, -1}, TableViewScrollPosition::Top, false);
         },
         "attempt to scroll to invalid index path [0, -1]"},
        {"select",
         [&] {
             table->selectRowAtIndexPath(IndexPath{1, 0}, false, TableViewScrollPosition::None);
         },
         "attempt to select invalid index path [1, 0]"},
    };
    for (const auto& c : cases) {
        std::string message = faultOf(c.call);
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
        // Undoes the row added by the insert case. Without this, the data source would have a row
        // 3 when the reload case expects that row to be out of range.
        dataSource->sections = DataSource::rows(3).sections;
    }
    // Questions about rows that are not there answer nothing; they do not assert.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 7}), nullptr);
    // The three rows end at 132 points, so 5000 lies far below the last one.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 5000}), std::nullopt);
    // Has no expectation of its own: an assertion thrown here would escape and fail the test.
    table->deselectRowAtIndexPath({4, 4}, false);
}

TEST_F(TableUpdatesTest, OneDeleteAndOneInsertAnimateBothAndLeaveTheTableConsistent) {
    auto data = DataSource::rows(0);
    data.sections[0] = {"A", "B", "C", "D", "E"};
    show(std::move(data));
    auto b = table->cellForRowAtIndexPath({0, 1});
    auto c = table->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(b && c);
    EXPECT_EQ(c->frame().minY(), 88);

    // B leaves and X arrives before E, so the count stays at 5. In the batch, B is row 1 by the
    // old order, while X is row 3 by the new order, with B already gone.
    rows() = {"A", "C", "D", "X", "E"};
    bool done = false, finished = false;
    table->performBatchUpdates(
        [&] {
            table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
            table->insertRowsAtIndexPaths({{0, 3}}, TableViewRowAnimation::Fade);
        },
        [&](bool f) {
            done = true;
            finished = f;
        });
    // The model is the new one at once.
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    // C keeps its cell and only changes its row. Its `frame` is the final one at once, 44 instead
    // of 88; the movement shows in `presentationFrame` alone.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), c);
    EXPECT_EQ(c->frame().minY(), 44);
    auto x = table->cellForRowAtIndexPath({0, 3});
    ASSERT_TRUE(x);
    EXPECT_EQ(x->textLabel()->text(), "X");
    // The deleted row's cell is still there, fading out.
    EXPECT_EQ(b->superview(), table);

    // Halfway, the model values say nothing about the animation, so the presentation values are
    // read. C must be strictly between 88 and 44, which proves that it slides and does not jump.
    clock->advance(TableView::UpdateAnimationDuration / 2);
    double bAlpha = b->presentationAlpha();
    double xAlpha = x->presentationAlpha();
    double cY = c->presentationFrame().minY();
    EXPECT_GT(bAlpha, 0.05);
    EXPECT_LT(bAlpha, 0.95);
    EXPECT_GT(xAlpha, 0.05);
    EXPECT_LT(xAlpha, 0.95);
    EXPECT_GT(cY, 44.5);
    EXPECT_LT(cY, 87.5);
    // The completion waits for the animation, although the model has been new since the batch
    // returned.
    EXPECT_FALSE(done);

    // Together with the half already spent, this passes the end of the animation, so the
    // completion has run and the cleanup is done.
    advance(TableView::UpdateAnimationDuration);
    EXPECT_TRUE(done);
    EXPECT_TRUE(finished);
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(cellSubviews(), 5u);
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"A", "C", "D", "X", "E"}));
    // Settled cells must sit exactly on their rows and be fully opaque, including X, which began
    // transparent, and C, which was moved.
    for (int64_t r = 0; r < 5; ++r) {
        auto cell = table->cellForRowAtIndexPath({0, r});
        EXPECT_EQ(cell->frame(), (gfx::Rect{0, 44.0 * static_cast<double>(r), 390, 44})) << r;
        EXPECT_EQ(cell->presentationAlpha(), 1) << r;
    }
    // The deleted row's cell went back to the pool and serves the next row.
    rows().push_back("F");
    table->insertRowsAtIndexPaths({{0, 5}}, TableViewRowAnimation::None);
    layout();
    // `b` has been held since before the delete, so its cell could not have been freed and a new
    // one made at the same address. Equality really means reuse.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 5}), b);
}

TEST_F(TableUpdatesTest, SlidingAnimationsMoveRowsInAndOutSideways) {
    auto data = DataSource::rows(0);
    data.sections[0] = {"A", "B", "C"};
    show(std::move(data));
    auto b = table->cellForRowAtIndexPath({0, 1});
    rows() = {"A", "C", "N"};
    // Batched because the data source has 3 rows before and after; the delete alone would be
    // checked against a count of 2.
    table->performBatchUpdates([&] {
        table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Left);
        table->insertRowsAtIndexPaths({{0, 2}}, TableViewRowAnimation::Right);
    });
    // Looked up only after the update, which is what creates the cell for N.
    auto n = table->cellForRowAtIndexPath({0, 2});
    clock->advance(TableView::UpdateAnimationDuration / 2);
    // B heads for negative x as it leaves to the left, while N is still to the right of its place.
    // The margin of 10 points needs real sideways travel, not a rounding difference.
    EXPECT_LT(b->presentationFrame().minX(), -10);
    EXPECT_GT(n->presentationFrame().minX(), 10);
    advance(TableView::UpdateAnimationDuration);
    EXPECT_EQ(n->frame().minX(), 0);
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"A", "C", "N"}));
}

TEST_F(TableUpdatesTest, MovedAndReloadedRowsKeepOrChangeTheirCells) {
    auto data = DataSource::rows(0);
    data.sections[0] = {"A", "B", "C", "D"};
    show(std::move(data));
    auto a = table->cellForRowAtIndexPath({0, 0});
    auto b = table->cellForRowAtIndexPath({0, 1});
    table->selectRowAtIndexPath(IndexPath{0, 0}, false, TableViewScrollPosition::None);

    // A goes from row 0 to row 2, and B and C each move up one. The destination again counts in
    // the new order.
    rows() = {"B", "C", "A", "D"};
    table->moveRowAtIndexPath({0, 0}, {0, 2});
    advance(1);
    // A move carries the same cell along rather than filling another, and the selection follows
    // the row's content: it was made at row 0 and is now at row 2.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), a);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), b);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"B", "C", "A", "D"}));

    // The count stays at 4, so the table can't notice this edit by counting. It needs the reload
    // to ask for row 1 again.
    rows()[1] = "C again";
    table->reloadRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
    advance(1);
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"B", "C again", "A", "D"}));
    // A replaced cell that stayed behind after the fade would make this 5.
    EXPECT_EQ(cellSubviews(), 4u);
}

TEST_F(TableUpdatesTest, SectionsComeAndGoWithTheirRowsAndHeaders) {
    auto data = DataSource::rows(2);
    data.sections.push_back({"X"});
    data.headerTitles = {std::string("One"), std::string("Two")};
    show(std::move(data));
    ASSERT_TRUE(table->headerViewForSection(1));

    // Sections and titles are parallel lists, so both lose their first entry. Otherwise the
    // remaining section would show the title "One".
    dataSource->sections.erase(dataSource->sections.begin());
    dataSource->headerTitles.erase(dataSource->headerTitles.begin());
    table->deleteSections({0}, TableViewRowAnimation::Fade);
    advance(1);
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"X"}));
    // The former section 1 is now section 0, with just its own 28-point header above its row.
    // Before the delete, the row started at 28 + 88 + 28 = 144.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).minY(), 28);
    EXPECT_EQ(cellSubviews(), 1u);

    dataSource->sections.push_back({"P", "Q"});
    dataSource->headerTitles.push_back(std::string("Three"));
    table->insertSections({1}, TableViewRowAnimation::Fade);
    advance(1);
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"X", "P", "Q"}));
    auto header =
        std::dynamic_pointer_cast<TableViewHeaderFooterView>(table->headerViewForSection(1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->textLabel()->text(), "Three");
    // The new header follows the first section, one 28-point header and one 44-point row, and so
    // starts at 72.
    EXPECT_EQ(header->frame().minY(), 28 + 44);
}

TEST_F(TableUpdatesTest, AReloadAskedForWhileCellsAreShownWaitsForTheNextLayout) {
    bool reloaded = false;
    // Set before `show`, since the callback runs as the first cells appear. The flag limits it to
    // one reload; the rows of that reload are announced here too and would otherwise ask for
    // another.
    delegate->onWillDisplay = [&](TableView& t, const IndexPath&) {
        if (reloaded)
            return;
        reloaded = true;
        dataSource->sections[0] = {"Fresh", "Rows"};
        t.reloadData();
    };
    show(DataSource::rows(5));
    // This second pass carries out the reload that was put off during the first.
    layout();
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"Fresh", "Rows"}));
    EXPECT_EQ(cellSubviews(), 2u);
    // The delegate's displayed rows are down to 2 as well, so the five first shown don't linger
    // there after the reload.
    EXPECT_EQ(delegate->displayed.size(), 2u);
}

TEST_F(TableUpdatesTest, EachFaultNamesTheLineThatFoundIt) {
    show(DataSource::rows(3));
    auto lineOf = [](const std::function<void()>& update) {
        try {
            update();
        } catch (const base::AssertionFailure& failure) {
            return failure.line();
        }
        // Zero stands for no fault, so the checks for more than 0 prove that both updates were
        // refused.
        return 0;
    };
    int missingSection = lineOf([&] { table->deleteSections({4}, TableViewRowAnimation::None); });
    // The first update names a section that is not there; this one names a valid row but fails the
    // count. They are different checks and so must report different lines, even though both are
    // reached through public calls on the same table.
    int countMismatch = lineOf([&] {
        table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::None);
    });
    EXPECT_GT(missingSection, 0);
    EXPECT_GT(countMismatch, 0);
    EXPECT_NE(missingSection, countMismatch);
}

}  // namespace
