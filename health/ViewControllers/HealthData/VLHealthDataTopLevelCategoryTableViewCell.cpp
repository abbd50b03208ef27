/*
 * Lays out a non-scrolling grid of tiles inside one table row and derives its sizes from the main
 * screen's width and the text size. Static functions build on each other, from grid width to tile
 * width, tile height and row height, so a table can ask for the row's height before the cell
 * exists. The tiles share one name size, computed on first use and cached until the text size
 * changes. didCreate must run first, as it makes the layout and the grid that the later layout,
 * trait and data source calls work on.
 */
#include "ViewControllers/HealthData/VLHealthDataTopLevelCategoryTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "ViewControllers/HealthData/VLHealthDataTopLevelCategoryCollectionViewCell.h"
#include "base/Assert.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVUIFonts.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"

namespace {

using Tile = VLHealthDataTopLevelCategoryCollectionViewCell;

// At scale 2, 123.4 becomes 246.8, rounds to 247 and comes back as 123.5. With no main screen the
// scale is 1, so values round to whole points.
double roundedToPixel(double value) {
    const auto screen = ui::Screen::main();
    const double scale = screen ? screen->scale() : 1;
    return std::round(value * scale) / scale;
}

double mainScreenWidth() {
    const auto screen = ui::Screen::main();
    return screen ? screen->bounds().width() : 375;
}

}  // namespace

VLHealthDataTopLevelCategoryTableViewCell::VLHealthDataTopLevelCategoryTableViewCell(
    std::vector<healthui::PVDisplayCategoryPtr> topLevelDataCategories)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier()),
      categories_(std::move(topLevelDataCategories)) {
    // Reads the member, because the parameter has already been moved from here.
    BASE_ASSERT(!categories_.empty());
}

void VLHealthDataTopLevelCategoryTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    layout_ = base::make<ui::CollectionViewFlowLayout>();
    layout_->setItemSize(contentItemSize());
    layout_->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
    layout_->setMinimumLineSpacing(LineSpacing);
    layout_->setMinimumInteritemSpacing(0);
    collectionView_ = base::make<ui::CollectionView>(
        gfx::Rect{0, 0, collectionViewWidth(), contentHeight()}, layout_);
    // A constructor cannot hand out shared references to this, so the grid is wired up here
    // instead.
    collectionView_->setDataSource(base::sharedFrom<ui::CollectionViewDataSource>(this));
    collectionView_->setDelegate(base::sharedFrom<ui::CollectionViewDelegate>(this));
    collectionView_->setBackgroundColor(gfx::Color::clear());
    // The row is as tall as all its tiles together, so scrolling is left to the table around it.
    collectionView_->setScrollEnabled(false);
    collectionView_->registerCellClass<Tile>(Tile::reuseIdentifier());
    contentView()->addSubview(collectionView_);
}

int64_t VLHealthDataTopLevelCategoryTableViewCell::collectionViewItemsPerRow() {
    return healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory() ? 1 : 2;
}

double VLHealthDataTopLevelCategoryTableViewCell::collectionViewWidth() {
    // Three margins come off the screen: 375 points leave 351, which makes two tiles of 175.5 or
    // one of 351.
    return roundedToPixel(mainScreenWidth() - 3 * CollectionViewMargin);
}

double VLHealthDataTopLevelCategoryTableViewCell::contentItemWidth() {
    return collectionViewWidth() / static_cast<double>(collectionViewItemsPerRow());
}

double VLHealthDataTopLevelCategoryTableViewCell::contentItemHeight() {
    // A tile 175.5 points wide comes out 165 points high.
    return roundedToPixel(contentItemWidth() * TileAspect);
}

double VLHealthDataTopLevelCategoryTableViewCell::contentHeightWithCount(uint64_t count) {
    const int64_t perRow = collectionViewItemsPerRow();
    const auto n = static_cast<int64_t>(count);
    // Rounds up to whole rows: 5 tiles give (5 + 1) / 2 = 3, and 4 give 5 / 2 = 2. Adding 1 rounds
    // up correctly for two to a row; a third column would need a different term.
    const int64_t rows = perRow == 1 ? n : (n + 1) / perRow;
    // Four tiles of 165 points make 2 * 165 + 8 + 8 + 4 = 350. For a count of 0 the spacing term
    // is -8 and cancels the margin, which leaves 4.
    return static_cast<double>(rows) * contentItemHeight() +
           static_cast<double>(rows - 1) * LineSpacing + CollectionViewMargin + 4;
}

