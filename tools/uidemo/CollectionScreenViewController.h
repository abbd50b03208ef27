#pragma once
// The gallery's collection screen: a flow layout of numbered colour tiles,
// enough of them to scroll. A fixed list; tapping a tile does nothing.

#include <memory>
#include <string>

#include "ui/controllers/CollectionViewController.h"

namespace uidemo {

class CollectionScreenViewController : public ui::CollectionViewController {
  public:
    CollectionScreenViewController();
    std::string className() const override { return "CollectionScreenViewController"; }
    void viewDidLoad() override;

    // ui::CollectionViewDataSource:
    int64_t numberOfItemsInSection(ui::CollectionView& collectionView, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& collectionView,
        const ui::IndexPath& indexPath) override;
};

}  // namespace uidemo
