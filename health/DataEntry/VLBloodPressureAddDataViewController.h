#pragma once
// Blood pressure: a date and time and two whole numbers, systolic and
// diastolic, saved as one blood-pressure correlation of two samples. Add is
// on while both are present and neither is impossible.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataEntry/VLAddDataViewController.h"

class VLBloodPressureAddDataViewController : public VLAddDataViewController {
  public:
    using VLAddDataViewController::VLAddDataViewController;

    std::string className() const override { return "VLBloodPressureAddDataViewController"; }

    // ui::ViewController:
    void viewDidLoad() override;

    // VLAddDataViewController:
    void validateDataWithCompletion(ValidationCompletion completion) override;
    std::vector<health::PVObjectPtr> generatePVObjects() override;
    std::vector<std::shared_ptr<VLAddDataManualEntryItem>> manualEntryItemsForSection(
        int64_t section) override;
    std::shared_ptr<VLAddDataManualEntryItem> defaultEditingItem() override {
        return systolicEntryItem_;
    }
    void manualEntryItemDidUpdate(VLAddDataManualEntryItem& item) override;

  private:
    // The worst validation answer of the two values; none while one is missing.
    std::optional<int64_t> validation() const;

    std::shared_ptr<VLAddDataManualEntryItem> dateTimeEntryItem_;
    std::shared_ptr<VLAddDataManualEntryItem> systolicEntryItem_;
    std::shared_ptr<VLAddDataManualEntryItem> diastolicEntryItem_;
};
