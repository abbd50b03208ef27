#pragma once
// A name row of the profile: a profile row whose value is typed, shown in the
// selected colour while the keyboard is up.

#include <string>

#include "ViewControllers/Profile/VLProfileTableViewCell.h"

class VLProfileEditableTableViewCell : public VLProfileTableViewCell {
  public:
    using VLProfileTableViewCell::VLProfileTableViewCell;
    void didCreate() override;
    std::string className() const override { return "VLProfileEditableTableViewCell"; }

    // Types into the field: it takes touches from now on.
    bool becomeFirstResponder() override;

    // ui::TextFieldDelegate:
    bool textFieldShouldBeginEditing(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField&) override;
};
