/*
 * Lays out an optional avatar above a centred, multi-line name and reports the height both need.
 * Layout and measuring share nameFrame(), so the reported height matches what is placed. Changes
 * to the name, avatar or text size only request a new layout; the owner has to ask for the size
 * again itself.
 */
#include "ViewControllers/Profile/VLProfileHeaderView.h"

#include <algorithm>

#include "base/Locale.h"
#include "base/Make.h"
#include "contacts/CNContact.h"
#include "healthui/PVUIFonts.h"

namespace {

constexpr double kAvatarSize = 86;
constexpr double kSideMargin = 10;
constexpr double kBaselineBelowAvatar = 29;
constexpr double kTopWithoutAvatar = 10;
constexpr double kBottomMargin = 24;
constexpr double kNameSize = 28;

}  // namespace

VLProfileHeaderView::VLProfileHeaderView() : nameLabel_(base::make<ui::Label>()) {}

void VLProfileHeaderView::didCreate() {
    ui::View::didCreate();
    nameLabel_->setNumberOfLines(0);
    nameLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(nameLabel_);
    updateFont();
}

void VLProfileHeaderView::setFirstName(const std::string& firstName, const std::string& lastName) {
    nameLabel_->setText(contacts::CNContactMediumFullName(firstName, lastName,
                                                          base::Locale::current().identifier()));
    setNeedsLayout();
}

void VLProfileHeaderView::setAvatarView(std::shared_ptr<View> avatarView) {
    // The old view leaves the hierarchy before its pointer is replaced. Passing null removes the
    // avatar, and the name moves up to the top margin.
    if (avatarView_)
        avatarView_->removeFromSuperview();
    avatarView_ = std::move(avatarView);
    if (avatarView_)
        addSubview(avatarView_);
    setNeedsLayout();
}

void VLProfileHeaderView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::View::traitCollectionDidChange(previous);
    updateFont();
    setNeedsLayout();
}

void VLProfileHeaderView::updateFont() {
    // Grows with the text size up to accessibility extra-large, no further.
    gfx::ContentSizeCategory category = std::min(healthui::PVUIApplicationContentSizeCategory(),
                                                 gfx::ContentSizeCategory::AccessibilityExtraLarge);
    nameLabel_->setFont(
        gfx::Font::systemFont(gfx::Font::scaledValue(gfx::TextStyle::Body, kNameSize, category)));
}

// Places the name's first baseline 29 below the avatar. With a baseline offset of 26, y is 86 + 3
// = 89 and the baseline falls at 115. An offset above 29 would pull the label up over the avatar,
// so the gap stops at 0 and y stays 86.
gfx::Rect VLProfileHeaderView::nameFrame(double width) const {
    double w = std::max(0.0, width - 2 * kSideMargin);
    double h = nameLabel_->sizeThatFits({w, 0}).height;
    double y = kTopWithoutAvatar;
    if (avatarView_)
        y = kAvatarSize +
            std::max(0.0, kBaselineBelowAvatar - nameLabel_->firstBaselineOffsetFromTop());
    return {kSideMargin, y, w, h};
}

void VLProfileHeaderView::layoutSubviews() {
    double w = bounds().width();
    // Centred horizontally at the top edge: a width of 320 puts it at x 117.
    if (avatarView_)
        avatarView_->setFrame({(w - kAvatarSize) / 2, 0, kAvatarSize, kAvatarSize});
    nameLabel_->setFrame(nameFrame(w));
}

gfx::Size VLProfileHeaderView::sizeThatFits(gfx::Size size) const {
    double bottom = 0;
    // A hidden name takes no space, leaving 86 + 24 = 110 with an avatar and 24 without. Only the
    // proposed width matters; the proposed height is ignored.
    if (isNameHidden())
        bottom = avatarView_ ? kAvatarSize : 0;
    else
        bottom = nameFrame(size.width).maxY();
    return {size.width, bottom + kBottomMargin};
}
