#pragma once
// What a chart cell asks of the source of its secondary value (the period's
// average or range beside the chart) and of the period the chart covers.
// Sources tell their (weak) delegate when the value changed.

#include <cstdint>
#include <memory>
#include <optional>

#include "base/AttributedString.h"
#include "base/Date.h"
#include "healthui/PVDateCache.h"

class VLDashboardCellSecondaryValueSource;

class VLDashboardCellSecondaryValueSourceDelegate {
  public:
    virtual ~VLDashboardCellSecondaryValueSourceDelegate() = default;
    virtual void secondaryValueSourceDidUpdate(VLDashboardCellSecondaryValueSource& source) = 0;
};

class VLDashboardCellSecondaryValueSource {
  public:
    virtual ~VLDashboardCellSecondaryValueSource() = default;

    // Sets the period that chart and secondary value cover (0 year … 3 day).
    virtual void updateDateRangeWithDateCache(const healthui::PVDateCache& dateCache,
                                              int64_t timeScope) = 0;
    virtual std::optional<base::AttributedString> secondaryValue() = 0;
    virtual int64_t timeScope() const = 0;
    virtual std::optional<base::Date> startDate() const = 0;
    virtual std::optional<base::Date> endDate() const = 0;

    // Held weakly.
    std::shared_ptr<VLDashboardCellSecondaryValueSourceDelegate> secondaryValueSourceDelegate()
        const {
        return secondaryValueSourceDelegate_.lock();
    }
    void setSecondaryValueSourceDelegate(
        const std::shared_ptr<VLDashboardCellSecondaryValueSourceDelegate>& delegate) {
        secondaryValueSourceDelegate_ = delegate;
    }

  private:
    std::weak_ptr<VLDashboardCellSecondaryValueSourceDelegate> secondaryValueSourceDelegate_;
};
