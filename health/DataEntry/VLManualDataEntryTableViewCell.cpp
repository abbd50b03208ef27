/*
 * Lays out and drives one row of a data-entry table: a name, a value field and a unit. didCreate
 * builds the views, then their constraints, and picks the layout for the text size last. A user
 * edit goes through valueFieldDidChange, which cleans the text, writes it back and hands the
 * result to the delegate. Regular and stacked constraints are swapped as the text size changes,
 * and the horizontal ones of the regular layout are rebuilt from measured label widths. A locale
 * change empties the field and reloads the separator used for cleaning.
 */
#include "DataEntry/VLManualDataEntryTableViewCell.h"

#include <map>

#include "base/Locale.h"
#include "base/Make.h"
#include "healthui/PVCaretOptionalTextField.h"
#include "healthui/PVUIFonts.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/text/Label.h"

namespace {

// The visual format strings below repeat these numbers as literals, so a change here has to be
// made there too.
constexpr double kVerticalMargin = 10;
constexpr double kHorizontalMargin = 15;
constexpr double kUnitSpacing = 3;

// Cuts the text at each separator and returns at least one piece, so a caller may read the first
// without a check. With "." as separator, "1.2.3" gives "1", "2" and "3", "5." gives "5" and an
// empty piece, and empty text gives one empty piece. The separator must not be empty: find would
// match at start without moving on, and the loop would not end.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t found = text.find(separator, start);
        if (found == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

}  // namespace

// Only stores its arguments. The views wait for didCreate because setting them up calls
// shared_from_this, which does not work during construction.
VLManualDataEntryTableViewCell::VLManualDataEntryTableViewCell(std::string displayName,
                                                               std::string unitName,
                                                               VLManualDataEntryType dataEntryType)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::nullopt),
      dataEntryType_(dataEntryType),
      initialDisplayName_(std::move(displayName)),
      initialUnitName_(std::move(unitName)) {}

// The observer's lambda holds the cell weakly, so removal is about dropping the registration
// rather than preventing a call into a dead cell.
VLManualDataEntryTableViewCell::~VLManualDataEntryTableViewCell() {
    if (localeObserver_)
        base::NotificationCenter::defaultCenter().removeObserver(localeObserver_);
}

void VLManualDataEntryTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    updateDecimalSeparator();
    // The constraints refer to the views, and the size update further down activates the
    // constraints, so these steps must keep their order.
    setupUI(initialDisplayName_, initialUnitName_);
    setupConstraints();
    // For the other types the formatter stays unset, and sanitizedTextFieldText returns before it
    // would need it.
    if (isTyped()) {
        integerNumberFormatter_.emplace();
        integerNumberFormatter_->setLocale(base::Locale::current());
        integerNumberFormatter_->setMaximumFractionDigits(0);
        // An integer field keeps what stands before the separator.
        integerNumberFormatter_->setRoundingMode(base::NumberFormatter::RoundingMode::Down);
    }
    updateForCurrentSizeCategory();
    // A strong pointer in the registered lambda would keep the cell alive, and the destructor that
    // removes the observer would not run.
    std::weak_ptr<VLManualDataEntryTableViewCell> weak =
        std::static_pointer_cast<VLManualDataEntryTableViewCell>(shared_from_this());
    localeObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        base::Locale::currentLocaleDidChangeNotification, nullptr, nullptr,
        [weak](const base::Notification&) {
            if (auto cell = weak.lock())
                cell->localeDidChange();
        });
}

// The font is cached until updateFont resets it, so one given to setBodyFont lasts only until the
// next text size update, including the one in didCreate. The reference points into the cache and
// must not be kept across a reset.
const gfx::Font& VLManualDataEntryTableViewCell::bodyFont() {
    if (!bodyFont_)
        bodyFont_ = healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body);
    return *bodyFont_;
}

std::string VLManualDataEntryTableViewCell::value() const {
    return valueField_->text();
}

void VLManualDataEntryTableViewCell::setValue(std::string value) {
    valueField_->setText(std::move(value));
}

std::string VLManualDataEntryTableViewCell::displayName() const {
    return displayNameLabel_->text();
}

void VLManualDataEntryTableViewCell::setDisplayName(std::string name) {
    displayNameLabel_->setText(std::move(name));
    // The regular layout fixes the name label at its measured width, so a new name needs new
    // constraints.
    updateDisplayNameLabelConstraints();
    setNeedsUpdateConstraints();
}

const std::shared_ptr<ui::View>& VLManualDataEntryTableViewCell::inputView() const {
    return valueField_->inputView();
}

void VLManualDataEntryTableViewCell::setInputView(std::shared_ptr<ui::View> view) {
    valueField_->setInputView(std::move(view));
}

