/*
 * Fills the inherited call-to-action row once, at creation, with a localized title, an empty
 * middle text and a localized button title.
 */
#include "healthui/PVOrganDonationRegisteredTableViewCell.h"

#include "healthui/PVLocalizedStrings.h"

namespace healthui {

void PVOrganDonationRegisteredTableViewCell::didCreate() {
    PVCallToActionTableViewCell::didCreate();
    setTexts(PVLocalizedStringFromTable("OD_REGISTERED_TITLE", PVCorlithStringsTableName),
             std::string(),
             PVLocalizedStringFromTable("OD_VISIT_REGISTRY", PVCorlithStringsTableName));
}

}  // namespace healthui
