/*
 * Checks that the collection view keeps cells and supplementary views only for what is on screen
 * and recycles the rest. The tests scroll by setting the offset or by a finger drag, and run a
 * layout pass after each step, since that is when views are handed out and taken back. They
 * compare the live cells with what the layout says is visible, and use the construction counter of
 * the test cell to tell reuse from new views. The last tests cover unregistered identifiers and
 * index paths out of range.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/Assert.h"
#include "collection/CollectionTestSupport.h"
#include "scroll/ScrollTestSupport.h"
#include "support/Finger.h"

using namespace ui;
using collection_test::TestCell;

namespace {

class ReuseTest : public collection_test::CollectionFixture {
  protected:
    // Items whose frames meet the visible bounds.
    int visibleCount() {
        // Asks the layout, not the view, so the result is an independent figure to hold the live
        // cells against. Headers and footers in the bounds are not counted.
        int n = 0;
        for (const auto& a : layout->layoutAttributesForElementsInRect(view->bounds()))
            n += a->representedElementCategory() == CollectionElementCategory::Cell;
        return n;
    }
    // Every visible cell shows the item of its index path.
    void expectCellsMatchData() {
        std::set<const View*> seen;
        for (const auto& path : view->indexPathsForVisibleItems()) {
            auto c = cell(path.section, path.item());
            ASSERT_TRUE(c);
            EXPECT_TRUE(seen.insert(c.get()).second) << "one cell for two items";
            EXPECT_EQ(c->item, data->items[path.section][path.item()]) << path.description();
            EXPECT_EQ(c->superview(), view);
        }
    }
};

}  // namespace

TEST_F(ReuseTest, OnlyVisibleItemsHaveCellsWhileScrolling) {
    *data = collection_test::DataSource({3000});
    view->reloadData();
    // The counter is static and carries over between tests, so it is cleared before the first
    // cells are made.
    TestCell::made = 0;
    layoutNow();
    int mostVisible = 0;
    double bottom = view->contentSize().height - view->bounds().height();
    ASSERT_GT(bottom, 100000);
    // Frame by frame (16 ms at about 1500 points a second), top to bottom.
    for (double y = 0; y <= bottom; y += 24) {
        view->setContentOffset({0, y});
        layoutNow();
        int visible = visibleCount();
        mostVisible = std::max(mostVisible, visible);
        ASSERT_EQ(liveCells(), visible) << "at " << y;
    }
    expectCellsMatchData();
    // Cells that scroll away come back for the items that scroll in.
    EXPECT_LE(TestCell::made, mostVisible + 3);
    EXPECT_EQ(delegate->displayed - delegate->endedDisplaying, liveCells());
    EXPECT_GT(data->cellRequests, 2000);
}

TEST_F(ReuseTest, ADragAndItsDecelerationReuseCells) {
    *data = collection_test::DataSource({600});
    view->reloadData();
    layoutNow();
    // Cleared after the first layout pass, so only cells beyond the opening 18 count. Three more
    // allow for the one extra row that can show in mid scroll.
    TestCell::made = 0;
    testing_support::Finger finger(*window, clock.clock(), {200, 600});
    finger.moveBy(0, -400, 10, 0.01);
    finger.lift();
    int frames = 0;
    // Time moves only when the clock is advanced here, and the frame limit ends the loop if the
    // deceleration never does.
    while (view->isDecelerating() && frames++ < 1000) {
        clock->advance(1.0 / 60);
        layoutNow();
        ASSERT_EQ(liveCells(), visibleCount());
    }
    // The finger moves just 400 points, so passing 1000 proves that the deceleration did the rest.
    EXPECT_GT(view->contentOffset().y, 1000);
    EXPECT_LE(TestCell::made, 3);
    expectCellsMatchData();
}

TEST_F(ReuseTest, ReusedCellsArePreparedAndConfiguredAgain) {
    *data = collection_test::DataSource({100});
    view->reloadData();
    layoutNow();
    // Holding on to the cell lets the test look at the same object after it has been given to
    // another item.
    auto first = cell(0, 0);
    ASSERT_TRUE(first);
    view->selectItemAtIndexPath(IndexPath{0, 0}, false, CollectionViewScrollPositionNone);
    EXPECT_TRUE(first->isSelected());
    view->setContentOffset({0, 1200});
    layoutNow();
    EXPECT_FALSE(cell(0, 0));
    // It came back at once for an item that scrolled in, without the selection.
    EXPECT_GE(first->reuses, 1);
    EXPECT_TRUE(first->superview() == view);
    EXPECT_NE(first->item, "0.0");
    EXPECT_FALSE(first->isSelected());
    expectCellsMatchData();
    view->setContentOffset({0, 0});
    layoutNow();
    ASSERT_TRUE(cell(0, 0));
    // The selection belongs to the index path, not to the cell, so whichever cell now shows item 0
    // is selected again.
    EXPECT_TRUE(cell(0, 0)->isSelected());
    EXPECT_FALSE(cell(0, 1)->isSelected());
}

TEST_F(ReuseTest, SupplementaryViewsAreReusedByKind) {
    *data = collection_test::DataSource(std::vector<int>(40, 3));
    data->withSupplementaries = true;
    layout->setHeaderReferenceSize({0, 30});
    layout->setFooterReferenceSize({0, 20});
    view->reloadData();
    layoutNow();
    auto header = view->supplementaryViewForElementKind(CollectionElementKindSectionHeader, {0, 0});
    ASSERT_TRUE(header);
    EXPECT_EQ(static_cast<collection_test::TestHeader&>(*header).title,
              CollectionElementKindSectionHeader + " 0");
    // Collects the distinct header views met on the way; without reuse there would be one for each
    // section passed.
    std::set<const View*> headers;
    for (double y = 0; y < 4000; y += 50) {
        view->setContentOffset({0, y});
        layoutNow();
        for (const auto& v :
             view->visibleSupplementaryViewsOfKind(CollectionElementKindSectionHeader))
            headers.insert(v.get());
    }
    // A section is 30 + 100 + 20 tall: about five headers show at a time.
    EXPECT_LE(headers.size(), 7u);
    // Headers and footers share one view class, so a footer with a header's title would show that
    // the kinds had been mixed.
    for (const auto& path : view->indexPathsForVisibleSupplementaryElementsOfKind(
             CollectionElementKindSectionFooter)) {
        auto footer =
            view->supplementaryViewForElementKind(CollectionElementKindSectionFooter, path);
        EXPECT_EQ(static_cast<collection_test::TestHeader&>(*footer).title,
                  CollectionElementKindSectionFooter + " " + std::to_string(path.section));
    }
}

TEST_F(ReuseTest, DequeuingAnUnregisteredIdentifierNamesIt) {
    data->identifier = "Unheard-of";
    // Cells are dequeued during layout, so that is where the assertion is raised. It is caught by
    // hand because the message has to be read.
    try {
        layoutNow();
        FAIL() << "no assertion";
    } catch (const base::AssertionFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("\"Unheard-of\""), std::string::npos)
            << failure.what();
    }
    EXPECT_THROW(view->dequeueReusableSupplementaryViewOfKind("Badge", "Cell", {0, 0}),
                 base::AssertionFailure);
    // Registering it mends things.
    view->registerCellClass<TestCell>("Unheard-of");
    // Requests a fresh pass, as the last one was cut short by the assertion.
    view->setNeedsLayout();
    layoutNow();
    // Rows start every 110 points, so the sixth, at 550, is the last to show: six rows of three.
    EXPECT_EQ(liveCells(), 18);
}

TEST_F(ReuseTest, OutOfRangeQueriesAssert) {
    layoutNow();
    // Item 19 is the last in the section, so 20 is the first index out of range.
    EXPECT_THROW(view->layoutAttributesForItemAtIndexPath({0, 20}), base::AssertionFailure);
    EXPECT_THROW(view->scrollToItemAtIndexPath({1, 0}, CollectionViewScrollPositionTop, false),
                 base::AssertionFailure);
    EXPECT_THROW(view->selectItemAtIndexPath(IndexPath{0, -1}, false, 0), base::AssertionFailure);
    EXPECT_THROW(view->numberOfItemsInSection(3), base::AssertionFailure);
    // A cell that is not there is just absent.
    EXPECT_EQ(view->cellForItemAtIndexPath({0, 19}), nullptr);
    // Asking for a cell is more lenient than the calls above: even a section that does not exist
    // gives null.
    EXPECT_EQ(view->cellForItemAtIndexPath({5, 0}), nullptr);
}
