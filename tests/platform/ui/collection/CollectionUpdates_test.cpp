/*
 * Checks how a CollectionView applies inserts, deletes, moves and reloads: the counts it verifies,
 * the animations it runs, and how cells and selection follow their items. The batch tests change
 * the data source first and then tell the view, which compares the counts it held with those the
 * source gives now. GrowingLayout supplies recognisable start and end attributes and logs the
 * update items it is handed, and UpdatesTest installs it and compares visible cells with the data.
 * Presentation values show the state in flight, and running the clock on gives the final one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/Assert.h"
#include "collection/CollectionTestSupport.h"
#include "ui/lists/CollectionViewFlowLayout.h"

using namespace ui;
using collection_test::expectRect;

namespace {

// Inserted items grow from half size; deleted ones slide 200 points right.
class GrowingLayout : public CollectionViewFlowLayout {
  public:
    CollectionViewLayoutAttributesPtr initialLayoutAttributesForAppearingItemAtIndexPath(
        const IndexPath& indexPath) override {
        auto a =
            CollectionViewFlowLayout::initialLayoutAttributesForAppearingItemAtIndexPath(indexPath);
        // Alpha 0 marks the attributes that fade in, so this test picks out the inserted items.
        // Attributes with another alpha pass through unscaled, which lets a shifted cell travel at
        // full size, and a null result is handed on.
        if (a && a->alpha() == 0)
            a->setTransform(gfx::AffineTransform::scale(0.5, 0.5));
        ++appearingAsked;
        return a;
    }
    CollectionViewLayoutAttributesPtr finalLayoutAttributesForDisappearingItemAtIndexPath(
        const IndexPath& indexPath) override {
        auto a = CollectionViewFlowLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(
            indexPath);
        // The shift is relative to where the base class puts the item: a deleted [0, 1], centred
        // at x = 195, ends at 395.
        if (a && a->alpha() == 0)
            a->setCenter({a->center().x + 200, a->center().y});
        return a;
    }
    void prepareForCollectionViewUpdates(
        const std::vector<CollectionViewUpdateItem>& items) override {
        CollectionViewFlowLayout::prepareForCollectionViewUpdates(items);
        for (const auto& item : items) {
            // An entry reads action, path before, path after, with a dash for a side that does not
            // exist. Whatever is not an insert, delete or move is logged as a reload.
            std::string entry = item.updateAction == CollectionUpdateAction::Insert   ? "insert "
                                : item.updateAction == CollectionUpdateAction::Delete ? "delete "
                                : item.updateAction == CollectionUpdateAction::Move   ? "move "
                                                                                      : "reload ";
            entry += item.indexPathBeforeUpdate ? item.indexPathBeforeUpdate->description() : "-";
            entry += " ";
            entry += item.indexPathAfterUpdate ? item.indexPathAfterUpdate->description() : "-";
            updates.push_back(entry);
        }
    }
    // Not cleared between batches, so a test that compares the whole list has to do so after its
    // first batch.
    std::vector<std::string> updates;
    int appearingAsked = 0;
};

class UpdatesTest : public collection_test::CollectionFixture {
  protected:
    // Members are initialised before this body runs, so growing is usable here although it is
    // declared further down. The closing layout pass matters: before a first layout the view
    // answers updates with a plain reload, and no animation could be observed.
    UpdatesTest() {
        growing->setItemSize({100, 100});
        view->setCollectionViewLayout(growing);
        layoutNow();
    }
    // Meant for a view at rest: during an animation a deleted cell is still a subview although no
    // index path leads to it.
    void expectCellsMatchData() {
        for (const auto& path : view->indexPathsForVisibleItems()) {
            auto c = cell(path.section, path.item());
            ASSERT_TRUE(c);
            EXPECT_EQ(c->item, data->items[path.section][path.item()]) << path.description();
        }
        // The visible cells are exactly those the layout places in view.
        size_t expected = 0;
        // The layout may return other categories too, so the comparison adds 1 for a cell and 0
        // otherwise. The totals catch missing or left-over cells, which the loop above cannot
        // notice.
        for (const auto& a : growing->layoutAttributesForElementsInRect(view->bounds()))
            expected += a->representedElementCategory() == CollectionElementCategory::Cell;
        EXPECT_EQ(view->indexPathsForVisibleItems().size(), expected);
        EXPECT_EQ(static_cast<size_t>(liveCells()), expected);
    }
    // Turns a failed assertion into its text. Other exception types are not caught and fail the
    // test, and the fallback text holds none of the expected phrases, so a missing assertion shows
    // up as a failed search.
    std::string faultOf(const std::function<void()>& update) {
        try {
            update();
        } catch (const base::AssertionFailure& failure) {
            return failure.what();
        }
        return "(no assertion)";
    }

    std::shared_ptr<GrowingLayout> growing = base::make<GrowingLayout>();
};

}  // namespace

TEST_F(UpdatesTest, CountsThatDoNotAddUpAssertNamingTheSectionAndBothCounts) {
    // One faulty update. A null change leaves the data source alone, so the mistake lies in the
    // view's call, and the message must contain all the phrases in mentions.
    struct Case {
        std::string name;
        std::function<void(collection_test::DataSource&)> change;
        std::function<void(CollectionView&)> update;
        std::vector<std::string> mentions;
    };
    // In the first four cases the counts do not add up. The last four name an unusable index path,
    // and where they change the data they do so to make the totals agree, which leaves the path as
    // the sole fault.
    const std::vector<Case> cases = {
        {"a delete the data source did not make",
         nullptr,
         [](CollectionView& v) {
             v.deleteItemsAtIndexPaths({{0, 3}});
         },
         {"invalid number of items in section 0", "after the update (20)", "before the update (20)",
          "0 inserted, 1 deleted"}},
        {"an insert nobody told the view about",
         [](collection_test::DataSource& d) { d.items[0].push_back("new"); },
         [](CollectionView& v) { v.performBatchUpdates(nullptr); },
         {"invalid number of items in section 0", "after the update (21)",
          "before the update (20)"}},
        {"a move into a section the data did not follow",
         [](collection_test::DataSource& d) { d.items.push_back({"1.0"}); },
         [](CollectionView& v) {
             // A move within a section counts once in and once out and so cancels: 20 + 1 - 1 - 1
             // deleted gives 19, while the source still has 20. The new section matches its data,
             // so section 0 is the one reported.
             v.performBatchUpdates([&] {
                 v.insertSections({1});
                 v.moveItemAtIndexPath({0, 0}, {0, 19});
                 v.deleteItemsAtIndexPaths({{0, 5}});
             });
         },
         {"section 0", "after the update (20)", "before the update (20)", "1 moved in",
          "1 moved out", "1 deleted"}},
        {"a section deleted only in the view",
         nullptr,
         [](CollectionView& v) { v.deleteSections({0}); },
         {"invalid number of sections", "after the update (1)", "before the update (1)",
          "0 inserted, 1 deleted"}},
        {"a delete beyond the items",
         [](collection_test::DataSource& d) { d.items[0].pop_back(); },
         [](CollectionView& v) {
             v.deleteItemsAtIndexPaths({{0, 25}});
         },
         {"attempt to delete item 25 of section 0, which only contains 20 items before the "
          "update"}},
        {"an insert beyond the items after",
         [](collection_test::DataSource& d) { d.items[0].push_back("new"); },
         [](CollectionView& v) {
             // Inserts are checked against the state after the update, hence 21 in the message,
             // where the delete above is held against the 20 items before it.
             v.insertItemsAtIndexPaths({{0, 30}});
         },
         {"attempt to insert item 30 into section 0, but there are only 21 items in section 0 "
          "after the update"}},
        {"a delete in a section that is not there",
         nullptr,
         [](CollectionView& v) {
             v.deleteItemsAtIndexPaths({{2, 0}});
         },
         {"attempt to delete item [2, 0]", "only 1 sections before the update"}},
        {"a move to a place taken by an insert",
         [](collection_test::DataSource& d) { d.items[0].push_back("new"); },
         [](CollectionView& v) {
             // The totals agree, 20 + 1 inserted + 1 moved in - 1 moved out = 21, but two items
             // would end up at [0, 4].
             v.performBatchUpdates([&] {
                 v.insertItemsAtIndexPaths({{0, 4}});
                 v.moveItemAtIndexPath({0, 1}, {0, 4});
             });
         },
         {"attempt to move item [0, 1] to [0, 4]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *data = collection_test::DataSource({20});
        view->reloadData();
        layoutNow();
        if (c.change)
            c.change(*data);
        std::string message = faultOf([&] { c.update(*view); });
        for (const auto& mention : c.mentions)
            EXPECT_NE(message.find(mention), std::string::npos) << message;
        // Nothing changed: the view still shows the counts it had.
        EXPECT_EQ(view->numberOfSections(), 1);
        // This holds even where the source now has 19 or 21 items: the view goes on answering from
        // the counts it had before the failed update.
        EXPECT_EQ(view->numberOfItemsInSection(0), 20);
    }
    // And it recovers with a reload.
    *data = collection_test::DataSource({7});
    view->reloadData();
    layoutNow();
    EXPECT_EQ(liveCells(), 7);
}

TEST_F(UpdatesTest, InsertAndDeleteAnimateFromAndToTheLayoutsAttributes) {
    auto deleted = cell(0, 1);
    auto shifted = cell(0, 4);  // becomes [0, 5]: moves from (145, 110) to (290, 110)
    ASSERT_TRUE(deleted && shifted);
    int completions = 0;
    bool finished = false;
    data->items[0].erase(data->items[0].begin() + 1);
    // With the deleted item gone, "new" goes in at 2, and "first" then pushes it to 3. The old
    // item 4 goes to 3 with the erase, to 4 with "new" and to 5 with "first".
    data->items[0].insert(data->items[0].begin() + 2, "new");
    data->items[0].insert(data->items[0].begin() + 0, "first");
    view->performBatchUpdates(
        [&] {
            view->deleteItemsAtIndexPaths({{0, 1}});
            // Inserts name positions after the update, the delete a position before it. The two
            // paths are passed in descending order, yet the layout must receive them sorted,
            // behind the delete.
            view->insertItemsAtIndexPaths({{0, 3}, {0, 0}});
        },
        [&](bool f) {
            ++completions;
            finished = f;
        });
    EXPECT_EQ(growing->updates,
              (std::vector<std::string>{"delete [0, 1] -", "insert - [0, 0]", "insert - [0, 3]"}));
    auto inserted = cell(0, 3);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->item, "new");
    EXPECT_EQ(cell(0, 5), shifted);

    // Half way: the new cell grows and fades in, the deleted one slides away
    // and fades out, the shifted one is between its places.
    run(CollectionView::UpdateAnimationDuration / 2);
    double a = inserted->presentationAlpha();
    EXPECT_GT(a, 0.2);
    EXPECT_LT(a, 0.8);
    EXPECT_GT(inserted->presentationTransform().a, 0.5);
    EXPECT_LT(inserted->presentationTransform().a, 1);
    EXPECT_EQ(deleted->superview(), view);
    EXPECT_LT(deleted->presentationAlpha(), 0.8);
    EXPECT_GT(deleted->presentationCenter().x, 195 + 20);
    double x = shifted->presentationCenter().x;
    EXPECT_GT(x, 195 + 10);
    // The old and new places are centred at x = 195 and x = 340, and the cell has to be ten points
    // clear of both.
    EXPECT_LT(x, 340 - 10);
    EXPECT_EQ(completions, 0);

    run(CollectionView::UpdateAnimationDuration);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(deleted->superview(), nullptr);
    expectRect(shifted->presentationFrame(), {290, 110, 100, 100});
    EXPECT_EQ(inserted->presentationAlpha(), 1);
    EXPECT_TRUE(inserted->presentationTransform().isIdentity());
    expectCellsMatchData();
}

TEST_F(UpdatesTest, UpdatesCutShortReportNotFinished) {
    std::vector<bool> results;
    data->items[0].erase(data->items[0].begin());
    data->items[0].insert(data->items[0].begin() + 4, "new");
    view->performBatchUpdates(
        [&] {
            view->deleteItemsAtIndexPaths({{0, 0}});
            view->insertItemsAtIndexPaths({{0, 4}});
        },
        [&](bool f) { results.push_back(f); });
    run(0.05);
    view->reloadData();  // the cells go back to the pool mid-flight
    run(1);
    // Exactly one entry: the completion runs once, with false, and the long run before this line
    // gives a late second call time to appear.
    EXPECT_EQ(results, (std::vector<bool>{false}));
    layoutNow();
    expectCellsMatchData();
}

TEST_F(UpdatesTest, MovesSectionsAndReloadsKeepViewsDataAndSelectionTogether) {
    *data = collection_test::DataSource({4, 4, 4});
    view->reloadData();
    layoutNow();
    view->selectItemAtIndexPath(IndexPath{1, 2}, false, CollectionViewScrollPositionNone);
    auto moving = cell(0, 0);
    auto selectedCell = cell(1, 2);

    // Move [0, 0] to the end of section 2, delete section 0's next item,
    // insert a section in front, reload [1, 3].
    auto item = data->items[0][0];
    data->items[0].erase(data->items[0].begin(), data->items[0].begin() + 2);
    data->items[2].push_back(item);
    data->items.insert(data->items.begin(), {"new section"});
    // With the new section in front, the old section 1 is now 2, so this is the item the view is
    // told about as [1, 3].
    data->items[2][3] = "reloaded";
    int requests = data->cellRequests;
    view->performBatchUpdates([&] {
        // Move sources, deletes and reloads use paths before the update, destinations and inserts
        // paths after it. Old section 2 becomes 3, and its four items make the arriving one item
        // 4. The delete still says [0, 1] although item 0 leaves too, because old positions do not
        // shift within a batch.
        view->moveItemAtIndexPath({0, 0}, {3, 4});
        view->deleteItemsAtIndexPaths({{0, 1}});
        view->insertSections({0});
        view->reloadItemsAtIndexPaths({{1, 3}});
    });
    EXPECT_EQ(view->numberOfSections(), 4);
    EXPECT_EQ(view->numberOfItemsInSection(1), 2);
    EXPECT_EQ(view->numberOfItemsInSection(3), 5);
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{2, 2}}));
    // The same cells carry their items to the new places.
    EXPECT_EQ(cell(2, 2), selectedCell);
    EXPECT_TRUE(selectedCell->isSelected());
    EXPECT_EQ(cell(3, 4), moving);
    EXPECT_GT(data->cellRequests, requests);  // the new section and the reloaded item
    run(1);
    expectCellsMatchData();
    EXPECT_EQ(cell(2, 3)->item, "reloaded");
    EXPECT_EQ(cell(0, 0)->item, "new section");

    // Sections move and go as wholes.
    std::swap(data->items[1], data->items[3]);
    // The swap turns sections 0 1 2 3 into 0 3 2 1, and this erase leaves 3 2 1. Section 2 is not
    // named in the batch: it takes the place left over, 1, and carries the selection from [2, 2]
    // to [1, 2].
    data->items.erase(data->items.begin());
    view->performBatchUpdates([&] {
        view->moveSection(1, 2);
        view->moveSection(3, 0);
        view->deleteSections({0});
    });
    run(1);
    EXPECT_EQ(view->numberOfSections(), 3);
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{1, 2}}));
    expectCellsMatchData();

    // A reloaded section gets new cells, whatever its count now.
    auto old = cell(0, 0);
    data->items[0] = {"a", "b"};
    view->reloadSections({0});
    EXPECT_NE(cell(0, 0), old);
    run(1);
    EXPECT_EQ(view->numberOfItemsInSection(0), 2);
    EXPECT_EQ(old->superview(), nullptr);
    expectCellsMatchData();
}

TEST_F(UpdatesTest, AnInvalidationContextMovesTheContentOffset) {
    auto context = growing->makeInvalidationContext();
    context->setContentOffsetAdjustment({0, 30});
    growing->invalidateLayoutWithContext(*context);
    // No layout pass is needed in between: the offset has moved as soon as the invalidation
    // returns.
    EXPECT_EQ(view->contentOffset(), (gfx::Point{0, 30}));
}

TEST_F(UpdatesTest, BeforeTheFirstLayoutUpdatesJustReload) {
    auto fresh = base::make<CollectionView>(gfx::Rect{0, 100, 390, 600},
                                            base::make<CollectionViewFlowLayout>());
    fresh->registerCellClass<collection_test::TestCell>("Cell");
    auto source = std::make_shared<collection_test::DataSource>(std::vector<int>{3});
    fresh->setDataSource(source);
    source->items[0].push_back("added");
    bool done = false;
    // With nothing laid out yet, this is not checked against older counts. The first layout reads
    // four items from the source, and the insert is not added on top to make five.
    fresh->insertItemsAtIndexPaths({{0, 3}});
    fresh->performBatchUpdates(nullptr, [&](bool finished) { done = finished; });
    window->addSubview(fresh);
    layoutNow();
    run(0.1);
    EXPECT_TRUE(done);
    EXPECT_EQ(fresh->numberOfItemsInSection(0), 4);
    EXPECT_EQ(fresh->visibleCells().size(), 4u);
}

TEST_F(UpdatesTest, ItemsMoveInteractivelyAndTheDataSourceHearsOfIt) {
    data->movable = true;
    EXPECT_TRUE(view->beginInteractiveMovementForItemAtIndexPath({0, 0}));
    auto moving = cell(0, 0);
    // Over item 4 (centre 195, 160): the others make room.
    view->updateInteractiveMovementTargetPosition({190, 150});
    // The view already reports the cell as item 4 while the source is unchanged, so view and data
    // disagree until the movement ends.
    EXPECT_EQ(cell(0, 4), moving);
    expectRect(moving->frame(), {140, 100, 100, 100});  // follows the finger
    auto before = cell(0, 1);
    EXPECT_EQ(before->item, "0.2");
    EXPECT_TRUE(data->moves.empty());
    run(1);
    view->endInteractiveMovement();
    EXPECT_EQ(data->moves.size(), 1u);
    EXPECT_EQ(data->moves[0], std::make_pair(IndexPath{0, 0}, IndexPath{0, 4}));
    run(1);
    expectRect(moving->frame(), {145, 110, 100, 100});
    expectCellsMatchData();

    // Cancelled: back where it was, and the data source hears nothing.
    EXPECT_TRUE(view->beginInteractiveMovementForItemAtIndexPath({0, 2}));
    // This is the centre of [0, 9], in the fourth row: 3 * 110 + 50 = 380. Since the data stays
    // untouched, matching cells afterwards prove that the old order is back.
    view->updateInteractiveMovementTargetPosition({50, 380});
    view->cancelInteractiveMovement();
    run(1);
    EXPECT_EQ(data->moves.size(), 1u);
    expectCellsMatchData();
    data->movable = false;
    EXPECT_FALSE(view->beginInteractiveMovementForItemAtIndexPath({0, 2}));
}
