#pragma once
// The value source of one display type's row on the category screen: the
// latest value of the type's current-value provider (the alternate one),
// with its context line and date. Tells its delegate when the provider has
// a new value. Stands in for the dashboard's chart item, whose chart the
// category screen does not show.

#include <memory>
#include <optional>
#include <string>

#include "Models/Data/VLPortraitDataProvider.h"
#include "ViewControllers/Today/VLDashboardCellPrimaryValueSource.h"

class VLProfile;

class VLCategoryCurrentValueSource
    : public VLDashboardCellPrimaryValueSource,
      public VLPortraitDataProviderObserver,
      public std::enable_shared_from_this<VLCategoryCurrentValueSource> {
  public:
    VLCategoryCurrentValueSource(healthui::PVDisplayTypePtr displayType,
                                 healthui::PVDisplayCategoryPtr displayCategory,
                                 std::shared_ptr<VLProfile> profile);
    // Observes the provider.
    void didCreate();
    ~VLCategoryCurrentValueSource() override;

    // Drops the provider's value, so that it is fetched again when next asked.
    void invalidateChart();
    bool localeDidChange() const { return localeDidChange_; }
    void setLocaleDidChange(bool changed) { localeDidChange_ = changed; }

    // VLDashboardCellPrimaryValueSource:
    base::AttributedString mostRecentValueWithValueFont(const gfx::Font& valueFont,
                                                        const gfx::Font& unitFont) override;
    healthui::PVDisplayTypePtr displayType() const override { return displayType_; }
    healthui::PVDisplayCategoryPtr displayCategory() const override { return displayCategory_; }
    std::optional<std::string> primaryValueContextualText() override;
    std::optional<base::Date> lastUpdated() const override;

    // VLPortraitDataProviderObserver:
    void dataProviderDidUpdateValues(VLPortraitDataProvider& provider) override;

  private:
    VLDataProviderValuePtr value() const;

    healthui::PVDisplayTypePtr displayType_;
    healthui::PVDisplayCategoryPtr displayCategory_;
    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<VLPortraitDataProvider> provider_;
    bool localeDidChange_ = false;
};
