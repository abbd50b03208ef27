#pragma once
// A characteristic row of the profile: the title on one side, the value on
// the other, a clear button beside the value while editing (when asked), and
// an input view (a picker) that comes up while the row is first responder.
// At accessibility text sizes the title wraps and the value goes below it;
// right-to-left mirrors the row. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "ui/controls/Button.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/text/TextField.h"

class VLProfileTableViewCell : public ui::TableViewCell, public ui::TextFieldDelegate {
  public:
    explicit VLProfileTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                    std::optional<std::string> reuseIdentifier = std::nullopt);
    void didCreate() override;
    std::string className() const override { return "VLProfileTableViewCell"; }

    static gfx::Color normalDisplayValueColor();
    static gfx::Color selectedDisplayValueColor();

    const std::string& displayName() const { return displayName_; }
    void setDisplayName(const std::string& name);
    const std::string& displayValue() const { return displayValue_; }
    void setDisplayValue(const std::string& value);

    bool shouldUseSelectedColorForDisplayValue() const { return useSelectedColor_; }
    void setShouldUseSelectedColorForDisplayValue(bool selected);
    bool shouldDisplayClearButtonDuringEditing() const { return displayClearButton_; }
    void setShouldDisplayClearButtonDuringEditing(bool display);
    // The clear button's taps, while the owner lives.
    void addClearButtonTarget(std::weak_ptr<const void> owner, std::function<void()> action);
    void removeClearButtonTarget(const void* owner);

    const std::shared_ptr<ui::Label>& displayNameLabel() const { return displayNameLabel_; }
    const std::shared_ptr<ui::TextField>& displayValueTextField() const { return valueField_; }
    const std::shared_ptr<ui::Button>& clearButton() const { return clearButton_; }

    // ui::Responder: with an input view the row itself becomes first
    // responder, which shows it; otherwise its field does.
    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;

    // ui::TextFieldDelegate: a characteristic's value is never typed.
    bool textFieldShouldBeginEditing(ui::TextField&) override { return false; }

    // ui::TableViewCell:
    void setEditing(bool editing, bool animated) override;
    void layoutSubviews() override;
    double heightThatFits(double width) override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  protected:
    // Copies the field's text into the value (the editable row's edits).
    void takeDisplayValueFromField();

  private:
    void updateFonts();
    void updateClearButton();
    bool isRightToLeft() const;
    void layoutRegular();
    void layoutAccessibility();

    std::shared_ptr<ui::Label> displayNameLabel_;
    std::shared_ptr<ui::Button> clearButton_;
    std::shared_ptr<ui::TextField> valueField_;
    bool useSelectedColor_ = false;
    bool displayClearButton_ = false;
    std::string displayName_;
    std::string displayValue_;
};
