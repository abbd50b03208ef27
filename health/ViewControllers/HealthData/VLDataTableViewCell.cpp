/*
 * Lays out a row with an optional icon, a value at the leading edge and a date at the trailing
 * edge, mirrored for right-to-left languages. The setters store a string, hand it to a label and
 * request layout. layoutSubviews lets the stock cell size the labels first, then caps their widths
 * and places them itself, except at accessibility text sizes, where the stock arrangement stays.
 * Both labels share one cached font, renewed when the text size setting changes.
 */
#include "ViewControllers/HealthData/VLDataTableViewCell.h"

#include <algorithm>

#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

namespace {
constexpr double kVerticalMargin = 7;
constexpr double kLeadingMargin = 15;
constexpr double kTrailingMargin = 5;
constexpr double kEditingTrailingMargin = 15;
constexpr double kSpacing = 5;
}  // namespace

VLDataTableViewCell::VLDataTableViewCell(ui::TableViewCellStyle style,
                                         std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void VLDataTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    for (const auto& label : {textLabel(), detailTextLabel()}) {
        label->setTextAlignment(ui::TextAlignment::Natural);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setFont(bodyFont());
    }
    detailTextLabel()->setTextColor(gfx::Color::secondaryLabel());
}

// Created on first use and kept until traitCollectionDidChange drops it. The reference points into
// the cache, so do not hold it across a text size change.
const gfx::Font& VLDataTableViewCell::bodyFont() {
    if (!bodyFont_)
        bodyFont_ = healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body);
    return *bodyFont_;
}

// Affects the value label only; the date label keeps the shrinking that didCreate turned on.
void VLDataTableViewCell::setDisplayValueAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSize_ = adjusts;
    textLabel()->setAdjustsFontSizeToFitWidth(adjusts);
}

void VLDataTableViewCell::setDisplayValue(std::string value) {
    displayValue_ = std::move(value);
    textLabel()->setText(displayValue_);
    contentView()->setNeedsLayout();
    setNeedsLayout();
}

void VLDataTableViewCell::setDateString(std::string date) {
    dateString_ = std::move(date);
    detailTextLabel()->setText(dateString_);
    contentView()->setNeedsLayout();
    setNeedsLayout();
}

void VLDataTableViewCell::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::TableViewCell::traitCollectionDidChange(previous);
    if (!previous || previous->preferredContentSizeCategory() ==
                         traitCollection().preferredContentSizeCategory())
        return;
    // The cache has to be emptied before the labels are set again, or bodyFont() would return the
    // font of the old size.
    bodyFont_.reset();
    textLabel()->setFont(bodyFont());
    detailTextLabel()->setFont(bodyFont());
    setNeedsLayout();
}

void VLDataTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Returning here also leaves marginInsets_ and the separator inset as they were before this
    // pass.
    if (healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory())
        return;
    const bool rtl =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;
    const double leading = kLeadingMargin;
    const double trailing = isEditing() ? kEditingTrailingMargin : kTrailingMargin;
    // The order is top, left, bottom, right. Outside editing this gives left 15 and right 5, or
    // left 5 and right 15 when mirrored.
    marginInsets_ = {kVerticalMargin, rtl ? trailing : leading, kVerticalMargin,
                     rtl ? leading : trailing};

    const gfx::Rect bounds = contentView()->bounds();
    const double left = bounds.origin.x + marginInsets_.left;
    const double right = bounds.origin.x + bounds.size.width - marginInsets_.right;
    // Positions along the reading direction: 0 at the leading edge of R.
    const double width = right - left;
    // Turns a reading position into an x. In a 320 wide content view outside editing, a 100 wide
    // item at position 0 gets x 15 left to right; mirrored, it gets 305 - 0 - 100 = 205 and so
    // ends at the leading margin.
    auto toX = [&](double position, double length) {
        return rtl ? right - position - length : left + position;
    };
    double start = 0;
    auto image = imageView();
    if (image->image() && !image->isHidden()) {
        gfx::Rect frame = image->frame();
        if (rtl) {
            // The base cell lays out left to right only; the icon leads on the right.
            frame.origin.x = bounds.origin.x + bounds.size.width -
                             (frame.origin.x - bounds.origin.x) - frame.size.width;
            image->setFrame(frame);
        }
        // Measured from the leading margin, so both directions agree. A 30 wide icon at x 15 in a
        // 320 wide view ends at 30; mirrored it sits at 275, and 305 - 275 is 30 again. The value
        // then starts at 35.
        const double imageTrailing =
            rtl ? right - frame.origin.x : frame.origin.x + frame.size.width - left;
        start = imageTrailing + kSpacing;
    }
    const double available = width - start;

    auto value = textLabel();
    const gfx::Size valueSize = value->frame().size;
    // Half of the space after the icon is the most the value may take, so a long value cannot
    // crowd out the date. With 300 in all and a start of 35, the cap is 132.5.
    const double valueWidth = std::min(valueSize.width, available * 0.5);
    value->setFrame(healthui::PVUIRectIntegralToScreenScale(
        {toX(start, valueWidth), bounds.origin.y + (bounds.size.height - valueSize.height) / 2,
         valueWidth, valueSize.height}));

    auto date = detailTextLabel();
    const gfx::Size dateSize = date->frame().size;
    const double valueEnd = start + valueWidth;
    // The date may use whatever the value leaves, not just half: a 60 wide value starting at 35
    // leaves 300 - 95 - 5 = 200. The outer max keeps the width from going negative when nothing is
    // left.
    const double dateWidth = std::max(0.0, std::min(dateSize.width, width - valueEnd - kSpacing));
    date->setFrame(healthui::PVUIRectIntegralToScreenScale(
        {toX(width - dateWidth, dateWidth),
         bounds.origin.y + (bounds.size.height - dateSize.height) / 2, dateWidth,
         dateSize.height}));

    // The separator starts under the value.
    const gfx::Rect valueFrame = contentView()->convertRectToView(value->frame(), this);
    // The label's frame is in the content view's coordinates and the inset is in the cell's, hence
    // the conversion. When mirrored, the distance is taken from the right edge, but it still goes
    // in the left slot of the insets.
    const double valueLeading =
        rtl ? this->bounds().size.width - (valueFrame.origin.x + valueFrame.size.width)
            : valueFrame.origin.x;
    setSeparatorInset(gfx::EdgeInsets{0, valueLeading, 0, 0});
}
