/*
 * Fills the call-to-action cell with the localized title, body and button texts for creating a
 * Medical ID, after the base class's own didCreate has run.
 */
#include "healthui/PVMedicalIDCallToActionTableViewCell.h"

#include "healthui/PVLocalizedStrings.h"

namespace healthui {

void PVMedicalIDCallToActionTableViewCell::didCreate() {
    PVCallToActionTableViewCell::didCreate();
    setTexts(PVLocalizedStringFromTable("MEDICAL_ID_CREATE_TITLE", PVCorlithStringsTableName),
             PVLocalizedStringFromTable("MEDICAL_ID_CREATE_BODY", PVCorlithStringsTableName),
             PVLocalizedStringFromTable("MEDICAL_ID_CREATE_BUTTON", PVCorlithStringsTableName));
}

}  // namespace healthui
