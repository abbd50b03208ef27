/*
 * Fills the call-to-action cell with the organ donation title, body and sign-up label when it is
 * created, all from the same localized strings table.
 */
#include "healthui/PVOrganDonationCallToActionTableViewCell.h"

#include "healthui/PVLocalizedStrings.h"

namespace healthui {

void PVOrganDonationCallToActionTableViewCell::didCreate() {
    PVCallToActionTableViewCell::didCreate();
    setTexts(PVLocalizedStringFromTable("OD_TITLE", PVCorlithStringsTableName),
             PVLocalizedStringFromTable("OD_BODY", PVCorlithStringsTableName),
             PVLocalizedStringFromTable("OD_SIGN_UP", PVCorlithStringsTableName));
}

}  // namespace healthui
