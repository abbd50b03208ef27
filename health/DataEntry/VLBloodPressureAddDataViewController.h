#pragma once
// Blood pressure: a date and time and two whole numbers, systolic and
// diastolic, saved as one blood-pressure correlation of two samples. Add is
// on while both are present, the validator knows both types and neither is
// impossible; a date change leaves Add as it is.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DataEntry/VLAddDataViewController.h"
#include "health/PVQuantity.h"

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

    bool systolicAndDiastolicHaveValues() const;

  private:
    struct Entered {
        health::PVQuantity systolic;
        health::PVQuantity diastolic;
    };
    // Both values as quantities of the type's unit; none while one is missing.
    std::optional<Entered> entered() const;
    bool validatorSupportsBothTypes() const;
    // The validator's answers for systolic and diastolic.
    std::pair<int64_t, int64_t> validate(const Entered& values) const;
    std::string formatted(const health::PVQuantity& quantity) const;

    std::shared_ptr<VLAddDataManualEntryItem> dateTimeEntryItem_;
    std::shared_ptr<VLAddDataManualEntryItem> systolicEntryItem_;
    std::shared_ptr<VLAddDataManualEntryItem> diastolicEntryItem_;
};
