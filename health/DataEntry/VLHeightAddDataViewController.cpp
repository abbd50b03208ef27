/*
 * Swaps the value field of the plain quantity screen for a feet-and-inches picker when the
 * preferred unit is the foot. The choice is made in didCreate, and from then on a null
 * heightPickerManualEntryItem_ tells the other methods to use the plain field.
 */
#include "DataEntry/VLHeightAddDataViewController.h"

#include "health/PVUnit.h"

void VLHeightAddDataViewController::didCreate() {
    VLDisplayTypeAddDataViewController::didCreate();
    if (!inputUnitIsFeet())
        return;
    heightPickerManualEntryItem_ = VLAddDataManualEntryItem::heightPickerItemWithFeetUnitString(
        feetUnitString(), inchUnitString());
    heightPickerManualEntryItem_->setTitle(feetUnitString());
}

void VLHeightAddDataViewController::viewDidLoad() {
    VLDisplayTypeAddDataViewController::viewDidLoad();
    // The picker opens on a height already, which may be added as it stands.
    if (heightPickerManualEntryItem_)
        manualEntryItemDidUpdate(*heightPickerManualEntryItem_);
}

// A missing display type or unit controller counts as not feet, so didCreate returns before the
// unit-string helpers need the controller.
bool VLHeightAddDataViewController::inputUnitIsFeet() const {
    if (!displayType() || !unitController())
        return false;
    return unitController()->unitForDisplayType(*displayType()) == health::PVUnit::footUnit();
}

std::string VLHeightAddDataViewController::feetUnitString() const {
    return unitController()->localizedDisplayNameForUnit(health::PVUnit::footUnit(), std::nullopt);
}

std::string VLHeightAddDataViewController::inchUnitString() const {
    return unitController()->localizedDisplayNameForUnit(health::PVUnit::inchUnit(), std::nullopt);
}

std::shared_ptr<VLAddDataManualEntryItem>
VLHeightAddDataViewController::createValueFieldManualEntryItem() {
    // Hands out the stored item, so the row shown is the one viewDidLoad reports as updated.
    if (heightPickerManualEntryItem_)
        return heightPickerManualEntryItem_;
    return VLDisplayTypeAddDataViewController::createValueFieldManualEntryItem();
}
