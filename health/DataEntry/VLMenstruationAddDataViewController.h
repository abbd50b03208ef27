/*
 * Declares a three-section entry screen that extends the category screen with a spinner for the
 * start of the cycle. The screen is also a spinner data source, so row counts and titles are asked
 * of this class rather than stored in the item.
 */
#pragma once
// Menstrual flow: the flow, whether a cycle starts (written always) and the
// date.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataEntry/VLAddDataManualEntrySpinner.h"
#include "DataEntry/VLCategoryAddDataViewController.h"

class VLMenstruationAddDataViewController : public VLCategoryAddDataViewController,
                                            public VLAddDataManualEntrySpinnerDataSource {
  public:
    using VLCategoryAddDataViewController::VLCategoryAddDataViewController;
    void didCreate() override;

    std::string className() const override { return "VLMenstruationAddDataViewController"; }

    const std::shared_ptr<VLAddDataManualEntrySpinner>& isStartOfCycleEntryItem() const {
        return isStartOfCycleEntryItem_;
    }

    // VLCategoryAddDataViewController:
    bool useSingleStartAndEndDate() const override { return true; }
    health::PVMetadata defaultMetadata() const override;
    // Changes together with manualEntryItemsForSection: a count of 3 makes 0 to 2 the valid
    // section numbers.
    int64_t numberOfSections() const override { return 3; }
    std::vector<std::shared_ptr<VLAddDataManualEntryItem>> manualEntryItemsForSection(
        int64_t section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;

    // VLAddDataManualEntrySpinnerDataSource:
    int64_t numberOfRowsInManualEntrySpinner(VLAddDataManualEntrySpinner& spinner) override;
    std::string manualEntrySpinnerTitleForRow(VLAddDataManualEntrySpinner& spinner,
                                              int64_t row) override;

  private:
    // Null until it is assigned. The getter returns a reference to this pointer, so a caller that
    // must outlive the screen needs its own copy.
    std::shared_ptr<VLAddDataManualEntrySpinner> isStartOfCycleEntryItem_;
};
