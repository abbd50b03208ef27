/*
 * Draws one row from a title label, a value text field and a clear button, and keeps its cached
 * strings, fonts and frames in step. Setters store a value, pass it to the subview and, where
 * sizes may change, ask for a layout; layoutSubviews then refreshes the fonts and picks the side
 * by side or the stacked arrangement by the app's text size. heightThatFits repeats the sums of
 * the stacked arrangement, so a change to layoutAccessibility needs a matching change there.
 */
#include "ViewControllers/Profile/VLProfileTableViewCell.h"

#include <algorithm>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "healthui/PVUIFonts.h"

namespace {

constexpr double kTitleX = 15;
constexpr double kGap = 5;
constexpr double kTitleTrailingGap = 20;
constexpr double kEditingInset = 15;
constexpr double kViewingInset = 5;
// The value field takes between 30% and 50% of the content width. At 320 points that is 96 to 160:
// a fit of 40 becomes 96, 120 stays 120, and 200 becomes 160.
constexpr double kValueMaximumShare = 0.5;
constexpr double kValueMinimumShare = 0.3;

// A white minus in a red circle.
std::shared_ptr<gfx::Image> removeButtonImage() {
    // The black disc only supplies the shape; the next step recolours it. Each step is a function
    // static, so the image is composed once and then shared by the cells.
    static const auto image = gfx::ImageContext::render({22, 22}, 0, false, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::black());
        c.fillEllipse({1, 1, 20, 20});
    });
    // Static storage also lets the lambda below use this image without capturing it.
    static const auto tinted = image->withTintColor(gfx::Color(1, 59.0 / 255, 48.0 / 255, 1));
    static const auto composed = gfx::ImageContext::render({22, 22}, 0, false, [](gfx::Context& c) {
        c.drawImage(*tinted, {0, 0, 22, 22});
        c.setFillColor(gfx::Color::white());
        // The bar is centred: 6 + 10 / 2 and 10 + 2 / 2 both give 11, the middle of the 22 point
        // square.
        c.fillRect({6, 10, 10, 2});
    });
    return composed;
}

}  // namespace

VLProfileTableViewCell::VLProfileTableViewCell(ui::TableViewCellStyle style,
                                               std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      displayNameLabel_(base::make<ui::Label>()),
      clearButton_(ui::Button::buttonWithType(ui::ButtonType::Custom)),
      valueField_(base::make<ui::TextField>()) {}

gfx::Color VLProfileTableViewCell::normalDisplayValueColor() {
    return gfx::Color(0.557, 0.557, 0.576, 1);
}

gfx::Color VLProfileTableViewCell::selectedDisplayValueColor() {
    return gfx::Color(0.988, 0.192, 0.349, 1);
}

void VLProfileTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    // Needs a shared pointer to this cell, which does not exist yet in the constructor; that is
    // why the setup is here.
    valueField_->setDelegate(base::sharedFrom<ui::TextFieldDelegate>(this));
    valueField_->setTextColor(normalDisplayValueColor());
    valueField_->setAdjustsFontSizeToFitWidth(true);
    // With interaction off, a tap on the value reaches the row, which decides what to open.
    valueField_->setUserInteractionEnabled(false);
    clearButton_->setImage(removeButtonImage(), ui::ControlStateNormal);
    // Must match displayClearButton_, which starts false, because updateClearButton compares
    // against the button's current state.
    clearButton_->setHidden(true);
    contentView()->addSubview(displayNameLabel_);
    contentView()->addSubview(valueField_);
    contentView()->addSubview(clearButton_);
    updateFonts();
}

void VLProfileTableViewCell::setDisplayName(const std::string& name) {
    if (name == displayName_)
        return;
    displayName_ = name;
    displayNameLabel_->setText(name);
    setNeedsLayout();
}

void VLProfileTableViewCell::setDisplayValue(const std::string& value) {
    if (value == displayValue_)
        return;
    displayValue_ = value;
    // The field may already hold this text, for instance after it was typed there, and is then
    // left untouched.
    if (valueField_->text() != value)
        valueField_->setText(value);
    setNeedsLayout();
}

void VLProfileTableViewCell::takeDisplayValueFromField() {
    // Goes the opposite way from setDisplayValue: the field is the source here, so only the cached
    // string changes.
    displayValue_ = valueField_->text();
    setNeedsLayout();
}

