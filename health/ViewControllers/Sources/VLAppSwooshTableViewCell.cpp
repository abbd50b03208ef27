/*
 * Shows a sideways strip of app tiles inside one table row and keeps its contents, icons and
 * height current. Setting up makes the collection view, the optional header and a notification
 * observer once; later set-ups only reload the tiles. Items reach setStoreItems from outside or
 * through updateStoreData, which accepts a notification only when its key matches the row's own,
 * and the data source methods then read them from storeItems_. Header and strip are placed by text
 * baseline, so layout has to run before the height is measured. Icons load asynchronously and are
 * checked against the tile's current app before they are shown.
 */
#include "ViewControllers/Sources/VLAppSwooshTableViewCell.h"

#include <algorithm>
#include <utility>

#include "PVStoreDataAdditions.h"
#include "VLRuntimeClasses.h"
#include "VLStoreDataProvider.h"
#include "ViewControllers/Sources/VLAppCollectionViewCell.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "gfx/Color.h"
#include "healthui/PVAppImageManager.h"
#include "healthui/PVUIFonts.h"
#include "ui/views/Screen.h"

namespace {

using Tile = VLAppCollectionViewCell;

// The home-screen icon format of the icon library.
constexpr int kHomeScreenIconFormat = 2;

// Falls back to a scale of 1 when there is no main screen, so pixel widths stay equal to point
// widths.
double mainScreenScale() {
    const auto screen = ui::Screen::main();
    return screen ? screen->scale() : 1;
}

}  // namespace

// Has neither a type nor a category, so didCreate builds nothing. Until setDisplayType runs, the
// views and the flow layout are null, which is why the layout methods test for them.
VLAppSwooshTableViewCell::VLAppSwooshTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier), displayMode_(1) {}

VLAppSwooshTableViewCell::VLAppSwooshTableViewCell(healthui::PVDisplayTypePtr displayType,
                                                   const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier),
      displayMode_(1),
      displayType_(std::move(displayType)) {}

VLAppSwooshTableViewCell::VLAppSwooshTableViewCell(healthui::PVDisplayCategoryPtr category,
                                                   const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier),
      displayMode_(0),
      category_(std::move(category)) {}

// Building hands out shared pointers to this cell, which a constructor cannot do yet, so the
// constructors only store their arguments and the building waits until here.
void VLAppSwooshTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    if (displayType_ || category_)
        setUpAfterInit();
}

VLAppSwooshTableViewCell::~VLAppSwooshTableViewCell() = default;

gfx::Font VLAppSwooshTableViewCell::headerLabelFont() {
    return healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Subheadline);
}

// The static is filled on the first call with the screen scale of that moment, and later calls
// return the same size.
gfx::Size VLAppSwooshTableViewCell::iconSize() {
    static const gfx::Size size = [] {
        const int variant = VLAppIconVariantForFormat()(kHomeScreenIconFormat, mainScreenScale());
        double width = 0;
        double height = 0;
        VLAppIconOutputSizeForVariant()(variant, &width, &height);
        return gfx::Size{width, height};
    }();
    return size;
}

double VLAppSwooshTableViewCell::headerBaselineOffsetFromTop() {
    return healthui::pv_scaledValueForValue(gfx::TextStyle::Subheadline, 48);
}

void VLAppSwooshTableViewCell::setDisplayType(healthui::PVDisplayTypePtr displayType) {
    displayType_ = std::move(displayType);
    displayMode_ = 1;
    setUpAfterInit();
}

double VLAppSwooshTableViewCell::contentHeight() const {
    return headerBaselineOffsetFromTop() + Tile::heightWithIconSize(iconSize_, displayMode_);
}

// Runs from didCreate and again from each setDisplayType. Once the collection view exists, a call
// only reloads it, so subviews and the observer are not added twice.
void VLAppSwooshTableViewCell::setUpAfterInit() {
    if (collectionView_) {
        collectionView_->reloadData();
        return;
    }
    // The observer holds the cell weakly, so the notification centre does not keep a discarded row
    // alive.
    std::weak_ptr<VLAppSwooshTableViewCell> weak = base::sharedFrom(this);
    storeDataObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        VLStoreDataProviderReceivedStoreDataNotification, nullptr, nullptr,
        [weak](const base::Notification& notification) {
            if (auto cell = weak.lock())
                cell->updateStoreData(notification);
        });
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    // Must come before setItemSize, because stripHeight computes the tile height from iconSize_.
    iconSize_ = iconSize();
    flowLayout_ = base::make<healthui::PVHorizontalFlowLayout>();
    flowLayout_->setItemSize({iconSize_.width, stripHeight()});
    collectionView_ = base::make<ui::CollectionView>(gfx::Rect{}, flowLayout_);
    collectionView_->setBackgroundColor(gfx::Color::clear());
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setShowsVerticalScrollIndicator(false);
    collectionView_->setAlwaysBounceVertical(false);
    collectionView_->setDelegate(base::sharedFrom<ui::CollectionViewDelegate>(this));
    collectionView_->setDataSource(base::sharedFrom<ui::CollectionViewDataSource>(this));
    collectionView_->registerCellClass<Tile>(Tile::reuseIdentifier());
    contentView()->addSubview(collectionView_);
    if (displayMode_ == 1) {
        createHeaderLabel();
        contentView()->addSubview(headerLabel_);
    }
    refreshMarginConstraints();
}

