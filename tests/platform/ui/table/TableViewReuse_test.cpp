// Cells exist only for the visible rows: scrolling hands cells that leave
// back to the reuse pool and takes them again for rows that arrive.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "base/Assert.h"
#include "table/TableTestSupport.h"
#include "ui/host/ViewTreeDump.h"

using namespace ui;
using namespace table_test;

namespace {

class TableReuseTest : public TableFixture {};

TEST_F(TableReuseTest, OnlyVisibleRowsHaveCells) {
    show(DataSource::rows(100));
    // 844 points of 44-point rows: rows 0 … 19, the last one cut.
    std::vector<IndexPath> expected;
    for (int64_t r = 0; r < 20; ++r)
        expected.push_back({0, r});
    EXPECT_EQ(table->indexPathsForVisibleRows(), expected);
    EXPECT_EQ(cellSubviews(), 20u);
    EXPECT_EQ(CountedCell::live(), 20);
    EXPECT_EQ(delegate->displayed.size(), 20u);
    EXPECT_EQ(table->contentSize(), (gfx::Size{390, 4400}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3})->textLabel()->text(), "Row 3");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 40}), nullptr);
    EXPECT_EQ(table->indexPathForCell(*table->cellForRowAtIndexPath({0, 7})), (IndexPath{0, 7}));
}

TEST_F(TableReuseTest, ScrollingSelfSizingRowsKeepsLiveCellsAtVisiblePlusTwo) {
    auto data = DataSource::rows(10000);
    data.identifier = "sizing";
    table->setRowHeight(RowHeightAutomatic);
    table->setEstimatedRowHeight(44);
    show(std::move(data));
    int made = CountedCell::made();

    double y = 0;
    for (int step = 0; step < 400; ++step) {
        y += 37;
        table->setContentOffset({0, y});
        layout();
        auto rows = table->indexPathsForVisibleRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_LE(CountedCell::live(), static_cast<int>(rows.size()) + 2) << "step " << step;
        EXPECT_EQ(cellSubviews(), rows.size()) << "step " << step;
        EXPECT_EQ(delegate->displayed.size(), rows.size()) << "step " << step;
        // Contiguous rows, each cell showing its own row.
        for (size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(rows[i], (IndexPath{0, rows.front().row + static_cast<int64_t>(i)}));
        auto texts = visibleTexts();
        ASSERT_EQ(texts.front(), "Row " + std::to_string(rows.front().row));
        ASSERT_EQ(texts.back(), "Row " + std::to_string(rows.back().row));
    }
    // Hundreds of rows went by on a handful of cells.
    EXPECT_GT(table->indexPathsForVisibleRows().front().row, 300);
    EXPECT_LE(CountedCell::made() - made, 3);
    // Shown rows were measured: one line and the label's margins, not the estimate.
    gfx::Rect shown = table->rectForRowAtIndexPath(table->indexPathsForVisibleRows().front());
    EXPECT_GT(shown.height(), 20 + 15);
    EXPECT_LT(shown.height(), 44);
}

TEST_F(TableReuseTest, ReusedCellsArePreparedAndShowTheirNewRow) {
    show(DataSource::rows(100));
    table->selectRowAtIndexPath(IndexPath{0, 0}, false, TableViewScrollPosition::None);
    auto first = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(first->isSelected());
    table->setContentOffset({0, 44 * 2});
    layout();
    // Row 0 left; its cell came back for the row that arrived at the bottom.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 21}), first);
    EXPECT_FALSE(first->isSelected());
    EXPECT_EQ(first->textLabel()->text(), "Row 21");
    // Scrolling back shows row 0 selected again, in whichever cell.
    table->setContentOffset({0, 0});
    layout();
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->isSelected());
}

TEST_F(TableReuseTest, DequeueingAnUnregisteredIdentifierIsAProgrammingError) {
    show(DataSource::rows(3));
    try {
        table->dequeueReusableCellWithIdentifier("Missing", IndexPath{0, 0});
        FAIL() << "no assertion";
    } catch (const base::AssertionFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("\"Missing\""), std::string::npos)
            << failure.what();
    }
    // The old form answers nothing instead.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Missing"), nullptr);
    EXPECT_NE(table->dequeueReusableCellWithIdentifier("cell"), nullptr);
}

TEST_F(TableReuseTest, TheDumpListsCellsWithTheirIndexPaths) {
    auto data = DataSource::rows(3);
    data.sections.push_back({"Other"});
    data.headerTitles = {std::string("First"), std::string("Second")};
    show(std::move(data));
    nlohmann::json node = host::dumpView(*table);
    std::vector<std::pair<std::vector<int64_t>, std::string>> cells;
    for (const auto& child : node["children"]) {
        if (child["class"] != "CountedCell")
            continue;
        ASSERT_TRUE(child.contains("indexPath")) << child.dump();
        std::string text;
        for (const auto& sub : child["children"]) {
            for (const auto& label : sub["children"]) {
                if (label.contains("text"))
                    text = label["text"];
            }
        }
        cells.push_back({child["indexPath"].get<std::vector<int64_t>>(), text});
    }
    std::vector<std::pair<std::vector<int64_t>, std::string>> expected = {
        {{0, 0}, "Row 0"}, {{0, 1}, "Row 1"}, {{0, 2}, "Row 2"}, {{1, 0}, "Other"}};
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cells, expected);
    // The dump's frames are the rows' rects on screen (below the first header).
    for (const auto& child : node["children"]) {
        if (child.value("indexPath", std::vector<int64_t>{}) == std::vector<int64_t>{0, 1}) {
            EXPECT_EQ(child["frame"], nlohmann::json({0, 28 + 44, 390, 44}));
        }
    }
}

}  // namespace
