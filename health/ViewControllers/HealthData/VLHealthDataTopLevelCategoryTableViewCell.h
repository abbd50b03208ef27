#pragma once
// The first row of the Health Data tab: a grid of large tiles, one per
// top-level category, two to a row (one at the accessibility text sizes),
// as tall as its content. Every tile writes its name at one size, the one at
// which the longest name still fits a tile. A tapped tile goes to the
// delegate and does not stay selected. Sizes follow the screen's width and
// the text size; main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "healthui/PVDisplayCategory.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/lists/TableViewCell.h"

class VLHealthDataTopLevelCategoryTableViewCell;

class VLHealthDataTopLevelCategoryTableViewCellDelegate {
  public:
    virtual ~VLHealthDataTopLevelCategoryTableViewCellDelegate() = default;
    virtual void topLevelCategoryCell(VLHealthDataTopLevelCategoryTableViewCell& cell,
                                      const healthui::PVDisplayCategoryPtr& category) = 0;
};

class VLHealthDataTopLevelCategoryTableViewCell : public ui::TableViewCell,
                                                  public ui::CollectionViewDataSource,
                                                  public ui::CollectionViewDelegate {
  public:
    static constexpr double CollectionViewMargin = 8;
    static constexpr double LineSpacing = 8;
    static constexpr double TileAspect = 0.9401709401709402;  // 110 / 117

    // At least one category (the root makes the cell only then).
    explicit VLHealthDataTopLevelCategoryTableViewCell(
        std::vector<healthui::PVDisplayCategoryPtr> topLevelDataCategories);
    void didCreate() override;

    std::string className() const override { return "VLHealthDataTopLevelCategoryTableViewCell"; }
    static std::string reuseIdentifier() { return "HealthDataTopLevelCategoryCellIdentifier"; }

    // Sizes from the main screen and the text size.
    static int64_t collectionViewItemsPerRow();
    static double collectionViewWidth();
    static double contentItemWidth();
    static double contentItemHeight();
    static double contentHeightWithCount(uint64_t count);

    double contentHeight() const;
    gfx::Size contentItemSize() const { return {contentItemWidth(), contentItemHeight()}; }
    double categoryNameWidth() const;
    double categoryNameFittingScaleFactor();
    double categoryNameLabelFontSize();

    const std::vector<healthui::PVDisplayCategoryPtr>& topLevelDataCategories() const {
        return categories_;
    }
    // The last known frame of each tile in the table's coordinates, by item.
    const std::map<int64_t, gfx::Rect>& topCategoryFrames() const { return frames_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }

    std::shared_ptr<VLHealthDataTopLevelCategoryTableViewCellDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<VLHealthDataTopLevelCategoryTableViewCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // ui::TableViewCell:
    double heightThatFits(double width) override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // ui::CollectionViewDataSource:
    int64_t numberOfItemsInSection(ui::CollectionView& collectionView, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& collectionView,
        const ui::IndexPath& indexPath) override;
    // ui::CollectionViewDelegate:
    void willDisplayCell(ui::CollectionView& collectionView,
                         ui::CollectionViewCell& cell,
                         const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                  const ui::IndexPath& indexPath) override;

  private:
    std::vector<healthui::PVDisplayCategoryPtr> categories_;
    std::map<int64_t, gfx::Rect> frames_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<ui::CollectionViewFlowLayout> layout_;
    double cachedFittingScaleFactor_ = 0;
    std::weak_ptr<VLHealthDataTopLevelCategoryTableViewCellDelegate> delegate_;
};
