/*
 * Extends the generic single-value screen with a spinner row for the meal time. The screen is
 * itself the spinner's data source, and the selected row number is also the number stored in the
 * sample's metadata. The base class still builds the sample and picks up the extra key through the
 * defaultMetadata override.
 */
#include "DataEntry/VLBloodGlucoseAddDataViewController.h"

#include "base/Make.h"
#include "health/PVMetadata.h"
#include "healthui/PVLocalizedStrings.h"

const std::shared_ptr<VLAddDataManualEntrySpinner>&
VLBloodGlucoseAddDataViewController::mealTimeEntryItem() {
    if (!mealTimeEntryItem_) {
        mealTimeEntryItem_ = base::make<VLAddDataManualEntrySpinner>();
        mealTimeEntryItem_->setTitle(
            healthui::PVCorlithLocalizedString(health::PVMetadataKeyBloodGlucoseMealTime));
        // shared_from_this needs the screen to be owned by a shared pointer already, so this
        // getter must not run in a constructor. The cast brings the pointer back to this class,
        // which implements the data source.
        mealTimeEntryItem_->setDataSource(
            std::dynamic_pointer_cast<VLBloodGlucoseAddDataViewController>(shared_from_this()));
        mealTimeEntryItem_->setDelegate(weakItemDelegate());
    }
    return mealTimeEntryItem_;
}

// Reads the field rather than the getter, so saving never creates the row. Without a row or a
// number, the meal time counts as 0.
health::PVMetadata VLBloodGlucoseAddDataViewController::defaultMetadata() const {
    health::PVMetadata metadata = VLDisplayTypeAddDataViewController::defaultMetadata();
    if (metadata.isNull())
        metadata = base::Value::dictionary();
    int64_t row = 0;
    if (mealTimeEntryItem_) {
        if (auto value = VLManualEntryNumber(mealTimeEntryItem_->generateValue()))
            row = static_cast<int64_t>(*value);
    }
    if (row != health::PVBloodGlucoseMealTimeUnspecified)
        metadata.set(health::PVMetadataKeyBloodGlucoseMealTime, row);
    return metadata;
}

std::vector<std::shared_ptr<VLAddDataManualEntryItem>>
VLBloodGlucoseAddDataViewController::manualEntryItemsForSection(int64_t section) {
    auto items = VLDisplayTypeAddDataViewController::manualEntryItemsForSection(section);
    if (section == 0)
        items.push_back(mealTimeEntryItem());
    return items;
}

int64_t VLBloodGlucoseAddDataViewController::numberOfRowsInManualEntrySpinner(
    VLAddDataManualEntrySpinner&) {
    // Rows 0 to 2 take their titles from the keys MEAL_TIME_0 to MEAL_TIME_2. A change of order
    // here would change what gets stored.
    return 3;
}

std::string VLBloodGlucoseAddDataViewController::manualEntrySpinnerTitleForRow(
    VLAddDataManualEntrySpinner&,
    int64_t row) {
    return healthui::PVCorlithLocalizedString("MEAL_TIME_" + std::to_string(row));
}
