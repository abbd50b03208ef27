// The sideways strip's layout comes to rest with a tile's leading edge at the
// section inset: the nearest one, or the next in a flick's direction, never
// past the end of the content.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Make.h"
#include "healthui/PVHorizontalFlowLayout.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewCell.h"
#include "ui/lists/CollectionViewLayoutAttributes.h"

namespace {

// Twenty tiles, far more than the 390-wide view can show, so there is room to scroll past several
// edges. The reuse identifier has to match the one registered on the view.
struct Tiles : ui::CollectionViewDataSource {
    int64_t numberOfItemsInSection(ui::CollectionView&, int64_t) override { return 20; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& view,
        const ui::IndexPath& indexPath) override {
        return view.dequeueReusableCellWithReuseIdentifier("tile", indexPath);
    }
};

TEST(PVHorizontalFlowLayout, SnapsToTheLeadingEdgeOfATile) {
    auto layout = base::make<healthui::PVHorizontalFlowLayout>();
    EXPECT_EQ(layout->scrollDirection(), ui::CollectionViewScrollDirection::Horizontal);
    layout->setItemSize({60, 110});
    layout->setMinimumLineSpacing(10);
    layout->setSectionInset({0, 16, 0, 16});
    auto view = base::make<ui::CollectionView>(gfx::Rect{0, 0, 390, 110}, layout);
    auto tiles = std::make_shared<Tiles>();
    view->setDataSource(tiles);
    view->registerCellClass<ui::CollectionViewCell>("tile");
    // The data source and cell class have to be set first, as the frames read below depend on the
    // item count.
    view->layoutIfNeeded();
    // Scroll offset that brings a tile to the inset: its x in the content minus the 16 of left
    // inset. Tile 1 starts at 16 + 60 + 10 = 86, so its offset is 70.
    auto edge = [&](int64_t item) {
        return layout->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(item, 0))
                   ->frame()
                   .x() -
               16;
    };
    ASSERT_EQ(edge(0), 0);
    ASSERT_EQ(edge(1), 70);
    const double last = layout->collectionViewContentSize().width - 390;
    // Edges lie 70 apart, so 105 divides tile 1 from tile 2: 100 falls back to 70 and 110 goes on
    // to 140. Velocity overrides nearness: 75 is closest to 70, but a forward flick gives 140.
    struct Case {
        const char* name;
        double proposed, velocity, expected;
    } cases[] = {
        {"at rest on a tile", 70, 0, 70},
        {"nearer the earlier tile", 100, 0, 70},
        {"nearer the later tile", 110, 0, 140},
        {"a flick on goes to the next tile", 75, 1, 140},
        {"a flick back goes to the tile before", 135, -1, 70},
        {"before the start", -30, 0, 0},
        {"past the end", last + 200, 0, last},
    };
    for (const auto& c : cases) {
        auto target =
            layout->targetContentOffsetForProposedContentOffset({c.proposed, 0}, {c.velocity, 0});
        EXPECT_DOUBLE_EQ(target.x, c.expected) << c.name;
        EXPECT_EQ(target.y, 0) << c.name;
    }
}

}  // namespace
