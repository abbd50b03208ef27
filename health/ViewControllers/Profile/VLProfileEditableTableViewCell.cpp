/*
 * Copies the field's text into the row on each editing change and switches the value's colour when
 * editing begins and ends.
 */
#include "ViewControllers/Profile/VLProfileEditableTableViewCell.h"

#include "base/SelfReference.h"

void VLProfileEditableTableViewCell::didCreate() {
    VLProfileTableViewCell::didCreate();
    // The handler refers to the cell weakly: the cell holds the field, so a strong reference back
    // would keep both alive.
    displayValueTextField()->addTarget(
        base::weakBlock(this,
                        [](const auto& self, ui::Control&) { self->takeDisplayValueFromField(); }),
        ui::ControlEventEditingChanged);
}

bool VLProfileEditableTableViewCell::becomeFirstResponder() {
    // Touches are enabled before the field is asked to take the focus.
    displayValueTextField()->setUserInteractionEnabled(true);
    return displayValueTextField()->becomeFirstResponder();
}

bool VLProfileEditableTableViewCell::textFieldShouldBeginEditing(ui::TextField&) {
    setShouldUseSelectedColorForDisplayValue(true);
    return true;
}

void VLProfileEditableTableViewCell::textFieldDidEndEditing(ui::TextField&) {
    setShouldUseSelectedColorForDisplayValue(false);
}