void VLAppSwooshTableViewCell::createHeaderLabel() {
    headerLabel_ = base::make<ui::Label>();
    headerLabel_->setFont(headerLabelFont());
    headerLabel_->setTextColor(gfx::Color::label());
    headerLabel_->setBackgroundColor(gfx::Color::clear());
    headerLabel_->setAdjustsFontSizeToFitWidth(true);
    headerLabel_->setMinimumScaleFactor(0.8);
    headerLabel_->setNumberOfLines(0);
    const std::string name = displayType_ ? displayType_->displayName() : std::string();
    headerText_ =
        base::format(base::localizedString("APP_SECTION_HEADER %@", "Tivoran-Localizable"), name);
    headerLabel_->setText(headerText_);
}

// Without a built header in mode 1 the text is dropped, not kept for later. A longer text can wrap
// onto more lines and move the strip, hence the new layout pass.
void VLAppSwooshTableViewCell::setHeaderText(std::string text) {
    if (displayMode_ != 1 || !headerLabel_)
        return;
    headerText_ = std::move(text);
    headerLabel_->setText(headerText_);
    contentView()->setNeedsLayout();
}

double VLAppSwooshTableViewCell::stripHeight() const {
    return Tile::heightWithIconSize(iconSize_, displayMode_);
}

// The strip starts at the baseline of the header's last line, not at the label's bottom edge. With
// the label ending at 60 and that baseline 5 above its bottom, the strip starts at 55. Without a
// header it starts at 0.
double VLAppSwooshTableViewCell::stripTop() const {
    if (displayMode_ != 1 || !headerLabel_)
        return 0;
    return headerLabel_->frame().maxY() - headerLabel_->lastBaselineOffsetFromBottom();
}

// Aligns the first and last tiles with the content margins and the separator with the cell's own
// left margin. Margins can change before the cell is built, when there is no flow layout to adjust
// yet.
void VLAppSwooshTableViewCell::refreshMarginConstraints() {
    if (!flowLayout_)
        return;
    const gfx::EdgeInsets content = contentView()->layoutMargins();
    gfx::EdgeInsets section = flowLayout_->sectionInset();
    section.left = content.left;
    section.right = content.right;
    flowLayout_->setSectionInset(section);
    gfx::EdgeInsets separator = separatorInset().value_or(gfx::EdgeInsets{});
    separator.left = layoutMargins().left;
    setSeparatorInset(separator);
    setNeedsLayout();
}

void VLAppSwooshTableViewCell::layoutMarginsDidChange() {
    ui::TableViewCell::layoutMarginsDidChange();
    refreshMarginConstraints();
}

double VLAppSwooshTableViewCell::heightThatFits(double width) {
    if (!collectionView_)
        return ui::TableViewCell::heightThatFits(width);
    layoutIfNeeded();
    return std::max(contentHeight(), stripTop() + stripHeight());
}

void VLAppSwooshTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!collectionView_)
        return;
    const gfx::Rect bounds = contentView()->bounds();
    if (headerLabel_) {
        const gfx::EdgeInsets margins = contentView()->layoutMargins();
        const double width = std::max(0.0, bounds.width() - margins.left - margins.right);
        // The huge height leaves the text free to wrap, so only the width limits it.
        const gfx::Size size = headerLabel_->sizeThatFits({width, 1e6});
        // The label gets its final size first, because the baseline offset read next depends on
        // the text as laid out in that size. The second frame then moves it so that the first
        // baseline lands at the scaled offset.
        headerLabel_->setFrame({margins.left, 0, width, size.height});
        headerLabel_->setFrame(
            {margins.left,
             headerBaselineOffsetFromTop() - headerLabel_->firstBaselineOffsetFromTop(), width,
             size.height});
    }
    // Read after the header is placed, since it depends on that frame. The strip fills what is
    // left of the row but never gets shorter than a tile: with tiles 120 high and a top of 55, a
    // row of 200 gives 145, and a row of 150 gives 120 rather than 95.
    const double top = stripTop();
    collectionView_->setFrame(
        {0, top, bounds.width(), std::max(stripHeight(), bounds.height() - top)});
}

