#pragma once
// The view demo's screen of the current-value card: three cards with fixed
// made-up values (a German step count, an English one, a text value without
// a unit), each with a display type and source of its own that no store
// stands behind.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/Today/VLDashboardCellPrimaryValueSource.h"
#include "healthui/PVTableViewController.h"

class VLProfile;

// A display type without a catalogue entry: name and icons as set.
class VLCurrentValueTVCDemoFakeDisplayType : public healthui::PVDisplayType {
  public:
    VLCurrentValueTVCDemoFakeDisplayType() : healthui::PVDisplayType(Record{}) {}

    std::string displayName() const override { return displayName_; }
    void setDisplayName(std::string name) { displayName_ = std::move(name); }
    std::shared_ptr<gfx::Image> unitIcon() const override { return unitIcon_; }
    void setUnitIcon(std::shared_ptr<gfx::Image> icon) { unitIcon_ = std::move(icon); }
    std::shared_ptr<gfx::Image> displayTypeIcon() const override { return displayTypeIcon_; }
    void setDisplayTypeIcon(std::shared_ptr<gfx::Image> icon) {
        displayTypeIcon_ = std::move(icon);
    }

  private:
    std::string displayName_;
    std::shared_ptr<gfx::Image> unitIcon_;
    std::shared_ptr<gfx::Image> displayTypeIcon_;
};

// A value source of fixed texts.
class VLCurrentValueTVCDemoFakePrimaryValueSource : public VLDashboardCellPrimaryValueSource {
  public:
    // The value in the value font, then the unit (after one space) in the unit font.
    base::AttributedString mostRecentValueWithValueFont(const gfx::Font& valueFont,
                                                        const gfx::Font& unitFont) override;
    healthui::PVDisplayTypePtr displayType() const override { return displayType_; }
    void setDisplayType(healthui::PVDisplayTypePtr type) { displayType_ = std::move(type); }
    healthui::PVDisplayCategoryPtr displayCategory() const override { return displayCategory_; }
    void setDisplayCategory(healthui::PVDisplayCategoryPtr category) {
        displayCategory_ = std::move(category);
    }
    std::optional<std::string> primaryValueContextualText() override { return contextualText_; }
    void setPrimaryValueContextualText(std::string text) { contextualText_ = std::move(text); }
    std::optional<base::Date> lastUpdated() const override { return std::nullopt; }

    std::string mostRecentValueText;
    std::string mostRecentUnitText;
    uint64_t marginMode = 0;

  private:
    healthui::PVDisplayTypePtr displayType_;
    healthui::PVDisplayCategoryPtr displayCategory_;
    std::string contextualText_;
};

class VLCurrentValueTVCDemoViewController : public healthui::PVTableViewController {
  public:
    explicit VLCurrentValueTVCDemoViewController(std::shared_ptr<VLProfile> profile);

    std::string className() const override { return "VLCurrentValueTVCDemoViewController"; }

    const std::vector<std::shared_ptr<VLCurrentValueTVCDemoFakePrimaryValueSource>>& dataSources()
        const {
        return dataSources_;
    }

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;

  private:
    std::vector<std::shared_ptr<VLCurrentValueTVCDemoFakePrimaryValueSource>> createDataSources()
        const;

    std::shared_ptr<VLProfile> profile_;
    std::vector<std::shared_ptr<VLCurrentValueTVCDemoFakePrimaryValueSource>> dataSources_;
};
