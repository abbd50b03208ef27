/*
 * Checks the grid of category tiles that sits inside one table cell, and the baseline of the title
 * cell. Grid sizes are static functions that follow the current main screen, so each grid test
 * first installs a screen of known size and text size and puts the old one back at the end. The
 * fixture then shows a grid in a window, collects its tiles from the collection view and sends
 * touches through the window. A tap travels from tile to grid to the recording delegate, with
 * delayed work released by a hand-driven clock.
 */
#include "ViewControllers/HealthData/VLHealthDataTopLevelCategoryTableViewCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "ViewControllers/HealthData/VLHealthDataCategoryTitleTableViewCell.h"
#include "ViewControllers/HealthData/VLHealthDataTopLevelCategoryCollectionViewCell.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "healthui/PVDisplayCatalogue.h"
#include "healthui/PVUIFonts.h"
#include "support/Finger.h"
#include "ui/lists/CollectionView.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

using Grid = VLHealthDataTopLevelCategoryTableViewCell;
using Tile = VLHealthDataTopLevelCategoryCollectionViewCell;

// Keeps one entry per call, so a tap reported twice shows up as two entries and not as the same
// final value.
struct Recorder : VLHealthDataTopLevelCategoryTableViewCellDelegate {
    std::vector<int64_t> shown;
    void topLevelCategoryCell(Grid&, const healthui::PVDisplayCategoryPtr& category) override {
        shown.push_back(category->categoryID());
    }
};

// The main screen of a device (and a content size), put back afterwards.
class ScopedMainScreen {
  public:
    // Remembers the current screen before replacing it. Anything that takes its size from the main
    // screen has to be made or asked after this point.
    explicit ScopedMainScreen(gfx::Size size,
                              double scale,
                              gfx::ContentSizeCategory category = gfx::ContentSizeCategory::Large)
        : previous_(ui::Screen::main()) {
        screen_ = std::make_shared<ui::Screen>(ui::Screen::customDevice(size, scale));
        // The text size is set before the screen becomes the main one, so nobody can read it with
        // the wrong size.
        screen_->setSystemTraits(ui::TraitCollection::withPreferredContentSizeCategory(category));
        ui::Screen::setMain(screen_);
    }
    // Runs also when an ASSERT leaves the test early. Nested or successive scopes each restore the
    // screen they found.
    ~ScopedMainScreen() { ui::Screen::setMain(previous_); }
    const std::shared_ptr<ui::Screen>& screen() const { return screen_; }

  private:
    std::shared_ptr<ui::Screen> previous_;
    std::shared_ptr<ui::Screen> screen_;
};

// The first count categories in catalogue order, or all of them if the catalogue has fewer.
std::vector<healthui::PVDisplayCategoryPtr> categories(size_t count) {
    std::vector<healthui::PVDisplayCategoryPtr> list;
    for (const auto& c : healthui::PVDisplayCatalogue::shared().categories) {
        if (list.size() < count)
            list.push_back(c);
    }
    return list;
}

TEST(VLHealthDataTopLevelCategoryTableViewCell, SizesFollowTheScreenAndTheTextSize) {
    {
        ScopedMainScreen main({375, 667}, 2);
        // 24 points of the 375 are left free. The rest is split between two tiles without a gap,
        // 351 / 2 = 175.5.
        EXPECT_EQ(Grid::collectionViewWidth(), 351);
        EXPECT_EQ(Grid::contentItemWidth(), 175.5);
        EXPECT_EQ(Grid::contentItemHeight(), 165);
        // Five tiles at two a row need three rows, with 8 points between rows and 12 added once:
        // 495 + 16 + 12 = 523. A half-filled last row counts in full.
        EXPECT_EQ(Grid::contentHeightWithCount(5), 3 * 165 + 16 + 12) << "three rows";
        EXPECT_EQ(Grid::contentHeightWithCount(4), 2 * 165 + 8 + 12);
        EXPECT_EQ(Grid::contentHeightWithCount(1), 165 + 12);
    }
    {
        // At an accessibility text size the grid falls back to one column, so a tile takes the
        // full 351 points and three tiles make three rows with two gaps.
        ScopedMainScreen main({375, 667}, 2, gfx::ContentSizeCategory::AccessibilityMedium);
        EXPECT_EQ(Grid::collectionViewItemsPerRow(), 1);
        EXPECT_EQ(Grid::contentItemWidth(), 351);
        EXPECT_EQ(Grid::contentHeightWithCount(3), 3 * Grid::contentItemHeight() + 16 + 12)
            << "one tile a row";
    }
}

// The members depend on their order: the clock and the main screen must be in place before the
// window is made, and they outlive it when the fixture is torn down.
class GridTest : public ::testing::Test {
  protected:
    base::ScopedManualClock clock;
    ScopedMainScreen main{{390, 844}, 3};
    std::shared_ptr<ui::Window> window = base::make<ui::Window>(main.screen());
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    std::shared_ptr<Grid> show(size_t count) {
        auto grid = base::make<Grid>(categories(count));
        grid->setDelegate(recorder);
        // The frame gets the full content height, so that every tile is on show and tiles() can
        // find them all.
        grid->setFrame({0, 100, 390, grid->contentHeight()});
        window->makeKeyAndVisible();
        window->addSubview(grid);
        window->layoutIfNeeded();
        // The collection view makes its tiles in its own layout pass, so it is laid out explicitly
        // before anyone looks for them.
        grid->collectionView()->layoutIfNeeded();
        return grid;
    }
    static std::vector<std::shared_ptr<Tile>> tiles(const Grid& grid) {
        std::vector<std::shared_ptr<Tile>> list;
        for (const auto& v : grid.collectionView()->subviews()) {
            // The collection view may hold other subviews, which the cast skips. The order is that
            // of the subviews, so a test reads the category from the tile and does not infer it
            // from the index.
            if (auto tile = std::dynamic_pointer_cast<Tile>(v))
                list.push_back(tile);
        }
        return list;
    }
};

