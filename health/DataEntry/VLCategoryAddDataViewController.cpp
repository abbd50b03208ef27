/*
 * Builds one category sample from a picked value and a date or date range. The display type's
 * identifier decides the value list, the preselected row and the kind of date item, and didCreate
 * turns these into entry items. The picker works with row indexes, so the value order list is
 * consulted twice: once for the titles and once on saving to turn the index back into a category
 * value. A type without a list has no picker and is saved with value 0.
 */
#include "DataEntry/VLCategoryAddDataViewController.h"

#include <algorithm>

#include "VLProfile.h"
#include "base/LocalizedString.h"
#include "health/PVCategorySample.h"
#include "healthui/PVDateCache.h"

// The position in the list is the picker row, and the element is the stored value. For 77, row 0
// means value 1; for 75, row 0 means value 1 and row 1 means value 0. A new order changes titles
// and saved values together, since both are read from here.
std::vector<int64_t> vl_valueOrderForAddDataViewController(const healthui::PVDisplayType& type) {
    switch (type.displayTypeIdentifier()) {
        case 58:
            return {0, 1};
        case 75:
            return {1, 0};
        case 77:
            return {1, 2, 3, 4, 5};
        case 78:
            return {1, 2, 3};
        case 80:
            return {1, 2, 3, 4};
        default:
            return {};
    }
}

std::optional<int64_t> vl_defaultValueForAddDataViewController(
    const healthui::PVDisplayType& type) {
    if (type.displayTypeIdentifier() == 58)
        return 0;
    return std::nullopt;
}

void VLCategoryAddDataViewController::didCreate() {
    VLAddDataViewController::didCreate();
    const base::Date maximum = profile()->dateCache()->oneMinuteBeforeEndOfDayMidnight();
    // The choice goes through a virtual method, so a subclass can switch between the two kinds of
    // date item. selectedDateRange copes with either.
    if (useSingleStartAndEndDate()) {
        dateEntryItem_ = VLAddDataManualEntryItem::dateTimeItemWithMaximumDate(maximum);
        dateEntryItem_->setTitle(base::localizedString("DATE", "Tivoran-Localizable", ""));
    } else {
        dateEntryItem_ = VLAddDataManualEntryItem::twoPartDateRangeItemWithMaximumEndDate(maximum);
    }
    // Only for the daylight-saving chooser; the screen has no save rule.
    dateEntryItem_->setDelegate(weakItemDelegate());
    const std::vector<std::string> titles = orderedTitlesForCategoryValuePicker();
    // Leaving the picker null is what marks a type without a list: the section count, the row
    // layout and the saved value all test this pointer.
    if (!titles.empty()) {
        categoryValueEntryItem_ =
            VLAddDataManualEntryItem::multiSelectItemWithEntries(titles, defaultSelectedIndex());
    }
}

// Other identifiers, such as 58 and 90, get a start and an end.
bool VLCategoryAddDataViewController::useSingleStartAndEndDate() const {
    const int64_t identifier = displayType()->displayTypeIdentifier();
    return identifier == 77 || identifier == 78 || identifier == 79 || identifier == 82;
}

// Gives one title per value in list order, so that picker indexes match positions in the value
// list. Labels for values outside the list are not offered.
std::vector<std::string> VLCategoryAddDataViewController::orderedTitlesForCategoryValuePicker()
    const {
    const std::map<int64_t, std::string> labels = displayType()->pv_enumeratedValueLabels();
    std::vector<std::string> titles;
    for (int64_t value : vl_valueOrderForAddDataViewController(*displayType())) {
        auto found = labels.find(value);
        // A value without a label still needs a row.
        titles.push_back(found != labels.end() ? found->second : std::to_string(value));
    }
    return titles;
}

// Turns the default value into its row. For 58 the default 0 is found at position 0. No default,
// or one absent from the list, also selects row 0.
int64_t VLCategoryAddDataViewController::defaultSelectedIndex() const {
    const auto value = vl_defaultValueForAddDataViewController(*displayType());
    const std::vector<int64_t> order = vl_valueOrderForAddDataViewController(*displayType());
    auto found = value ? std::find(order.begin(), order.end(), *value) : order.end();
    return found == order.end() ? 0 : static_cast<int64_t>(found - order.begin());
}

// A single date becomes a range whose start and end are equal. If no date is present, both ends
// are empty, and generatePVObjects then returns nothing.
healthui::PVDateRange VLCategoryAddDataViewController::selectedDateRange() const {
    const VLManualEntryValue value = dateEntryItem_->generateValue();
    if (const auto* range = std::get_if<healthui::PVDateRange>(&value))
        return *range;
    const auto date = VLManualEntryDate(value);
    return healthui::PVDateRange(date, date);
}

std::vector<health::PVObjectPtr> VLCategoryAddDataViewController::generatePVObjects() {
    int64_t value = 0;
    if (categoryValueEntryItem_) {
        const std::vector<int64_t> order = vl_valueOrderForAddDataViewController(*displayType());
        // No selection counts as row 0, which for 78 saves value 1; row 2 there saves value 3. An
        // index past the end leaves the value at 0.
        const auto index = static_cast<size_t>(
            VLManualEntryNumber(categoryValueEntryItem_->generateValue()).value_or(0));
        if (index < order.size())
            value = order[index];
    }
    const healthui::PVDateRange range = selectedDateRange();
    auto type =
        std::dynamic_pointer_cast<const health::PVCategoryType>(displayType()->sampleType());
    // The cast gives null when the sample type is not a category type, and then no sample is made.
    if (!range.startDate() || !range.endDate() || !type)
        return {};
    return {health::PVCategorySample::categorySampleWithType(type, value, *range.startDate(),
                                                             *range.endDate(), defaultMetadata())};
}

std::vector<std::shared_ptr<VLAddDataManualEntryItem>>
VLCategoryAddDataViewController::manualEntryItemsForSection(int64_t section) {
    // With a picker, the value is section 0 and the date moves to section 1, in step with
    // numberOfSections. Without one, the date takes section 0.
    if (categoryValueEntryItem_) {
        if (section == 0)
            return {categoryValueEntryItem_};
        if (section == 1)
            return {dateEntryItem_};
        return {};
    }
    if (section == 0)
        return {dateEntryItem_};
    return {};
}
