#pragma once
// The recommended-apps row: a sideways strip of at most 20 app tiles for one
// display type (with a header line above, display mode 1) or one display
// category (no header, mode 0). It takes its items from its screen
// (setStoreItems) and from the provider's received-store-data notification
// for its own key, and tells its delegate which app was tapped. Main thread
// only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVHorizontalFlowLayout.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

class VLAppSwooshTableViewCell;

class VLAppSwooshTableViewCellDelegate {
  public:
    virtual ~VLAppSwooshTableViewCellDelegate() = default;
    virtual void appsCell(VLAppSwooshTableViewCell& cell, int64_t storeID) = 0;
};

class VLAppSwooshTableViewCell : public ui::TableViewCell,
                                 public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegate {
  public:
    static constexpr size_t kMaximumItemCount = 20;

    // A row its table makes: unbuilt until setDisplayType.
    explicit VLAppSwooshTableViewCell(
        const std::string& reuseIdentifier = defaultReuseIdentifier());
    VLAppSwooshTableViewCell(healthui::PVDisplayTypePtr displayType,
                             const std::string& reuseIdentifier);
    VLAppSwooshTableViewCell(healthui::PVDisplayCategoryPtr category,
                             const std::string& reuseIdentifier);
    void didCreate() override;
    ~VLAppSwooshTableViewCell() override;
    std::string className() const override { return "VLAppSwooshTableViewCell"; }

    static std::string defaultReuseIdentifier() { return "VLAppSwooshTableViewCell"; }
    static std::string reuseIdentifier() { return "VLAppSwooshTableViewCellIdentifier"; }
    static gfx::Font headerLabelFont();
    // The app icon's size in points, from the icon library, once per process.
    static gfx::Size iconSize();
    static double headerBaselineOffsetFromTop();

    void setDisplayType(healthui::PVDisplayTypePtr displayType);
    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    uint64_t displayMode() const { return displayMode_; }
    double contentHeight() const;

    // At most the first 20; an equal list changes nothing.
    void setStoreItems(std::vector<base::Value> items);
    const std::vector<base::Value>& storeItems() const { return storeItems_; }
    void setHeaderText(std::string text);
    const std::string& headerText() const { return headerText_; }

    std::shared_ptr<VLAppSwooshTableViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<VLAppSwooshTableViewCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The provider's key for the row's type or category.
    std::optional<std::string> storeDetailIdentifier() const;
    void updateStoreData(const base::Notification& notification);

    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<ui::Label>& headerLabel() const { return headerLabel_; }

    // ui::TableViewCell:
    double heightThatFits(double width) override;
    void layoutSubviews() override;
    void layoutMarginsDidChange() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // ui::CollectionViewDataSource:
    int64_t numberOfItemsInSection(ui::CollectionView& collectionView, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& collectionView,
        const ui::IndexPath& indexPath) override;
    // ui::CollectionViewDelegate:
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                  const ui::IndexPath& indexPath) override;

  private:
    void setUpAfterInit();
    void createHeaderLabel();
    void refreshMarginConstraints();
    double stripTop() const;
    double stripHeight() const;

    std::shared_ptr<ui::Label> headerLabel_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<healthui::PVHorizontalFlowLayout> flowLayout_;
    gfx::Size iconSize_;
    uint64_t displayMode_ = 1;
    healthui::PVDisplayCategoryPtr category_;
    std::string headerText_;
    std::weak_ptr<VLAppSwooshTableViewCellDelegate> delegate_;
    std::vector<base::Value> storeItems_;
    healthui::PVDisplayTypePtr displayType_;
    std::shared_ptr<base::ObserverToken> storeDataObserver_;
};
