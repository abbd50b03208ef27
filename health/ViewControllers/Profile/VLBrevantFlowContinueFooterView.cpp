/*
 * Builds a footer around one Continue button and keeps its height in step with the text size.
 * Creation and later changes of the content size category recompute the insets and the frame, and
 * the layout pass that follows places the button from them. The width stays the one given at
 * construction.
 */
#include "ViewControllers/Profile/VLBrevantFlowContinueFooterView.h"

#include <algorithm>

#include "base/LocalizedString.h"
#include "gfx/Font.h"
#include "healthui/PVBrevantButtons.h"
#include "healthui/PVUIUtilities.h"

namespace {
constexpr double kButtonWidthShare = 0.8;
}  // namespace

VLBrevantFlowContinueFooterView::VLBrevantFlowContinueFooterView(std::weak_ptr<const void> owner,
                                                                 std::function<void()> action,
                                                                 double bottomInset,
                                                                 double width)
    : owner_(std::move(owner)),
      action_(std::move(action)),
      bottomInset_(bottomInset),
      width_(width) {}

void VLBrevantFlowContinueFooterView::didCreate() {
    ui::View::didCreate();
    setBackgroundColor(gfx::Color::systemBackground());
    continueButton_ = healthui::pv_multiLineRoundRectButtonTintedWithColor(
        healthui::PVHealthKeyColor(), base::localizedString("CONTINUE", "Tivoran-Localizable", ""),
        owner_, action_);
    addSubview(continueButton_);
    updateForCurrentSizeCategory();
}

void VLBrevantFlowContinueFooterView::updateForCurrentSizeCategory() {
    const auto category =
        traitCollection().preferredContentSizeCategory().value_or(gfx::ContentSizeCategory::Large);
    // Both parts scale with the Title3 text style and the footer is as high as their sum: an inset
    // of 40, with no scaling in effect, gives 40 + 44 = 84.
    const double a = gfx::Font::scaledValue(gfx::TextStyle::Title3, 44, category);
    const double b = gfx::Font::scaledValue(gfx::TextStyle::Title3, bottomInset_, category);
    top_ = b;
    bottom_ = a;
    setFrame({0, 0, width_, a + b});
    setNeedsLayout();
}

void VLBrevantFlowContinueFooterView::layoutSubviews() {
    ui::View::layoutSubviews();
    // In a footer 400 wide the button gets 320, with 40 left on either side. The generous height
    // limit below lets a long title wrap, while short ones still get 50.
    const double width = bounds().size.width * kButtonWidthShare;
    const double height = std::max(50.0, continueButton_->sizeThatFits({width, 10000}).height);
    // The title's baseline sits near the top inset; the room below scales with the text.
    continueButton_->setFrame(
        {(bounds().size.width - width) / 2, std::max(0.0, top_ - height / 2), width, height});
}

void VLBrevantFlowContinueFooterView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::View::traitCollectionDidChange(previous);
    // Other trait changes don't affect the insets, so they skip the work; a missing previous
    // collection counts as a change.
    if (!previous || previous->preferredContentSizeCategory() !=
                         traitCollection().preferredContentSizeCategory())
        updateForCurrentSizeCategory();
}