// The field takes no touches outside editing, since setupUI switches interaction off. Interaction
// is therefore enabled here before the focus is requested, and endEditing disables it again.
void VLManualDataEntryTableViewCell::beginEditing() {
    if (dataEntryType_ == VLManualDataEntryTypeNone)
        return;
    valueField_->setUserInteractionEnabled(true);
    valueField_->becomeFirstResponder();
}

void VLManualDataEntryTableViewCell::endEditing() {
    if (dataEntryType_ == VLManualDataEntryTypeNone)
        return;
    valueField_->setUserInteractionEnabled(false);
    valueField_->resignFirstResponder();
}

void VLManualDataEntryTableViewCell::setupUI(const std::string& displayName,
                                             const std::string& unitName) {
    // The text of a picker row is not typed, so caret and selection are off, and long text shrinks
    // to fit the width.
    if (dataEntryType_ == VLManualDataEntryTypePicker) {
        auto field = base::make<healthui::PVCaretOptionalTextField>();
        field->setCaretHidden(true);
        field->setSelectionAllowed(false);
        field->setAdjustsFontSizeToFitWidth(true);
        valueField_ = field;
    } else {
        valueField_ = base::make<ui::TextField>();
    }
    valueField_->setDelegate(
        std::static_pointer_cast<VLManualDataEntryTableViewCell>(shared_from_this()));
    // Sets the value against the unit: on the right in a left-to-right locale, on the left
    // otherwise. The stacked layout reverses this later.
    valueField_->setTextAlignment(base::Locale::current().isRightToLeft()
                                      ? ui::TextAlignment::Left
                                      : ui::TextAlignment::Right);
    valueField_->setUserInteractionEnabled(false);
    // The cell owns the field and the field holds this lambda, so a strong capture would form a
    // cycle and neither would be freed.
    std::weak_ptr<VLManualDataEntryTableViewCell> weak =
        std::static_pointer_cast<VLManualDataEntryTableViewCell>(shared_from_this());
    valueField_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto cell = weak.lock())
                cell->valueFieldDidChange();
        },
        ui::ControlEventEditingChanged);
    if (dataEntryType_ == VLManualDataEntryTypeInteger)
        valueField_->setKeyboardType(ui::KeyboardType::NumberPad);
    else if (dataEntryType_ == VLManualDataEntryTypeDecimal)
        valueField_->setKeyboardType(ui::KeyboardType::DecimalPad);
    valueField_->setFont(bodyFont());
    valueField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(valueField_);

    displayNameLabel_ = base::make<ui::Label>(displayName);
    displayNameLabel_->setTextColor(gfx::Color::systemGray());
    displayNameLabel_->setFont(bodyFont());
    displayNameLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(displayNameLabel_);

    unitLabel_ = base::make<ui::Label>(unitName);
    unitLabel_->setFont(bodyFont());
    unitLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The value takes the room the unit does not need.
    unitLabel_->setContentHuggingPriority(ui::LayoutPriorityDefaultHigh,
                                          ui::LayoutConstraintAxis::Horizontal);
    contentView()->addSubview(unitLabel_);
}

// Prepares both sets without activating either; updateForCurrentSizeCategory does that. The
// regular set is vertical only, because its horizontal part depends on label widths and is built
// in updateDisplayNameLabelConstraints.
void VLManualDataEntryTableViewCell::setupConstraints() {
    const std::map<std::string, ui::LayoutItem> views = {
        {"value", valueField_}, {"name", displayNameLabel_}, {"unit", unitLabel_}};
    for (const char* format : {"V:|-10-[name]-10-|", "V:|-10-[value]-10-|", "V:|-10-[unit]-10-|"}) {
        auto constraints = ui::LayoutConstraint::constraintsWithVisualFormat(format, 0, {}, views);
        regularLayoutConstraints_.insert(regularLayoutConstraints_.end(), constraints.begin(),
                                         constraints.end());
    }

    const std::shared_ptr<ui::View>& content = contentView();
    // Kept in its own member because its constant changes with the unit text.
    largeTextValueFieldToUnitLabelSpacingConstraint_ =
        unitLabel_->leadingAnchor()->constraintEqualToAnchor(valueField_->trailingAnchor(),
                                                             kUnitSpacing);
    // The name takes the first line at full width. Value and unit share the second line and a
    // baseline, with the unit ending at the trailing margin.
    largeTextLayoutConstraints_ = {
        displayNameLabel_->topAnchor()->constraintEqualToAnchor(content->topAnchor(),
                                                                kVerticalMargin),
        valueField_->bottomAnchor()->constraintEqualToAnchor(content->bottomAnchor(),
                                                             -kVerticalMargin),
        displayNameLabel_->leadingAnchor()->constraintEqualToAnchor(content->leadingAnchor(),
                                                                    kHorizontalMargin),
        valueField_->leadingAnchor()->constraintEqualToAnchor(content->leadingAnchor(),
                                                              kHorizontalMargin),
        displayNameLabel_->trailingAnchor()->constraintEqualToAnchor(content->trailingAnchor(),
                                                                     -kHorizontalMargin),
        unitLabel_->trailingAnchor()->constraintEqualToAnchor(content->trailingAnchor(),
                                                              -kHorizontalMargin),
        valueField_->topAnchor()->constraintEqualToAnchor(displayNameLabel_->bottomAnchor(),
                                                          kUnitSpacing),
        unitLabel_->firstBaselineAnchor()->constraintEqualToAnchor(
            valueField_->firstBaselineAnchor()),
        largeTextValueFieldToUnitLabelSpacingConstraint_,
    };
}

