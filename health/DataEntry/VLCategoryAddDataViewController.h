#pragma once
// The add-data screen of one category sample: a value picked from the type's
// labelled values (when it has a list) and one date and time or a start and
// end. Add is on from the start; every entry is valid.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataEntry/VLAddDataViewController.h"
#include "healthui/PVValueRange.h"

// The category values an add-data screen offers for a display type, in order
// (empty for types without a list), and the one preselected.
std::vector<int64_t> vl_valueOrderForAddDataViewController(const healthui::PVDisplayType& type);
std::optional<int64_t> vl_defaultValueForAddDataViewController(const healthui::PVDisplayType& type);

class VLCategoryAddDataViewController : public VLAddDataViewController {
  public:
    using VLAddDataViewController::VLAddDataViewController;
    void didCreate() override;

    std::string className() const override { return "VLCategoryAddDataViewController"; }

    // None when the type has no value list.
    const std::shared_ptr<VLAddDataManualEntryItem>& categoryValueEntryItem() const {
        return categoryValueEntryItem_;
    }
    const std::shared_ptr<VLAddDataManualEntryItem>& dateEntryItem() const {
        return dateEntryItem_;
    }
    healthui::PVDateRange selectedDateRange() const;
    // One date and time instead of a start and end.
    virtual bool useSingleStartAndEndDate() const;

    // VLAddDataViewController:
    std::vector<health::PVObjectPtr> generatePVObjects() override;
    int64_t numberOfSections() const override { return categoryValueEntryItem_ ? 2 : 1; }
    std::vector<std::shared_ptr<VLAddDataManualEntryItem>> manualEntryItemsForSection(
        int64_t section) override;

  private:
    std::vector<std::string> orderedTitlesForCategoryValuePicker() const;
    int64_t defaultSelectedIndex() const;

    std::shared_ptr<VLAddDataManualEntryItem> categoryValueEntryItem_;
    std::shared_ptr<VLAddDataManualEntryItem> dateEntryItem_;
};
