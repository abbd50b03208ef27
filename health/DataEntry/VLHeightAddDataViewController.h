#pragma once
// Height: the plain quantity screen, except that a user who measures in feet
// enters feet and inches on a picker; the value is saved in feet.

#include <memory>
#include <string>

#include "DataEntry/VLDisplayTypeAddDataViewController.h"

class VLHeightAddDataViewController : public VLDisplayTypeAddDataViewController {
  public:
    using VLDisplayTypeAddDataViewController::VLDisplayTypeAddDataViewController;
    void didCreate() override;

    std::string className() const override { return "VLHeightAddDataViewController"; }

    // None unless the preferred unit is the foot.
    const std::shared_ptr<VLAddDataManualEntryItem>& heightPickerManualEntryItem() const {
        return heightPickerManualEntryItem_;
    }

    // ui::ViewController:
    void viewDidLoad() override;

    // VLDisplayTypeAddDataViewController:
    std::shared_ptr<VLAddDataManualEntryItem> createValueFieldManualEntryItem() override;

  private:
    bool inputUnitIsFeet() const;
    std::string feetUnitString() const;
    std::string inchUnitString() const;

    std::shared_ptr<VLAddDataManualEntryItem> heightPickerManualEntryItem_;
};
