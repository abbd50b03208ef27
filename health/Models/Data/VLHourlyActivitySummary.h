#pragma once
// One hour of activity as a summary: the hour's move, exercise and stand with
// the day's goals, dated by its hour. Goals are compared per hour. Also the
// five-day page of such hours that the activity-summary provider caches.

#include <memory>
#include <optional>
#include <vector>

#include "base/DateComponents.h"
#include "health/PVActivitySummary.h"

class VLHourlyActivitySummary : public health::PVActivitySummary {
  public:
    VLHourlyActivitySummary() = default;

    // Era, year, month, day and hour, with their calendar set.
    const std::optional<base::DateComponents>& hourlyDateComponents() const {
        return hourlyDateComponents_;
    }
    void setHourlyDateComponents(std::optional<base::DateComponents> components) {
        hourlyDateComponents_ = std::move(components);
    }

    // health::PVActivitySummary:
    // The hour's components, only for the calendar they were made in.
    std::optional<base::DateComponents> dateComponentsForCalendar(
        const base::Calendar& calendar) const override;
    bool _useHourlyGoalComparison() const override { return true; }

  private:
    std::optional<base::DateComponents> hourlyDateComponents_;
};

using VLHourlyActivitySummaryPtr = std::shared_ptr<VLHourlyActivitySummary>;

// A page of hours; no items while it is being loaded.
struct VLHourlyActivitySummaryPage {
    std::optional<std::vector<VLHourlyActivitySummaryPtr>> activitySummaryItems;
};
