#pragma once
// The card list: every city as a card in a vertical list, then a footer with
// the add button. A tap opens the city; every decision goes to the delegate
// (the container), which changes the list. A stand-in without reordering
// drags, swipe deletion, previews or the running clock.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XEAbstractCollectionViewController.h"

class XECardCollectionViewControllerDelegate;
class XEWeatherCollectionFooterViewCell;

class XECardCollectionViewController : public XEAbstractCollectionViewController {
  public:
    static constexpr const char* kFooterIdentifier = "XEWeatherCollectionViewFooterCellID";
    static constexpr double kCardHeight = 96;

    XECardCollectionViewController();
    std::string className() const override { return "XECardCollectionViewController"; }

    std::shared_ptr<XECardCollectionViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<XECardCollectionViewControllerDelegate> d) {
        delegate_ = std::move(d);
    }

    bool isReordering() const { return reordering_; }
    void setReordering(bool reordering) { reordering_ = reordering; }
    void showKeyLine(bool show) { (void)show; }

    // The footer's add button; off once the list is full.
    void updateAddButtonState();

    // XEAbstractCollectionViewController:
    void setCities(const std::vector<std::shared_ptr<weather::City>>& cities) override;
    int64_t weatherModeForCellAtIndexPath(const ui::IndexPath& indexPath) override;
    void configureCollectionView() override;

    // ui::CollectionViewDataSource / delegate:
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        ui::CollectionView& collectionView,
        const std::string& kind,
        const ui::IndexPath& indexPath) override;
    std::optional<gfx::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                    ui::CollectionViewLayout& layout,
                                                    const ui::IndexPath& indexPath) override;
    std::optional<gfx::Size> referenceSizeForFooterInSection(ui::CollectionView& collectionView,
                                                             ui::CollectionViewLayout& layout,
                                                             int64_t section) override;
    void didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                  const ui::IndexPath& indexPath) override;

  private:
    std::weak_ptr<XECardCollectionViewControllerDelegate> delegate_;
    std::weak_ptr<XEWeatherCollectionFooterViewCell> footer_;
    bool reordering_ = false;
};
