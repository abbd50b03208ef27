/*
 * Checks that a flow layout with an estimated item size takes its real sizes from the cells'
 * constraints. Each test registers its own cell class under "Cell", replacing the fixture's, and
 * sets a configure function that gives the cell its height or text. A reload and a layout pass
 * then measure the items that come into view, and the tests compare cell frames with the layout's
 * attributes. Items out of view stay at the estimate until scrolling brings them in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collection/CollectionTestSupport.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/text/Label.h"

using namespace ui;
using collection_test::expectRect;

namespace {

// A box of the height its item asks for, pinned to the content view's edges.
class BoxCell : public collection_test::TestCell {
  public:
    void didCreate() override {
        TestCell::didCreate();
        box = base::make<View>();
        // Otherwise the box's own frame would be turned into constraints that compete with those
        // below.
        box->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView()->addSubview(box);
        auto c = contentView();
        // A starting value; the data source's configure function sets the real height when the
        // cell is handed out.
        height = box->heightAnchor()->constraintEqualToConstant(10);
        LayoutConstraint::activateConstraints({
            box->leadingAnchor()->constraintEqualToAnchor(c->leadingAnchor()),
            box->trailingAnchor()->constraintEqualToAnchor(c->trailingAnchor()),
            box->topAnchor()->constraintEqualToAnchor(c->topAnchor()),
            box->bottomAnchor()->constraintEqualToAnchor(c->bottomAnchor()),
            box->widthAnchor()->constraintEqualToConstant(100),
            height,
        });
    }
    std::shared_ptr<View> box;
    std::shared_ptr<LayoutConstraint> height;
};

// A wrapping label 164 points wide with 8 points around it.
class LabelCell : public collection_test::TestCell {
  public:
    void didCreate() override {
        TestCell::didCreate();
        label = base::make<Label>();
        label->setNumberOfLines(0);
        // The label wraps at the same width its constraint gives it, so the height it asks for is
        // that of the wrapped text.
        label->setPreferredMaxLayoutWidth(164);
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView()->addSubview(label);
        auto c = contentView();
        // Trailing and bottom are written from the content view to the label, so a positive 8
        // insets all four sides. The cell comes out 8 + 164 + 8 = 180 wide.
        LayoutConstraint::activateConstraints({
            label->leadingAnchor()->constraintEqualToAnchor(c->leadingAnchor(), 8),
            c->trailingAnchor()->constraintEqualToAnchor(label->trailingAnchor(), 8),
            label->topAnchor()->constraintEqualToAnchor(c->topAnchor(), 8),
            c->bottomAnchor()->constraintEqualToAnchor(label->bottomAnchor(), 8),
            label->widthAnchor()->constraintEqualToConstant(164),
        });
    }
    std::shared_ptr<Label> label;
};

class SelfSizingTest : public collection_test::CollectionFixture {
  protected:
    // A height of 45 is never one that BoxCell is given in these tests, so it marks an item not
    // yet measured.
    SelfSizingTest() { layout->setEstimatedItemSize({100, 45}); }
};

}  // namespace

TEST_F(SelfSizingTest, EstimatedItemsTakeTheSizeTheirCellsPrefer) {
    view->registerCellClass<BoxCell>("Cell");
    *data = collection_test::DataSource({60});
    // Set after the data source is assigned, as the assignment replaces all its fields, configure
    // included. The cast below relies on BoxCell being registered under "Cell".
    data->configure = [](collection_test::TestCell& cell, const IndexPath& p) {
        static_cast<BoxCell&>(cell).height->setConstant(30 + 10 * static_cast<double>(p.item()));
    };
    view->reloadData();
    layoutNow();
    // Lines as tall as their tallest item, the others centred in them.
    expectRect(frameOf(0, 0), {0, 10, 100, 30});
    // The first line holds heights 30, 40 and 50, so it is 50 tall and item 0 sits (50 - 30) / 2 =
    // 10 down. The next line starts at 50 + 10 = 60 and is 80 tall, which puts the third at 150.
    expectRect(frameOf(0, 2), {290, 0, 100, 50});
    expectRect(frameOf(0, 3), {0, 70, 100, 60});
    expectRect(frameOf(0, 5), {290, 60, 100, 80});
    expectRect(frameOf(0, 8), {290, 150, 100, 110});
    // Items not yet shown keep the estimate.
    EXPECT_EQ(view->layoutAttributesForItemAtIndexPath({0, 59})->size(), (gfx::Size{100, 45}));
    // Scrolled to the first item still at the estimate, it is measured.
    int64_t first = 0;
    // Measured heights are multiples of 10, so 45 can only be the estimate. The search ends at
    // item 59 at the latest, which was just seen at 45.
    while (view->layoutAttributesForItemAtIndexPath({0, first})->size().height != 45)
        ++first;
    double before = view->contentSize().height;
    view->setContentOffset({0, view->layoutAttributesForItemAtIndexPath({0, first})->frame().y()});
    layoutNow();
    // The first nine items are measured already, and any later one is at least 30 + 90 = 120 tall,
    // so measuring it makes the content grow.
    EXPECT_GT(view->contentSize().height, before);
    for (const auto& path : view->indexPathsForVisibleItems()) {
        EXPECT_EQ(view->layoutAttributesForItemAtIndexPath(path)->size().height,
                  30 + 10 * path.item())
            << path.description();
    }
    // A measured item keeps its size through updates that move it.
    data->items[0].insert(data->items[0].begin(), "first");
    // The data already holds the new item, so the count the view reads next agrees with the
    // insertion.
    view->insertItemsAtIndexPaths({{0, 0}});
    run(1);
    // This was item 5, measured at 30 + 50 = 80. Had it been measured anew at its new index, it
    // would be 90.
    EXPECT_EQ(view->layoutAttributesForItemAtIndexPath({0, 6})->size().height, 80);
}

TEST_F(SelfSizingTest, ATwoLineLabelMakesATallerCell) {
    view->registerCellClass<LabelCell>("Cell");
    *data = collection_test::DataSource({2});
    data->configure = [](collection_test::TestCell& cell, const IndexPath& p) {
        static_cast<LabelCell&>(cell).label->setText(
            p.item() == 0 ? "One line" : "Two lines of text that wrap once they pass the width");
    };
    view->reloadData();
    layoutNow();
    gfx::Rect one = view->layoutAttributesForItemAtIndexPath({0, 0})->frame();
    gfx::Rect two = view->layoutAttributesForItemAtIndexPath({0, 1})->frame();
    EXPECT_EQ(one.width(), 180);
    EXPECT_EQ(two.width(), 180);
    // More than the two 8-point margins alone, so the text itself was measured.
    EXPECT_GT(one.height(), 16);
    EXPECT_GT(two.height(), one.height() * 1.5);
    expectRect(frameOf(0, 1), two);
}

TEST_F(SelfSizingTest, ScrollingUpIntoEstimatedItemsKeepsWhatShowsInPlace) {
    view->registerCellClass<BoxCell>("Cell");
    *data = collection_test::DataSource({150});
    data->configure = [](collection_test::TestCell& cell, const IndexPath& p) {
        // Heights cycle through 60, 70, 80, 90 and 100, all above the estimate, so each line
        // measured above the visible ones pushes them down unless the offset makes up for it.
        static_cast<BoxCell&>(cell).height->setConstant(60 +
                                                        10 * static_cast<double>(p.item() % 5));
    };
    view->reloadData();
    layoutNow();
    view->scrollToItemAtIndexPath({0, 120}, CollectionViewScrollPositionTop, false);
    layoutNow();
    // Up in small steps: the items above are measured as they come in, and
    // the items already showing do not jump.
    for (int step = 0; step < 40; ++step) {
        auto visible = view->indexPathsForVisibleItems();
        // An item from the middle of the visible ones is still in view after a step of 20 points.
        auto reference = visible[visible.size() / 2];
        double before = frameOf(0, reference.item()).y() - view->contentOffset().y;
        // Starts from the offset the last layout left, which may hold a correction for newly
        // measured lines, and not from a running total.
        view->setContentOffset({0, view->contentOffset().y - 20});
        layoutNow();
        // Without a cell, frameOf() would give the null rect and the comparison would mean
        // nothing.
        ASSERT_TRUE(cell(0, reference.item()));
        double after = frameOf(0, reference.item()).y() - view->contentOffset().y;
        // Scrolling up by 20 moves content down the screen by 20; a difference beyond that is a
        // jump.
        EXPECT_NEAR(after, before + 20, 1e-6) << "step " << step;
    }
}