bool VLManualDataEntryTableViewCell::isAccessibilitySize() const {
    // The cell's own traits once it has them; before, the app's text size.
    if (auto category = traitCollection().preferredContentSizeCategory())
        return gfx::isAccessibilityCategory(*category);
    return healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory();
}

// The order matters: the font is renewed first so that label widths are measured with it, and
// largeText_ is set before updateDisplayNameLabelConstraints, which builds nothing in the stacked
// layout.
void VLManualDataEntryTableViewCell::updateForCurrentSizeCategory() {
    updateFont();
    largeText_ = isAccessibilitySize();
    updateDisplayNameLabelConstraints();
    const bool rightToLeft = base::Locale::current().isRightToLeft();
    if (largeText_) {
        // The old set goes before the new one comes, so the two do not compete for the same views.
        ui::LayoutConstraint::deactivateConstraints(regularLayoutConstraints_);
        ui::LayoutConstraint::activateConstraints(largeTextLayoutConstraints_);
        // Without a unit the gap is closed, so the value is not held 3 points short of the empty
        // label.
        largeTextValueFieldToUnitLabelSpacingConstraint_->setConstant(
            unitLabel_->text().empty() ? 0 : kUnitSpacing);
        // In the stacked layout the value starts at the leading edge, under the name, instead of
        // sitting by the unit.
        valueField_->setTextAlignment(rightToLeft ? ui::TextAlignment::Right
                                                  : ui::TextAlignment::Left);
    } else {
        ui::LayoutConstraint::deactivateConstraints(largeTextLayoutConstraints_);
        ui::LayoutConstraint::activateConstraints(regularLayoutConstraints_);
        valueField_->setTextAlignment(rightToLeft ? ui::TextAlignment::Left
                                                  : ui::TextAlignment::Right);
    }
    setNeedsLayout();
}

void VLManualDataEntryTableViewCell::updateFont() {
    // Dropping the cached font makes bodyFont() fetch one for the current text size.
    bodyFont_.reset();
    const gfx::Font& font = bodyFont();
    valueField_->setFont(font);
    displayNameLabel_->setFont(font);
    unitLabel_->setFont(font);
    setNeedsUpdateConstraints();
}

// Rebuilds the horizontal part of the regular layout. The previous constraints are removed first,
// since they carry the old widths. Name and unit are fixed at their fitted widths and the value
// gets the rest: in a 320-wide cell, a name of 50 and a unit of 20 leave 320 - 15 - 50 - 3 - 20 -
// 15 = 217, less the standard gap after the name.
void VLManualDataEntryTableViewCell::updateDisplayNameLabelConstraints() {
    contentView()->removeConstraints(displayNameLabelConstraints_);
    displayNameLabelConstraints_.clear();
    // The stacked layout places the views horizontally itself.
    if (largeText_)
        return;
    const std::map<std::string, ui::LayoutItem> views = {
        {"value", valueField_}, {"name", displayNameLabel_}, {"unit", unitLabel_}};
    std::map<std::string, double> metrics = {
        {"displayNameLabelWidth",
         displayNameLabel_->systemLayoutSizeFittingSize(ui::View::LayoutFittingCompressedSize)
             .width}};
    std::vector<std::string> formats;
    if (!unitLabel_->text().empty()) {
        metrics["unitLabelWidth"] =
            unitLabel_->systemLayoutSizeFittingSize(ui::View::LayoutFittingCompressedSize).width;
        formats = {"H:|-15-[name(displayNameLabelWidth)]-[value]-3-[unit(unitLabelWidth)]-15-|"};
    } else {
        // The empty unit label sits out of the way at the trailing edge.
        formats = {"H:|-15-[name(displayNameLabelWidth)]-[value]-15-|", "H:[unit(0)]-15-|"};
    }
    for (const std::string& format : formats) {
        auto constraints =
            ui::LayoutConstraint::constraintsWithVisualFormat(format, 0, metrics, views);
        displayNameLabelConstraints_.insert(displayNameLabelConstraints_.end(), constraints.begin(),
                                            constraints.end());
    }
    contentView()->addConstraints(displayNameLabelConstraints_);
}

