#pragma once
// A fixed value source made from one entry of the day's latest summaries (or
// from a systolic and diastolic pair): the value, its date and context line
// as the Today day list shows them. Never changes after creation; the list
// makes new items instead.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/Data/VLDataProviderValue.h"
#include "ViewControllers/Today/VLDashboardCellPrimaryValueSource.h"
#include "health/PVSummary.h"

class VLProfile;

class VLDashboardSummaryItem : public VLDashboardCellPrimaryValueSource {
  public:
    VLDashboardSummaryItem(health::PVSummaryPtr summary, std::shared_ptr<VLProfile> profile);
    VLDashboardSummaryItem(health::PVSummaryPtr systolicSummary,
                           health::PVSummaryPtr diastolicSummary,
                           std::shared_ptr<VLProfile> profile);
    VLDashboardSummaryItem() = delete;

    const std::vector<health::PVSummaryPtr>& summaries() const { return summaries_; }
    // Whether one of the summaries is the day's activity summary.
    bool containsActivitySummary() const;
    const VLDataProviderValuePtr& value() const { return value_; }

    // VLDashboardCellPrimaryValueSource:
    base::AttributedString mostRecentValueWithValueFont(const gfx::Font& valueFont,
                                                        const gfx::Font& unitFont) override;
    healthui::PVDisplayTypePtr displayType() const override { return displayType_; }
    healthui::PVDisplayCategoryPtr displayCategory() const override { return displayCategory_; }
    std::optional<std::string> primaryValueContextualText() override;
    std::optional<base::Date> lastUpdated() const override { return lastUpdated_; }

  private:
    void takeCategory();
    VLDataProviderValuePtr valueForSummary(const health::PVSummary& summary) const;

    std::vector<health::PVSummaryPtr> summaries_;
    std::shared_ptr<VLProfile> profile_;
    healthui::PVDisplayTypePtr displayType_;
    healthui::PVDisplayCategoryPtr displayCategory_;
    std::optional<base::Date> lastUpdated_;
    VLDataProviderValuePtr value_;
};