void VLProfileTableViewCell::setShouldUseSelectedColorForDisplayValue(bool selected) {
    useSelectedColor_ = selected;
    valueField_->setTextColor(selected ? selectedDisplayValueColor() : normalDisplayValueColor());
}

void VLProfileTableViewCell::setShouldDisplayClearButtonDuringEditing(bool display) {
    displayClearButton_ = display;
    updateClearButton();
}

// The owner is also the key by which removeClearButtonTarget finds the action again.
void VLProfileTableViewCell::addClearButtonTarget(std::weak_ptr<const void> owner,
                                                  std::function<void()> action) {
    clearButton_->addTarget(
        std::move(owner), [action = std::move(action)](ui::Control&) { action(); },
        ui::ControlEventTouchUpInside);
}

void VLProfileTableViewCell::removeClearButtonTarget(const void* owner) {
    clearButton_->removeTarget(owner, ui::ControlEventTouchUpInside);
}

bool VLProfileTableViewCell::becomeFirstResponder() {
    if (inputView())
        return ui::TableViewCell::becomeFirstResponder();
    // This cell is the field's delegate and refuses editing, so the field accepts focus only where
    // a subclass overrides textFieldShouldBeginEditing.
    return valueField_->becomeFirstResponder();
}

void VLProfileTableViewCell::setEditing(bool editing, bool animated) {
    // The base call comes first because updateClearButton reads isEditing(), which must already
    // have the new value.
    ui::TableViewCell::setEditing(editing, animated);
    updateClearButton();
}

void VLProfileTableViewCell::updateClearButton() {
    // Visible only when both conditions hold: the button was asked for and the cell is editing.
    bool hidden = !(displayClearButton_ && isEditing());
    if (clearButton_->isHidden() == hidden)
        return;
    clearButton_->setHidden(hidden);
    // The title's width depends on whether the button is shown, so the row has to be laid out
    // again.
    setNeedsLayout();
}

void VLProfileTableViewCell::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::TableViewCell::traitCollectionDidChange(previous);
    // With no previous traits to compare, the text size counts as changed.
    if (!previous || previous->preferredContentSizeCategory() !=
                         traitCollection().preferredContentSizeCategory()) {
        updateFonts();
        setNeedsLayout();
    }
}

void VLProfileTableViewCell::updateFonts() {
    gfx::Font body = healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body);
    displayNameLabel_->setFont(body);
    valueField_->setFont(body);
    textLabel()->setFont(body);
    bool accessibility = healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory();
    // The value sits at the trailing edge of a regular row, under the title
    // of an accessibility one.
    ui::TextAlignment regular =
        isRightToLeft() ? ui::TextAlignment::Left : ui::TextAlignment::Right;
    ui::TextAlignment alignment = accessibility ? ui::TextAlignment::Natural : regular;
    displayNameLabel_->setTextAlignment(alignment);
    valueField_->setTextAlignment(alignment);
    // Zero lines lets the title wrap freely at accessibility sizes. At regular sizes it keeps one
    // line and shrinks to fit instead.
    displayNameLabel_->setNumberOfLines(accessibility ? 0 : 1);
    displayNameLabel_->setAdjustsFontSizeToFitWidth(!accessibility);
}

bool VLProfileTableViewCell::isRightToLeft() const {
    return effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;
}

void VLProfileTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Both arrangements measure text with these fonts, so they must be current before any frame is
    // computed.
    updateFonts();
    if (healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory())
        layoutAccessibility();
    else
        layoutRegular();
}

