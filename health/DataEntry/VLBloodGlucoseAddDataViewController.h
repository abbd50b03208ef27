#pragma once
// Blood glucose: the generic value screen with a meal-time row; the meal
// time is saved with the sample unless it is the unspecified one.

#include <memory>
#include <string>
#include <vector>

#include "DataEntry/VLAddDataManualEntrySpinner.h"
#include "DataEntry/VLDisplayTypeAddDataViewController.h"

class VLBloodGlucoseAddDataViewController : public VLDisplayTypeAddDataViewController,
                                            public VLAddDataManualEntrySpinnerDataSource {
  public:
    using VLDisplayTypeAddDataViewController::VLDisplayTypeAddDataViewController;

    std::string className() const override { return "VLBloodGlucoseAddDataViewController"; }

    // Made on first use.
    const std::shared_ptr<VLAddDataManualEntrySpinner>& mealTimeEntryItem();
    void setMealTimeEntryItem(std::shared_ptr<VLAddDataManualEntrySpinner> item) {
        mealTimeEntryItem_ = std::move(item);
    }

    // VLAddDataViewController:
    health::PVMetadata defaultMetadata() const override;
    std::vector<std::shared_ptr<VLAddDataManualEntryItem>> manualEntryItemsForSection(
        int64_t section) override;

    // VLAddDataManualEntrySpinnerDataSource:
    int64_t numberOfRowsInManualEntrySpinner(VLAddDataManualEntrySpinner& spinner) override;
    std::string manualEntrySpinnerTitleForRow(VLAddDataManualEntrySpinner& spinner,
                                              int64_t row) override;

  private:
    std::shared_ptr<VLAddDataManualEntrySpinner> mealTimeEntryItem_;
};
