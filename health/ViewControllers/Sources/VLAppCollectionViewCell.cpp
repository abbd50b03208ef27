/*
 * Draws an app tile from a store item and a separately delivered image. Setting the item fills the
 * two labels and requests layout; the image can come later and may fade in. Layout places the
 * labels by text baseline under a square icon, while static height functions let a caller size the
 * tile before any cell exists. Reuse clears the item and image but leaves the display mode alone.
 */
#include "ViewControllers/Sources/VLAppCollectionViewCell.h"

#include "PVStoreDataAdditions.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Font.h"

VLAppCollectionViewCell::VLAppCollectionViewCell() = default;

void VLAppCollectionViewCell::didCreate() {
    ui::CollectionViewCell::didCreate();
    titleLabel_ = base::make<ui::Label>();
    titleLabel_->setFont(gfx::Font::systemFont(10));
    titleLabel_->setTextColor(gfx::Color::label());
    titleLabel_->setBackgroundColor(gfx::Color::clear());
    titleLabel_->setNumberOfLines(2);
    // Lets glyphs that reach outside the label's frame still be drawn.
    titleLabel_->setClipsToBounds(false);
    priceLabel_ = base::make<ui::Label>();
    priceLabel_->setFont(gfx::Font::systemFont(10));
    priceLabel_->setTextColor(gfx::Color::secondaryLabel());
    priceLabel_->setBackgroundColor(gfx::Color::clear());
    icon_ = base::make<ui::ImageView>();
    icon_->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    contentView()->addSubview(icon_);
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(priceLabel_);
}

double VLAppCollectionViewCell::topToIconHeightWithDisplayMode(uint64_t displayMode) {
    return displayMode == 1 ? 16 : 8;
}

double VLAppCollectionViewCell::priceToBottomHeightWithDisplayMode(uint64_t displayMode) {
    return displayMode == 1 ? 16 : 0;
}

// Adds a fixed 42 points for text to the icon and the mode's margins. A 60-point icon gives 60 +
// 16 + 42 + 16 = 134 in mode 1 and 60 + 8 + 42 + 0 = 110 in mode 0.
double VLAppCollectionViewCell::heightWithIconSize(gfx::Size iconSize, uint64_t displayMode) {
    return iconSize.height + topToIconHeightWithDisplayMode(displayMode) + 16 + 26 +
           priceToBottomHeightWithDisplayMode(displayMode);
}

void VLAppCollectionViewCell::setDisplayMode(uint64_t displayMode) {
    displayMode_ = displayMode;
    setNeedsLayout();
}

void VLAppCollectionViewCell::setStoreData(std::optional<base::Value> storeData) {
    if (storeData == storeData_)
        return;
    storeData_ = std::move(storeData);
    std::string title;
    std::string price;
    // Without an item both strings stay empty, which clears the labels. An installed app shows the
    // note in place of its price, and a missing price becomes empty text.
    if (storeData_) {
        title = pv_title(*storeData_);
        if (pv_isInstalled(*storeData_))
            price = base::localizedString("APP_ALREADY_INSTALLED", "Tivoran-Localizable");
        else
            price = pv_priceFormatted(*storeData_).value_or("");
    }
    titleLabel_->setText(title);
    priceLabel_->setText(price);
    setNeedsLayout();
}

void VLAppCollectionViewCell::setImage(std::shared_ptr<gfx::Image> image, bool animated) {
    // Compares pointers, so handing over the same image again doesn't restart the fade.
    if (image == icon_->image())
        return;
    icon_->setAlpha(0);
    icon_->setImage(std::move(image));
    if (animated) {
        // The block holds the image view itself, so it doesn't depend on the cell.
        auto icon = icon_;
        ui::View::animate(0.3, [icon] { icon->setAlpha(1); });
    } else {
        icon_->setAlpha(1);
    }
}

void VLAppCollectionViewCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    icon_->setAlpha(0);
    icon_->setImage(nullptr);
    // Clearing the item also lets the same item be set again later without being taken for
    // unchanged.
    setStoreData(std::nullopt);
}

void VLAppCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const gfx::Rect bounds = contentView()->bounds();
    // The icon is as wide as the tile (the row sizes tiles by the icon).
    const double side = bounds.width();
    icon_->setFrame({0, topToIconHeightWithDisplayMode(displayMode_), side, side});
    const double width = bounds.width();
    const gfx::Size title = titleLabel_->sizeThatFits({width, 1e6});
    // Subtracting the label's own baseline offset puts the first line's baseline, not the frame's
    // top, 16 points below the icon. With the icon ending at 76 and an offset of 10, the frame
    // starts at 76 + 16 - 10 = 82.
    const double titleTop =
        icon_->frame().maxY() + kTitleBaselineBelowIcon - titleLabel_->firstBaselineOffsetFromTop();
    titleLabel_->setFrame({0, titleTop, width, title.height});
    // Measured from the last line, so the price moves down when the title wraps to two lines. It
    // needs the title's frame to be set first.
    const double titleLastBaseline =
        titleLabel_->frame().maxY() - titleLabel_->lastBaselineOffsetFromBottom();
    const gfx::Size price = priceLabel_->sizeThatFits({width, 1e6});
    priceLabel_->setFrame(
        {0,
         titleLastBaseline + kPriceBaselineBelowTitle - priceLabel_->firstBaselineOffsetFromTop(),
         width, price.height});
}
