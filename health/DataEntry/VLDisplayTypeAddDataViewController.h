#pragma once
// The add-data screen of one quantity: a date and time row and a value row.
// Add is on only while the value can be saved: present, of a type the
// validation controller has ranges for, and not impossible. An unusual value
// asks for confirmation first.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataEntry/VLAddDataViewController.h"
#include "health/PVQuantity.h"

class VLDisplayTypeAddDataViewController : public VLAddDataViewController {
  public:
    using VLAddDataViewController::VLAddDataViewController;

    std::string className() const override { return "VLDisplayTypeAddDataViewController"; }

    const std::shared_ptr<VLAddDataManualEntryItem>& valueFieldManualEntryItem() const {
        return valueFieldManualEntryItem_;
    }
    void setValueFieldManualEntryItem(std::shared_ptr<VLAddDataManualEntryItem> item) {
        valueFieldManualEntryItem_ = std::move(item);
    }

    // The number item for the type in the user's unit.
    virtual std::shared_ptr<VLAddDataManualEntryItem> createValueFieldManualEntryItem();

    // ui::ViewController:
    void viewDidLoad() override;

    // VLAddDataViewController:
    void validateDataWithCompletion(ValidationCompletion completion) override;
    std::vector<health::PVObjectPtr> generatePVObjects() override;
    int64_t numberOfSections() const override { return 1; }
    std::vector<std::shared_ptr<VLAddDataManualEntryItem>> manualEntryItemsForSection(
        int64_t section) override;
    std::shared_ptr<VLAddDataManualEntryItem> defaultEditingItem() override {
        return valueFieldManualEntryItem_;
    }
    void manualEntryItemDidUpdate(VLAddDataManualEntryItem& item) override;

  protected:
    const std::shared_ptr<VLAddDataManualEntryItem>& dateTimeEntryItemOfValue() const {
        return dateTimeEntryItem_;
    }
    // The entered value in the user's unit, when there is one.
    std::optional<health::PVQuantity> enteredQuantity() const;

  private:
    void setDefaultValuesIfNecessary();

    std::shared_ptr<VLAddDataManualEntryItem> dateTimeEntryItem_;
    std::shared_ptr<VLAddDataManualEntryItem> valueFieldManualEntryItem_;
};
