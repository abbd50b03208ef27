/*
 * Measures and places a row's three labels by hand. One helper computes the frames for a given
 * width, and both the height request and the layout pass use it, so the two agree as long as they
 * see the same content width. A change of text size renews the fonts and asks for a new layout,
 * because the frames derive from the measured text.
 */
#include "ViewControllers/HealthData/Heart/VLSubtitleDateTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "healthui/PVUIFonts.h"
#include "ui/text/Label.h"

namespace {

constexpr double kSpacing = 8;  // the standard system spacing
constexpr double kMargin = 16;  // the content's layout margins

}  // namespace

VLSubtitleDateTableViewCell::VLSubtitleDateTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {}

void VLSubtitleDateTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    subtitleTextLabel_ = base::make<ui::Label>();
    // Zero lifts the line limit, so a long detail wraps and makes the row taller instead of being
    // cut.
    subtitleTextLabel_->setNumberOfLines(0);
    subtitleTextLabel_->setTextColor(gfx::Color::secondaryLabel());
    mainTextLabel_ = base::make<ui::Label>();
    mainTextLabel_->setTextColor(gfx::Color::label());
    dateTextLabel_ = base::make<ui::Label>();
    dateTextLabel_->setTextColor(gfx::Color::systemGray());
    for (const auto& label : {subtitleTextLabel_, mainTextLabel_, dateTextLabel_})
        contentView()->addSubview(label);
    // The fonts of the size category from the start, not only after a change.
    updateForCurrentSizeCategory();
}

// Needs the three labels, so didCreate calls it last.
void VLSubtitleDateTableViewCell::updateForCurrentSizeCategory() {
    const gfx::Font text = healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body);
    const gfx::Font detail = healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Subheadline);
    subtitleTextLabel_->setFont(detail);
    mainTextLabel_->setFont(text);
    dateTextLabel_->setFont(text);
    setNeedsLayout();
}

VLSubtitleDateTableViewCell::Frames VLSubtitleDateTableViewCell::framesForWidth(
    double width) const {
    Frames f;
    const gfx::Size dateSize = dateTextLabel_->sizeThatFits({0, 0});
    // The date keeps its width (it resists compression); the others share the rest.
    const double dateWidth = std::min(std::ceil(dateSize.width), std::max(0.0, width / 2));
    // Worked from the trailing edge inwards: at width 320 a date 70.3 wide is rounded up to 71 and
    // starts at 241, which leaves 241 - 8 - 16 = 217 for the texts. A very long date is capped at
    // half the width, here 160.
    const double dateX = width - kSpacing - dateWidth;
    const double textWidth = std::max(0.0, dateX - kSpacing - kMargin);
    // An empty detail gets no height, but the gap after it stays, so the main text then starts at
    // 16.
    const double subtitleHeight =
        subtitleTextLabel_->text().empty()
            ? 0
            : std::ceil(subtitleTextLabel_->sizeThatFits({textWidth, 10000}).height);
    const double mainHeight = std::ceil(mainTextLabel_->sizeThatFits({textWidth, 10000}).height);
    f.subtitle = {kMargin, kSpacing, textWidth, subtitleHeight};
    // With a detail 18 high and a main text 21 high, the main text runs from 34 to 55 and the row
    // needs 63.
    f.main = {kMargin, f.subtitle.maxY() + kSpacing, textWidth, mainHeight};
    f.height = f.main.maxY() + kSpacing;
    const double dateHeight = std::ceil(dateSize.height);
    f.date = {dateX, std::round((f.height - dateHeight) / 2), dateWidth, dateHeight};
    return f;
}

double VLSubtitleDateTableViewCell::heightThatFits(double width) {
    // The disclosure indicator takes its share of the width.
    return std::ceil(framesForWidth(std::max(0.0, width - 34)).height);
}

void VLSubtitleDateTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect content = contentView()->bounds();
    Frames f = framesForWidth(content.width());
    // The row may be given another height than it asked for. The two texts move together to stay
    // centred: 63 needed in 80 shifts them by 9, after rounding.
    const double offset = std::round((content.height() - f.height) / 2);
    f.subtitle.origin.y += offset;
    f.main.origin.y += offset;
    subtitleTextLabel_->setFrame(f.subtitle);
    mainTextLabel_->setFrame(f.main);
    // The date is centred anew in the real height, replacing the position computed for the ideal
    // height.
    f.date.origin.y = std::round((content.height() - f.date.height()) / 2);
    dateTextLabel_->setFrame(f.date);
}

void VLSubtitleDateTableViewCell::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::TableViewCell::traitCollectionDidChange(previous);
    // Without earlier traits there is no category to compare with, so a known current one counts
    // as a change. Trait changes that leave the text size alone don't touch the fonts.
    const auto before = previous ? previous->preferredContentSizeCategory() : std::nullopt;
    if (traitCollection().preferredContentSizeCategory() != before)
        updateForCurrentSizeCategory();
}
