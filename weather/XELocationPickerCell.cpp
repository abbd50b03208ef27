/*
 * Shows a place name in dim white with the part that matches the search in full white. setText()
 * builds the attributed string from the two attribute sets, and layoutSubviews() shifts the label
 * by a leading padding that all cells share.
 */
#include "XELocationPickerCell.h"

#include "base/Collation.h"
#include "gfx/AttributedText.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"

namespace {

// One value for every cell. Setting it triggers no layout; a cell picks it up at its next layout
// pass.
double gLeadingPadding = 0;

gfx::Font bodyFont() {
    return gfx::Font::preferred(
        gfx::TextStyle::Body, ui::Screen::main()->traitCollection().effectiveContentSizeCategory());
}

}  // namespace

double XELocationPickerCell::cellLeadingPadding() {
    return gLeadingPadding;
}

void XELocationPickerCell::setCellLeadingPadding(double padding) {
    gLeadingPadding = padding;
}

// Uses the same font as grayTextAttributes(), so a highlight changes only the colour.
gfx::TextAttributes XELocationPickerCell::highlightTextAttributes() {
    return gfx::TextAttributes::of(bodyFont(), gfx::Color::white());
}

gfx::TextAttributes XELocationPickerCell::grayTextAttributes() {
    return gfx::TextAttributes::of(bodyFont(), gfx::Color::white().withAlpha(0.3));
}

void XELocationPickerCell::didCreate() {
    ui::TableViewCell::didCreate();
    setBackgroundColor(gfx::Color::clear());
    auto selected = std::make_shared<ui::View>();
    selected->setBackgroundColor(gfx::Color(142 / 255.0, 142 / 255.0, 142 / 255.0, 0.72));
    setSelectedBackgroundView(selected);
    textLabel()->setAdjustsFontForContentSizeCategory(true);
}

void XELocationPickerCell::setText(const std::string& text, const std::string& highlightedText) {
    auto label = textLabel();
    if (text.empty()) {
        label->setText("");
        return;
    }
    gfx::AttributedText attributed(text, grayTextAttributes());
    auto match = base::localizedStandardRangeOfString(text, highlightedText);
    // Without a match, or with an empty one, the whole text stays dim. A match at 0 of length 3 in
    // "Berlin" brightens "Ber".
    if (match.found() && match.length > 0)
        attributed.setAttributes(
            {static_cast<size_t>(match.location), static_cast<size_t>(match.length)},
            highlightTextAttributes());
    label->setAttributedText(attributed);
}

std::string XELocationPickerCell::contentString() {
    return textLabel()->text();
}

void XELocationPickerCell::layoutSubviews() {
    // Must run first, as the label's y and height are taken over from its result.
    ui::TableViewCell::layoutSubviews();
    auto label = textLabel();
    bool rtl =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;
    double padding = gLeadingPadding;
    gfx::Rect frame = label->frame();
    double width = contentView()->bounds().size.width - padding;
    // In right-to-left the label starts at 0 and the gap opens on the right: content 320 wide with
    // padding 16 gives x 0 and width 304.
    label->setFrame({rtl ? 0 : padding, frame.origin.y, width, frame.size.height});
}
