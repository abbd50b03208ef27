#pragma once
// One field of the Medical ID editor: its title and its value. A typed
// field's value is a text field; a picked field's value is shown in it but
// never typed, and the row's input view (its picker) comes up while the row
// is first responder.

#include <memory>
#include <optional>
#include <string>

#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/text/TextField.h"

namespace healthui {

class PVMedicalIDFieldCell : public ui::TableViewCell, public ui::TextFieldDelegate {
  public:
    explicit PVMedicalIDFieldCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                  std::optional<std::string> reuseIdentifier = std::nullopt);
    void didCreate() override;
    std::string className() const override { return "PVMedicalIDFieldCell"; }

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::TextField>& valueField() const { return valueField_; }

    bool isTyped() const { return typed_; }
    void setTyped(bool typed) { typed_ = typed; }

    // ui::Responder: a picked row becomes first responder itself (showing its
    // picker); a typed one hands the keyboard to its field.
    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;

    // ui::TextFieldDelegate:
    bool textFieldShouldBeginEditing(ui::TextField&) override { return typed_; }
    bool textFieldShouldReturn(ui::TextField& field) override;

    // ui::TableViewCell:
    void layoutSubviews() override;
    double heightThatFits(double width) override;

  private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::TextField> valueField_;
    bool typed_ = false;
};

}  // namespace healthui
