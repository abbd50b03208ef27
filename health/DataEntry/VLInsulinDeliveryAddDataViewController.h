#pragma once
// Insulin delivery: a start and end, the amount and the delivery reason
// (basal or bolus, bolus until the user picks), with a footer that explains
// the reasons.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataEntry/VLAddDataManualEntrySpinner.h"
#include "DataEntry/VLDisplayTypeAddDataViewController.h"

class VLInsulinDeliveryAddDataViewController : public VLDisplayTypeAddDataViewController,
                                               public VLAddDataManualEntrySpinnerDataSource {
  public:
    using VLDisplayTypeAddDataViewController::VLDisplayTypeAddDataViewController;

    std::string className() const override { return "VLInsulinDeliveryAddDataViewController"; }

    // Made on first use.
    const std::shared_ptr<VLAddDataManualEntryItem>& dateTimeEntryItem();
    const std::shared_ptr<VLAddDataManualEntrySpinner>& deliveryReasonEntryItem();

    // VLAddDataViewController:
    health::PVMetadata defaultMetadata() const override;
    std::vector<health::PVObjectPtr> generatePVObjects() override;
    std::vector<std::shared_ptr<VLAddDataManualEntryItem>> manualEntryItemsForSection(
        int64_t section) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView& tableView,
                                                       int64_t section) override;

    // VLAddDataManualEntrySpinnerDataSource:
    int64_t numberOfRowsInManualEntrySpinner(VLAddDataManualEntrySpinner& spinner) override;
    std::string manualEntrySpinnerTitleForRow(VLAddDataManualEntrySpinner& spinner,
                                              int64_t row) override;

  private:
    std::shared_ptr<VLAddDataManualEntryItem> dateRangeEntryItem_;
    std::shared_ptr<VLAddDataManualEntrySpinner> deliveryReasonEntryItem_;
};