void VLAppSwooshTableViewCell::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::TableViewCell::traitCollectionDidChange(previous);
    if (displayMode_ != 1 || !headerLabel_)
        return;
    // Other trait changes leave the font alone. With no previous traits to compare, the font is
    // refreshed anyway.
    const auto now = traitCollection().preferredContentSizeCategory();
    if (previous && previous->preferredContentSizeCategory() == now)
        return;
    headerLabel_->setFont(headerLabelFont());
    setNeedsLayout();
}

void VLAppSwooshTableViewCell::setStoreItems(std::vector<base::Value> items) {
    if (items == storeItems_)
        return;
    if (items.size() > kMaximumItemCount)
        items.resize(kMaximumItemCount);
    // Items that arrive before the cell is built are kept here and appear once the collection view
    // asks its data source for them.
    storeItems_ = std::move(items);
    if (!collectionView_)
        return;
    collectionView_->reloadData();
    if (effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft &&
        !storeItems_.empty()) {
        // The reloaded tiles need positions before the strip can scroll to the first one, so
        // layout is forced here.
        collectionView_->layoutIfNeeded();
        collectionView_->scrollToItemAtIndexPath(
            ui::IndexPath::forItem(0, 0), ui::CollectionViewScrollPositionCenteredHorizontally,
            false);
    }
}

// Gives nothing when the field that goes with the current mode is unset, and updateStoreData then
// ignores every notification.
std::optional<std::string> VLAppSwooshTableViewCell::storeDetailIdentifier() const {
    if (displayMode_ == 1 && displayType_)
        return VLStoreDataProvider::typeIdentifierForPVDisplayType(*displayType_);
    if (displayMode_ == 0 && category_)
        return VLStoreDataProvider::typeIdentifierForPVDisplayCategory(*category_);
    return std::nullopt;
}

void VLAppSwooshTableViewCell::updateStoreData(const base::Notification& notification) {
    const auto* identifier =
        notification.userInfoValue<std::string>(VLStoreDataProviderTypeIdentifierKey);
    const auto mine = storeDetailIdentifier();
    if (!identifier || !mine || *identifier != *mine)
        return;
    // A matching notification without an item array leaves the current tiles in place; an empty
    // array clears them.
    if (const auto* items =
            notification.userInfoValue<base::Value::Array>(VLStoreDataProviderStoreDataKey))
        setStoreItems(*items);
}

int64_t VLAppSwooshTableViewCell::numberOfItemsInSection(ui::CollectionView&, int64_t) {
    return static_cast<int64_t>(storeItems_.size());
}

std::shared_ptr<ui::CollectionViewCell> VLAppSwooshTableViewCell::cellForItemAtIndexPath(
    ui::CollectionView& collectionView,
    const ui::IndexPath& indexPath) {
    auto cell =
        collectionView.dequeueReusableCellWithReuseIdentifier(Tile::reuseIdentifier(), indexPath);
    auto tile = std::dynamic_pointer_cast<Tile>(cell);
    const auto index = static_cast<size_t>(indexPath.item());
    // An index beyond the items returns the dequeued cell unfilled. A negative index becomes a
    // huge size_t and is caught by the same test.
    if (!tile || index >= storeItems_.size())
        return cell;
    const base::Value& item = storeItems_[index];
    tile->setStoreData(item);
    tile->setDisplayMode(displayMode_);
    auto& images = *healthui::PVAppImageManager::sharedImageManager();
    // The generic icon goes in first, so a reused tile does not show its former app's icon while
    // loading, or when the item has no image URL.
    tile->setImage(images.genericAppIcon(), false);
    const double scale = mainScreenScale();
    // Image URLs are chosen by pixels, not points: an icon 60 points wide at scale 3 asks for 180.
    const double pixelWidth = iconSize_.width * scale;
    auto url = pv_bestImageURLForWidth(item, pixelWidth);
    if (!url)
        return cell;
    std::weak_ptr<Tile> weakTile = tile;
    images.loadImageAtURL(
        *url, scale,
        [weakTile, url = *url, pixelWidth](std::shared_ptr<gfx::Image> image, bool fromCache,
                                           bool isFinal, std::optional<base::Error> error) {
            auto tile = weakTile.lock();
            if (!tile || error || !isFinal || !image || !tile->storeData())
                return;
            // A tile reused for another app meanwhile keeps that app's icon.
            if (pv_bestImageURLForWidth(*tile->storeData(), pixelWidth) != url)
                return;
            tile->setImage(image, !fromCache);
        });
    return cell;
}

void VLAppSwooshTableViewCell::didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                        const ui::IndexPath& indexPath) {
    const auto index = static_cast<size_t>(indexPath.item());
    if (index < storeItems_.size()) {
        auto storeID = pv_storeID(storeItems_[index]);
        if (auto d = delegate(); d && storeID)
            d->appsCell(*this, *storeID);
    }
    // Runs even when the item has no store ID or the delegate is gone, so no tile stays selected.
    collectionView.deselectItemAtIndexPath(indexPath, false);
}