double VLHealthDataTopLevelCategoryTableViewCell::contentHeight() const {
    return contentHeightWithCount(categories_.size());
}

double VLHealthDataTopLevelCategoryTableViewCell::categoryNameWidth() const {
    return contentItemWidth() - 2 * Tile::InternalHorizontalPadding;
}

double VLHealthDataTopLevelCategoryTableViewCell::categoryNameFittingScaleFactor() {
    // Zero means not computed yet. A throwaway label per category is measured against the name
    // width, 145.5 points in a 175.5 point tile, and a single factor comes back for the whole
    // grid.
    if (cachedFittingScaleFactor_ == 0) {
        std::vector<std::shared_ptr<ui::Label>> labels;
        for (const auto& category : categories_)
            labels.push_back(Tile::categoryNameLabelWithText(category->displayName()));
        cachedFittingScaleFactor_ =
            healthui::pv_fittingScaleFactorForUILabels(labels, categoryNameWidth());
    }
    return cachedFittingScaleFactor_;
}

double VLHealthDataTopLevelCategoryTableViewCell::categoryNameLabelFontSize() {
    return categoryNameFittingScaleFactor() * Tile::categoryNameLabelDefaultFontSize();
}

double VLHealthDataTopLevelCategoryTableViewCell::heightThatFits(double) {
    return contentHeight();
}

void VLHealthDataTopLevelCategoryTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect content = contentView()->bounds();
    // In a row 375 points wide the grid gets 359, 8 more than two tiles of 175.5 take up. The max
    // calls keep the size from going negative while the row has no size yet.
    collectionView_->setFrame({CollectionViewMargin, CollectionViewMargin,
                               std::max(0.0, content.width() - 2 * CollectionViewMargin),
                               std::max(0.0, content.height() - CollectionViewMargin)});
}

void VLHealthDataTopLevelCategoryTableViewCell::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::TableViewCell::traitCollectionDidChange(previous);
    const auto now = traitCollection().preferredContentSizeCategory();
    const auto before = previous ? previous->preferredContentSizeCategory() : std::nullopt;
    if (now == before)
        return;
    // The factor and the tile size both depend on the text size, so they are renewed before the
    // reload asks for tiles again.
    cachedFittingScaleFactor_ = 0;
    layout_->setItemSize(contentItemSize());
    collectionView_->reloadData();
}

int64_t VLHealthDataTopLevelCategoryTableViewCell::numberOfItemsInSection(ui::CollectionView&,
                                                                          int64_t) {
    return static_cast<int64_t>(categories_.size());
}

std::shared_ptr<ui::CollectionViewCell>
VLHealthDataTopLevelCategoryTableViewCell::cellForItemAtIndexPath(
    ui::CollectionView& collectionView,
    const ui::IndexPath& indexPath) {
    auto cell =
        collectionView.dequeueReusableCellWithReuseIdentifier(Tile::reuseIdentifier(), indexPath);
    if (auto tile = std::dynamic_pointer_cast<Tile>(cell)) {
        tile->setDisplayCategory(categories_[static_cast<size_t>(indexPath.item())]);
        tile->setFontSize(categoryNameLabelFontSize());
    }
    return cell;
}

void VLHealthDataTopLevelCategoryTableViewCell::willDisplayCell(ui::CollectionView&,
                                                                ui::CollectionViewCell& cell,
                                                                const ui::IndexPath& indexPath) {
    const gfx::Rect tile = cell.frame();
    // Keyed by item, so a tile shown again replaces its old entry. The offsets add up to 8 across
    // and 28 down: a tile at y 173 in a row at y 0 is stored at y 201.
    frames_[indexPath.item()] = {frame().minX() + tile.minX() + CollectionViewMargin,
                                 frame().minY() + tile.minY() + 22 + CollectionViewMargin - 2,
                                 cell.bounds().width(), cell.bounds().height()};
}

void VLHealthDataTopLevelCategoryTableViewCell::didSelectItemAtIndexPath(
    ui::CollectionView& collectionView,
    const ui::IndexPath& indexPath) {
    const auto index = static_cast<size_t>(indexPath.item());
    if (index < categories_.size()) {
        // The delegate is held weakly and may be gone by now; the tile is deselected either way.
        if (auto d = delegate())
            d->topLevelCategoryCell(*this, categories_[index]);
    }
    collectionView.deselectItemAtIndexPath(indexPath, true);
}