TEST_F(GridTest, EveryNameShowsAtOneSizeThatFitsTheLongest) {
    auto grid = show(11);
    auto shown = tiles(*grid);
    ASSERT_EQ(shown.size(), 11u);
    // A set keeps equal sizes once, so a single entry at the end means that all eleven labels
    // agree.
    std::set<double> sizes;
    for (const auto& tile : shown) {
        sizes.insert(tile->categoryLabel()->font().pointSize());
        EXPECT_EQ(tile->categoryLabel()->text(), tile->displayCategory()->displayName());
        EXPECT_EQ(tile->categoryLabel()->frame().minX(), 15);
        EXPECT_LE(tile->categoryLabel()->frame().maxX(), tile->bounds().width() - 15 + 0.5);
    }
    EXPECT_EQ(sizes.size(), 1u) << "one size for every name";
    // The shared size is the default size times the fitting factor, but not below 17. A factor
    // that would give 15, for example, still ends at 17.
    EXPECT_DOUBLE_EQ(*sizes.begin(), std::max(17.0, grid->categoryNameFittingScaleFactor() *
                                                        Tile::categoryNameLabelDefaultFontSize()));
    EXPECT_GT(grid->categoryNameFittingScaleFactor(), 0);
    EXPECT_LE(grid->categoryNameFittingScaleFactor(), 1);
    // 15 points are kept free on either side of the name, the same inset the label frames show
    // above.
    EXPECT_EQ(grid->categoryNameWidth(), Grid::contentItemWidth() - 30);
}

TEST_F(GridTest, ATileClampsItsNameSizeAndDimsWhileHighlighted) {
    auto tile = base::make<Tile>();
    tile->setFontSize(12);
    // The tile stores the size as asked and applies the limit only to the label, so 12 reads back
    // as 12 while the label uses 17.
    EXPECT_EQ(tile->fontSize(), 12) << "the request is kept";
    EXPECT_EQ(tile->categoryLabel()->font().pointSize(), 17) << "the label never goes below 17";
    tile->setFontSize(30);
    EXPECT_EQ(tile->categoryLabel()->font().pointSize(), 30);
    EXPECT_GE(tile->nameBaseline(), 31);
    tile->setHighlighted(true);
    EXPECT_EQ(tile->categoryImageView()->alpha(), 0.5);
    tile->setHighlighted(false);
    EXPECT_EQ(tile->categoryImageView()->alpha(), 1);
    auto category = categories(1).front();
    tile->setDisplayCategory(category);
    ASSERT_TRUE(tile->categoryImageView()->image());
    EXPECT_TRUE(tile->categoryImageView()->image()->flipsForRightToLeftLayoutDirection());
}

TEST_F(GridTest, ATappedTileTellsTheDelegateOnceAndStaysUnselected) {
    auto grid = show(4);
    auto shown = tiles(*grid);
    ASSERT_EQ(shown.size(), 4u);
    // The second tile, so a grid that always reported its first category would fail.
    auto target = shown[1];
    const int64_t expected = target->displayCategory()->categoryID();
    // A null target view converts to window coordinates, which is where the finger touches.
    testing_support::Finger(*window, target->convertPointToView(target->bounds().center(), nullptr))
        .lift();
    base::RunLoop::main().runUntilIdle();
    // Work queued by the touch runs first, then the clock moves one second for anything delayed,
    // and the second run delivers it. A late duplicate report would be caught as well.
    clock->advance(1);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->shown, std::vector<int64_t>{expected});
    EXPECT_TRUE(grid->collectionView()->indexPathsForSelectedItems().empty());
    EXPECT_EQ(grid->topCategoryFrames().size(), 4u);
}

TEST(VLHealthDataCategoryTitleTableViewCell, FirstBaselineSitsAtTheScaledTopDistance) {
    for (int64_t headerType : {0, 1}) {
        auto cell = base::make<VLHealthDataCategoryTitleTableViewCell>(headerType, "Title");
        cell->setTitleText("Today");
        // The cell is given the height it asks for itself, and the label's frame is valid only
        // after the layout pass that follows.
        cell->setFrame({0, 0, 390, cell->heightThatFits(390)});
        cell->layoutIfNeeded();
        const auto& label = *cell->titleLabel();
        // The baseline is measured from the top of the cell: where the label starts plus the
        // distance from there to its first line of text.
        const double baseline = label.frame().minY() + label.firstBaselineOffsetFromTop();
        // Header type 1 is the tall title, with its baseline 18 points lower than the regular one.
        // Both distances scale with the Title2 text style, and half a point is allowed for
        // rounding.
        const double expected = headerType == 0 ? 34 : 52;
        EXPECT_NEAR(baseline,
                    gfx::Font::scaledValue(gfx::TextStyle::Title2, expected,
                                           gfx::ContentSizeCategory::Large),
                    0.5)
            << "header type " << headerType;
    }
}

}  // namespace
