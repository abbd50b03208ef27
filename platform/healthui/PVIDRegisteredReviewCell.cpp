/*
 * Fills a call-to-action row with its localized title, body and button texts when the cell is
 * created, once the base class has done its own setup.
 */
#include "healthui/PVIDRegisteredReviewCell.h"

#include "healthui/PVLocalizedStrings.h"

namespace healthui {

void PVIDRegisteredReviewCell::didCreate() {
    PVCallToActionTableViewCell::didCreate();
    setTexts(PVLocalizedStringFromTable("OD_REVIEW_TITLE", PVCorlithStringsTableName),
             PVLocalizedStringFromTable("OD_REGISTERED_BODY", PVCorlithStringsTableName),
             PVLocalizedStringFromTable("OD_REVIEW_BUTTON", PVCorlithStringsTableName));
}

}  // namespace healthui
