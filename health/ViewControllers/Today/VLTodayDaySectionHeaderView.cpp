/*
 * Draws a section title whose height is derived from text baselines. heightThatFits and
 * layoutSubviews measure the label at the same inset width and share topToFirstBaseline, so the
 * height given to the table matches where the text ends up. The font is shared by all headers and
 * refilled when the text size category changes.
 */
#include "ViewControllers/Today/VLTodayDaySectionHeaderView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "ViewControllers/GeneralUIElements/VLVisualEffectView.h"
#include "healthui/PVUIFonts.h"

namespace {

constexpr double kHorizontalInset = 8;

// One font for every header; a header that updates its font refills it.
std::optional<gfx::Font>& sharedTitleFont() {
    // Empty until the first header is created; later headers take the stored font without looking
    // it up again.
    static std::optional<gfx::Font> font;
    return font;
}

}  // namespace

VLTodayDaySectionHeaderView::VLTodayDaySectionHeaderView(std::string reuseIdentifier)
    : ui::TableViewHeaderFooterView(std::move(reuseIdentifier)) {}

void VLTodayDaySectionHeaderView::didCreate() {
    ui::TableViewHeaderFooterView::didCreate();
    setBackgroundView(VLVisualEffectView::ultraLightTintView());
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setNumberOfLines(0);
    // Dark on the light tint, light on the dark one.
    titleLabel_->setTextColor(
        gfx::Color::dynamic(gfx::Color::fromWhite(0.1), gfx::Color::fromWhite(0.92)));
    titleLabel_->setTextAlignment(ui::TextAlignment::Natural);
    titleLabel_->setHyphenationFactor(0.45);
    titleLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    contentView()->addSubview(titleLabel_);
    // updateFont also sets the label's font, so the label has to exist by now.
    if (!sharedTitleFont())
        updateFont();
    titleLabel_->setFont(*sharedTitleFont());
}

void VLTodayDaySectionHeaderView::updateFont() {
    sharedTitleFont().reset();
    sharedTitleFont() = healthui::pv_preferredBoldFontForTextStyle(gfx::TextStyle::Subheadline);
    if (titleLabel_)
        titleLabel_->setFont(*sharedTitleFont());
}

// Needs the label from didCreate. A new title can wrap to a different number of lines, hence the
// new layout.
void VLTodayDaySectionHeaderView::setTitle(std::string title) {
    titleLabel_->setText(std::move(title));
    setNeedsLayout();
}

double VLTodayDaySectionHeaderView::topToFirstBaseline() const {
    if (healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory())
        return healthui::pv_bodyLeading(titleLabel_->font());
    return 27;
}

double VLTodayDaySectionHeaderView::lastBaselineToBottom() const {
    if (healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory())
        return titleLabel_->font().leading() + titleLabel_->font().descender();
    return 10;
}

double VLTodayDaySectionHeaderView::heightThatFits(double width) {
    const double labelWidth = std::max(0.0, width - 2 * kHorizontalInset);
    // The label takes its measured size before its baselines are read, since those offsets are
    // wanted for the wrapped text.
    titleLabel_->setBounds(
        {{0, 0}, titleLabel_->sizeThatFits({labelWidth, std::numeric_limits<double>::max()})});
    const double height = titleLabel_->bounds().height();
    const double first = titleLabel_->firstBaselineOffsetFromTop();
    const double last = height - titleLabel_->lastBaselineOffsetFromBottom();
    return std::ceil(topToFirstBaseline() + (last - first) + lastBaselineToBottom());
}

void VLTodayDaySectionHeaderView::layoutSubviews() {
    ui::TableViewHeaderFooterView::layoutSubviews();
    const gfx::Rect content = contentView()->bounds();
    const double width = std::max(0.0, content.width() - 2 * kHorizontalInset);
    const double height =
        titleLabel_->sizeThatFits({width, std::numeric_limits<double>::max()}).height;
    titleLabel_->setFrame({kHorizontalInset, 0, width, height});
    // The label moves so that its baseline, not its top edge, sits at the wanted distance: with 27
    // wanted and a baseline 15 below the label's top, it starts at 12.
    const double top = topToFirstBaseline() - titleLabel_->firstBaselineOffsetFromTop();
    titleLabel_->setFrame({kHorizontalInset, top, width, height});
}

void VLTodayDaySectionHeaderView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::TableViewHeaderFooterView::traitCollectionDidChange(previous);
    // Only a real change of the size category refills the shared font; without previous traits
    // there is nothing to compare.
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory()) {
        updateFont();
        setNeedsLayout();
    }
}
