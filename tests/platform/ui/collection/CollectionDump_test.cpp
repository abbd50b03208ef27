/*
 * Checks that a dump of the window's view tree gives each visible cell the index path the
 * collection view reports for it, and that converting a cell's bounds out of its view allows for
 * the scroll offset.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <utility>

#include "collection/CollectionTestSupport.h"
#include "ui/host/ViewTreeDump.h"

using namespace ui;

namespace {

class DumpTest : public collection_test::CollectionFixture {};

// Walks the tree depth first. Cells are counted apart from the set of paths, so a cell without a
// path, or two cells sharing one, makes the two totals differ.
void collect(const nlohmann::json& node, std::set<std::pair<int64_t, int64_t>>& paths, int& cells) {
    if (node["class"] == "TestCell") {
        ++cells;
        if (node.contains("indexPath"))
            paths.insert(
                {node["indexPath"][0].get<int64_t>(), node["indexPath"][1].get<int64_t>()});
    }
    for (const auto& child : node["children"])
        collect(child, paths, cells);
}

}  // namespace

TEST_F(DumpTest, CellsCarryTheirIndexPaths) {
    *data = collection_test::DataSource({5, 30});
    data->withSupplementaries = true;
    layout->setHeaderReferenceSize({0, 40});
    view->reloadData();
    // Section 0 is a 40 point header and two rows, 250 points in all. At 230 its first row is gone
    // and its second still shows.
    view->setContentOffset({0, 230});
    layoutNow();
    std::set<std::pair<int64_t, int64_t>> paths;
    int cells = 0;
    auto tree = host::dumpView(*window);
    collect(tree, paths, cells);
    std::set<std::pair<int64_t, int64_t>> expected;
    for (const auto& p : view->indexPathsForVisibleItems())
        expected.insert({p.section, p.item()});
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(cells, static_cast<int>(expected.size()));
    EXPECT_TRUE(paths.count({1, 0}));
    EXPECT_FALSE(paths.count({0, 0}));
    // The frame is on the screen: the view starts 100 points down.
    auto c = cell(1, 0);
    gfx::Rect onScreen = c->convertRectToView(c->bounds(), nullptr);
    EXPECT_EQ(onScreen.y(), 100 + 40 + 210 + 40 - 230);
    // Headers are not cells.
    std::string json = tree.dump();
    EXPECT_NE(json.find("TestHeader"), std::string::npos);
}
