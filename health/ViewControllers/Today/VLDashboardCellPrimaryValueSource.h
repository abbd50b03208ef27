#pragma once
// What a dashboard cell asks of the source of its main value: the value text,
// the type and category it belongs to, a context line and the value's date.
// Sources tell their (weak) delegate when the value changed.

#include <memory>
#include <optional>
#include <string>

#include "base/AttributedString.h"
#include "base/Date.h"
#include "gfx/Font.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayType.h"

class VLDashboardCellPrimaryValueSource;

class VLDashboardCellPrimaryValueSourceDelegate {
  public:
    virtual ~VLDashboardCellPrimaryValueSourceDelegate() = default;
    virtual void primaryValueSourceDidUpdate(VLDashboardCellPrimaryValueSource& source) = 0;
};

class VLDashboardCellPrimaryValueSource {
  public:
    virtual ~VLDashboardCellPrimaryValueSource() = default;

    // The newest value, its number in valueFont and its unit in unitFont; empty
    // when nothing is loaded.
    virtual base::AttributedString mostRecentValueWithValueFont(const gfx::Font& valueFont,
                                                                const gfx::Font& unitFont) = 0;
    // Held weakly.
    std::shared_ptr<VLDashboardCellPrimaryValueSourceDelegate> primaryValueSourceDelegate() const {
        return primaryValueSourceDelegate_.lock();
    }
    void setPrimaryValueSourceDelegate(
        const std::shared_ptr<VLDashboardCellPrimaryValueSourceDelegate>& delegate) {
        primaryValueSourceDelegate_ = delegate;
    }
    virtual healthui::PVDisplayTypePtr displayType() const = 0;
    virtual healthui::PVDisplayCategoryPtr displayCategory() const = 0;
    virtual std::optional<std::string> primaryValueContextualText() = 0;
    virtual std::optional<base::Date> lastUpdated() const = 0;

  private:
    std::weak_ptr<VLDashboardCellPrimaryValueSourceDelegate> primaryValueSourceDelegate_;
};
