/*
 * Shows a fixed number of coloured, numbered tiles in a flow layout. The constructor hands the
 * layout to the base class, viewDidLoad registers the tile class, and the data source methods then
 * fill a reused cell for each index path.
 */
#include "CollectionScreenViewController.h"

#include "base/Make.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewCell.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/text/Label.h"

namespace uidemo {

namespace {

constexpr int64_t kTiles = 48;
const std::string kTile = "tile";

// A square tile with its number in the middle.
class TileCell : public ui::CollectionViewCell {
  public:
    std::string className() const override { return "TileCell"; }
    // Runs the base first, then adds the label once per cell; reuse changes only its text.
    void didCreate() override {
        CollectionViewCell::didCreate();
        setCornerRadius(10);
        setClipsToBounds(true);
        number_ = base::make<ui::Label>();
        number_->setTextAlignment(gfx::TextAlignment::Center);
        number_->setTextColor(gfx::Color::white());
        number_->setPreferredFont(gfx::TextStyle::Headline);
        contentView()->addSubview(number_);
    }
    // The label fills the whole tile, and its centred alignment puts the number in the middle.
    void layoutSubviews() override {
        CollectionViewCell::layoutSubviews();
        number_->setFrame(contentView()->bounds());
    }
    ui::Label& number() { return *number_; }

  private:
    std::shared_ptr<ui::Label> number_;
};

// Four tiles in a row need 4 * 80 + 3 * 10 + 2 * 16 = 382 of width.
std::shared_ptr<ui::CollectionViewFlowLayout> tileLayout() {
    auto layout = base::make<ui::CollectionViewFlowLayout>();
    layout->setItemSize({80, 80});
    layout->setMinimumLineSpacing(10);
    layout->setMinimumInteritemSpacing(10);
    layout->setSectionInset({16, 16, 16, 16});
    return layout;
}

}  // namespace

CollectionScreenViewController::CollectionScreenViewController()
    : CollectionViewController(tileLayout()) {}

void CollectionScreenViewController::viewDidLoad() {
    CollectionViewController::viewDidLoad();
    setTitle("Collection view");
    collectionView()->setBackgroundColor(gfx::Color::systemBackground());
    // Must precede the first dequeue, and makes the unchecked cast to TileCell below valid.
    collectionView()->registerCellClass<TileCell>(kTile);
}

int64_t CollectionScreenViewController::numberOfItemsInSection(ui::CollectionView&, int64_t) {
    return kTiles;
}

std::shared_ptr<ui::CollectionViewCell> CollectionScreenViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView,
    const ui::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<TileCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(kTile, indexPath));
    // A reused cell still shows its former tile, so text and colour are both set each time.
    cell->number().setText(std::to_string(indexPath.item() + 1));
    // Hues run from 0 to 47/48, short of 1, which would repeat the first red. The double avoids
    // integer division, which would give 0 throughout.
    cell->setBackgroundColor(gfx::Color::fromHSB(indexPath.item() / double(kTiles), 0.6, 0.85));
    return cell;
}

}  // namespace uidemo
