#pragma once
// Sexual activity: a date and time and whether protection was used
// (unspecified, used, not used), saved as one category sample; the answer is
// written as metadata unless it is unspecified.

#include <memory>
#include <string>
#include <vector>

#include "DataEntry/VLAddDataViewController.h"

class VLSexualActivityAddDataViewController : public VLAddDataViewController {
  public:
    using VLAddDataViewController::VLAddDataViewController;
    void didCreate() override;

    std::string className() const override { return "VLSexualActivityAddDataViewController"; }

    // VLAddDataViewController:
    std::vector<health::PVObjectPtr> generatePVObjects() override;
    health::PVMetadata defaultMetadata() const override;
    int64_t numberOfSections() const override { return 2; }
    std::vector<std::shared_ptr<VLAddDataManualEntryItem>> manualEntryItemsForSection(
        int64_t section) override;

  private:
    std::shared_ptr<VLAddDataManualEntryItem> dateTimeEntryItem_;
    std::shared_ptr<VLAddDataManualEntryItem> protectionEntryItem_;
};