// Uses a formatter of its own because integerNumberFormatter_ exists only for typed rows and is
// not made yet when didCreate calls this.
void VLManualDataEntryTableViewCell::updateDecimalSeparator() {
    base::NumberFormatter formatter;
    formatter.setLocale(base::Locale::current());
    decimalSeparator_ = formatter.decimalSeparator();
}

void VLManualDataEntryTableViewCell::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::TableViewCell::traitCollectionDidChange(previous);
    // Without previous traits, or when the text size is unchanged, the layout stays as it is.
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory())
        updateForCurrentSizeCategory();
}

void VLManualDataEntryTableViewCell::valueFieldDidChange() {
    // The cleaned text is written back first and then read from the field, so the delegate gets
    // what the field shows.
    valueField_->setText(sanitizedTextFieldText(valueField_->text()));
    if (auto d = delegate())
        d->manualDataEntryTableViewCell(*this, valueField_->text());
}

void VLManualDataEntryTableViewCell::localeDidChange() {
    // Text typed with the old separator could be misread under the new one: once "." is the
    // separator, "1,5" no longer splits at the comma. The field and the fallback text are
    // therefore both emptied.
    valueField_->setText("");
    lastValidSanitizedText_.clear();
    // Separator and formatter must change together, since removeDecimalSeparatorsFromText joins
    // text with the one and parses it with the other.
    updateDecimalSeparator();
    if (integerNumberFormatter_)
        integerNumberFormatter_->setLocale(base::Locale::current());
}

// Decides what a typed field holds after an edit. A readable number becomes the new fallback, and
// text that cannot be read is replaced by the previous fallback, which undoes the keystroke. If
// "12" was accepted and the formatter refuses "12x", the field goes back to "12".
std::string VLManualDataEntryTableViewCell::sanitizedTextFieldText(const std::string& text) {
    if (!isTyped())
        return text;
    // Handled before the parsing, which would turn empty text into "0" and make it impossible to
    // clear the field.
    if (text.empty()) {
        lastValidSanitizedText_.clear();
        return lastValidSanitizedText_;
    }
    if (auto cleaned = removeDecimalSeparatorsFromText(text); cleaned && !cleaned->empty())
        lastValidSanitizedText_ = *cleaned;
    return lastValidSanitizedText_;
}

// Returns the text with at most one separator, or nothing if the formatter cannot read it. Only
// the first two pieces count: with "." as separator, "1.2.3" becomes "1.2".
std::optional<std::string> VLManualDataEntryTableViewCell::removeDecimalSeparatorsFromText(
    const std::string& text) const {
    const std::vector<std::string> pieces = split(text, decimalSeparator_);
    // Lets a number start with the separator: ".5" is read as "0.5".
    const std::string whole = pieces[0].empty() ? "0" : pieces[0];
    if (pieces.size() == 1) {
        if (integerNumberFormatter_->numberFromString(whole))
            return whole;
        return std::nullopt;
    }
    const std::string joined = whole + decimalSeparator_ + pieces[1];
    const std::optional<double> number = integerNumberFormatter_->numberFromString(joined);
    if (!number)
        return std::nullopt;
    // An integer row writes the parsed number without its fraction, so "72.9" becomes "72". A
    // decimal row keeps the joined text instead of reformatting it, so the final zero of "1.50"
    // survives while the user is still typing.
    if (dataEntryType_ == VLManualDataEntryTypeInteger)
        return integerNumberFormatter_->stringFromNumber(*number);
    return joined;
}

// --- ui::TextFieldDelegate ---------------------------------------------------------------------

bool VLManualDataEntryTableViewCell::textFieldShouldBeginEditing(ui::TextField&) {
    return dataEntryType_ != VLManualDataEntryTypeNone;
}

void VLManualDataEntryTableViewCell::textFieldDidBeginEditing(ui::TextField& field) {
    // The tint colour marks the field only while it is edited; textFieldDidEndEditing tests the
    // same flag before restoring the label colour.
    if (shouldHighlightWhenEditing_)
        field.setTextColor(field.tintColor());
}

void VLManualDataEntryTableViewCell::textFieldDidEndEditing(ui::TextField& field) {
    if (shouldHighlightWhenEditing_)
        field.setTextColor(gfx::Color::label());
}

bool VLManualDataEntryTableViewCell::textFieldShouldChangeCharactersInRange(ui::TextField&,
                                                                            base::Range,
                                                                            const std::string&) {
    // A picker writes the text of a picker-backed field; nothing is typed there.
    return isTyped();
}