void VLProfileTableViewCell::layoutRegular() {
    const gfx::Rect content = contentView()->bounds();
    const double w = content.width();
    const double h = content.height();
    const double inset = isEditing() ? kEditingInset : kViewingInset;
    const bool rtl = isRightToLeft();

    gfx::Size fieldFit = valueField_->sizeThatFits({0, 0});
    // The upper bound is applied first and the lower one last, so a short value still gets 30% of
    // the row.
    double fieldWidth =
        std::max(std::min(fieldFit.width, w * kValueMaximumShare), w * kValueMinimumShare);
    double fieldX = rtl ? content.minX() + inset : content.maxX() - fieldWidth - inset;
    gfx::Rect field{fieldX, (h - fieldFit.height) / 2, fieldWidth, fieldFit.height};
    valueField_->setFrame(field);

    gfx::Size buttonFit = clearButton_->sizeThatFits({0, 0});
    double buttonX = rtl ? field.maxX() + kGap : field.minX() - kGap - buttonFit.width;
    gfx::Rect button{buttonX, field.center().y - buttonFit.height / 2, buttonFit.width,
                     buttonFit.height};
    clearButton_->setFrame(button);

    // The button gets a frame even while hidden, but the title then runs up to the field instead.
    const gfx::Rect& neighbour = clearButton_->isHidden() ? field : button;
    gfx::Size labelFit = displayNameLabel_->sizeThatFits({0, 0});
    // The gap is taken from the whole distance to the neighbour, not from the title's own start.
    // With a field at x 215 the cap is 195, so a title starting at 15 ends at 210 at the latest.
    // Right-to-left gives the same sum mirrored.
    double available = rtl ? content.maxX() - neighbour.maxX() - kTitleTrailingGap
                           : neighbour.minX() - kTitleTrailingGap;
    // A neighbour that leaves no room gives a width of 0, not a negative one.
    double labelWidth = std::max(0.0, std::min(labelFit.width, available));
    double labelX = rtl ? content.maxX() - labelWidth - kTitleX : kTitleX;
    displayNameLabel_->setFrame({labelX, (h - labelFit.height) / 2, labelWidth, labelFit.height});
}

void VLProfileTableViewCell::layoutAccessibility() {
    const gfx::Rect content = contentView()->bounds();
    const gfx::EdgeInsets margins = contentView()->layoutMargins();
    const double inset = isEditing() ? kEditingInset : kViewingInset;
    const bool rtl = isRightToLeft();
    double width = std::max(0.0, content.width() - margins.left - margins.right);

    double labelHeight = displayNameLabel_->sizeThatFits({width, 0}).height;
    gfx::Rect label{kTitleX, margins.top, width, labelHeight};
    displayNameLabel_->setFrame(label);

    double fieldHeight = valueField_->sizeThatFits({width, 0}).height;
    gfx::Size buttonFit = clearButton_->sizeThatFits({0, 0});
    bool buttonShown = !clearButton_->isHidden();
    // The button's width and inset come off the field only while the button is visible.
    double fieldWidth = width - (buttonShown ? buttonFit.width + inset : 0);
    double fieldY = label.maxY() + kGap;
    double buttonY = fieldY + (fieldHeight - buttonFit.height) / 2;
    double fieldX = kTitleX;
    double buttonX = content.maxX() - buttonFit.width - inset;
    if (!rtl) {
        // Left-to-right puts the button before the value: a 22 point button while editing moves
        // the field to 15 + 22 + 15 = 52. Right-to-left keeps the field at 15 and the button at
        // the far edge.
        buttonX = kTitleX;
        fieldX = buttonShown ? buttonX + buttonFit.width + inset : kTitleX;
    }
    valueField_->setFrame({fieldX, fieldY, std::max(0.0, fieldWidth), fieldHeight});
    clearButton_->setFrame({buttonX, buttonY, buttonFit.width, buttonFit.height});
}

// At regular sizes the base class decides. At accessibility sizes the height is top margin, title,
// gap, value and bottom margin, as layoutAccessibility stacks them.
double VLProfileTableViewCell::heightThatFits(double width) {
    if (!healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory())
        return ui::TableViewCell::heightThatFits(width);
    const gfx::EdgeInsets margins = contentView()->layoutMargins();
    // What the accessory or the editing control takes is not the content's.
    double taken = bounds().width() > 0 ? bounds().width() - contentView()->bounds().width() : 0;
    // A row 320 wide with a 290 wide content view loses 30 before the margins. A row without
    // bounds yet loses nothing. The value is measured at the full width even when the button
    // narrows it, as the layout does too.
    double fitWidth = std::max(0.0, width - taken - margins.left - margins.right);
    return displayNameLabel_->sizeThatFits({fitWidth, 0}).height + kGap +
           valueField_->sizeThatFits({fitWidth, 0}).height + margins.top + margins.bottom;
}
