#pragma once
// UV exposure: a whole-number index over a start and end. Add is on while
// the index is present and not negative.

#include <memory>
#include <string>
#include <vector>

#include "DataEntry/VLAddDataViewController.h"

class VLUVExposureAddDataViewController : public VLAddDataViewController {
  public:
    using VLAddDataViewController::VLAddDataViewController;
    void didCreate() override;

    std::string className() const override { return "VLUVExposureAddDataViewController"; }

    // ui::ViewController:
    void viewDidLoad() override;

    // VLAddDataViewController:
    std::vector<health::PVObjectPtr> generatePVObjects() override;
    int64_t numberOfSections() const override { return 2; }
    std::vector<std::shared_ptr<VLAddDataManualEntryItem>> manualEntryItemsForSection(
        int64_t section) override;
    std::shared_ptr<VLAddDataManualEntryItem> defaultEditingItem() override {
        return valueEntryItem_;
    }
    void manualEntryItemDidUpdate(VLAddDataManualEntryItem& item) override;

  private:
    std::shared_ptr<VLAddDataManualEntryItem> valueEntryItem_;
    std::shared_ptr<VLAddDataManualEntryItem> dateRangeEntryItem_;
};
