#pragma once
// The row of a manual data-entry screen that shows one entered value: a grey
// name on the leading side, the value in a text field and an optional unit
// after it. Typed numbers (integer, decimal) are cleaned keystroke by
// keystroke so that the field only holds a number the locale can read; for a
// picker-backed value the field is a display only, written by its entry item.
// Accessibility text sizes stack the name above the value.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/NumberFormatter.h"
#include "gfx/Font.h"
#include "healthui/PVDisplayType.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/TextField.h"

namespace ui {
class Label;
class LayoutConstraint;
}  // namespace ui

enum VLManualDataEntryType : uint64_t {
    VLManualDataEntryTypeNone = 0,
    VLManualDataEntryTypeInteger = 1,
    VLManualDataEntryTypeDecimal = 2,
    VLManualDataEntryTypePicker = 3,
};

class VLManualDataEntryTableViewCell;

class VLManualDataEntryTableViewCellDelegate {
  public:
    virtual ~VLManualDataEntryTableViewCellDelegate() = default;
    // After every user edit of a typed field, with the cleaned text.
    virtual void manualDataEntryTableViewCell(VLManualDataEntryTableViewCell& cell,
                                              const std::string& value) = 0;
};

class VLManualDataEntryTableViewCell : public ui::TableViewCell, public ui::TextFieldDelegate {
  public:
    VLManualDataEntryTableViewCell(std::string displayName,
                                   std::string unitName,
                                   VLManualDataEntryType dataEntryType);
    VLManualDataEntryTableViewCell(ui::TableViewCellStyle, std::optional<std::string>) = delete;
    ~VLManualDataEntryTableViewCell() override;
    void didCreate() override;

    std::string className() const override { return "VLManualDataEntryTableViewCell"; }

    VLManualDataEntryType dataEntryType() const { return dataEntryType_; }

    std::string value() const;
    void setValue(std::string value);
    std::string displayName() const;
    void setDisplayName(std::string name);

    const std::shared_ptr<healthui::PVDisplayType>& displayType() const { return displayType_; }
    void setDisplayType(std::shared_ptr<healthui::PVDisplayType> type) {
        displayType_ = std::move(type);
    }
    bool shouldHighlightWhenEditing() const { return shouldHighlightWhenEditing_; }
    void setShouldHighlightWhenEditing(bool highlight) { shouldHighlightWhenEditing_ = highlight; }
    std::shared_ptr<VLManualDataEntryTableViewCellDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<VLManualDataEntryTableViewCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The body font at the current text size, made on first use.
    const gfx::Font& bodyFont();
    void setBodyFont(gfx::Font font) { bodyFont_ = std::move(font); }

    const std::shared_ptr<ui::View>& inputView() const;
    void setInputView(std::shared_ptr<ui::View> view);

    // Types 1 to 3 take the focus (keyboard or input view); type 0 never does.
    void beginEditing();
    void endEditing();

    const std::shared_ptr<ui::TextField>& valueField() const { return valueField_; }
    const std::shared_ptr<ui::Label>& displayNameLabel() const { return displayNameLabel_; }
    const std::shared_ptr<ui::Label>& unitLabel() const { return unitLabel_; }
    // Whether the stacked layout of the accessibility text sizes is on.
    bool usesLargeTextLayout() const { return largeText_; }

    // What a keystroke leaves in a typed field; other types keep the text.
    std::string sanitizedTextFieldText(const std::string& text);

    // ui::View:
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // ui::TextFieldDelegate:
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field,
                                                base::Range range,
                                                const std::string& replacement) override;

  private:
    bool isTyped() const {
        return dataEntryType_ == VLManualDataEntryTypeInteger ||
               dataEntryType_ == VLManualDataEntryTypeDecimal;
    }
    bool isAccessibilitySize() const;
    void setupUI(const std::string& displayName, const std::string& unitName);
    void setupConstraints();
    void updateForCurrentSizeCategory();
    void updateFont();
    void updateDisplayNameLabelConstraints();
    void updateDecimalSeparator();
    void valueFieldDidChange();
    void localeDidChange();
    std::optional<std::string> removeDecimalSeparatorsFromText(const std::string& text) const;

    VLManualDataEntryType dataEntryType_;
    std::shared_ptr<ui::TextField> valueField_;
    std::shared_ptr<ui::Label> displayNameLabel_;
    std::shared_ptr<ui::Label> unitLabel_;
    std::string decimalSeparator_;
    std::optional<base::NumberFormatter> integerNumberFormatter_;
    std::string lastValidSanitizedText_;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> regularLayoutConstraints_;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> largeTextLayoutConstraints_;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> displayNameLabelConstraints_;
    std::shared_ptr<ui::LayoutConstraint> largeTextValueFieldToUnitLabelSpacingConstraint_;
    bool largeText_ = false;

    std::shared_ptr<healthui::PVDisplayType> displayType_;
    bool shouldHighlightWhenEditing_ = false;
    std::weak_ptr<VLManualDataEntryTableViewCellDelegate> delegate_;
    std::optional<gfx::Font> bodyFont_;
    std::shared_ptr<base::ObserverToken> localeObserver_;

    // Kept until didCreate builds the views.
    std::string initialDisplayName_;
    std::string initialUnitName_;
};
