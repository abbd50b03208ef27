#pragma once
// The activity of one day (or, in subclasses, one hour): energy moved,
// exercise minutes and stand hours, each with its goal, and the day as
// Gregorian date components. Shared; subclasses answer other date components.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/DateComponents.h"
#include "health/PVQuantity.h"

namespace health {

class PVActivitySummary {
  public:
    PVActivitySummary() = default;
    virtual ~PVActivitySummary() = default;

    // The day in calendar: the summary's Gregorian era, year, month and day
    // converted to calendar (with calendar set); nullopt without a day.
    virtual std::optional<base::DateComponents> dateComponentsForCalendar(
        const base::Calendar& calendar) const;
    // Goals are compared per hour (hourly subclasses), not per day.
    virtual bool _useHourlyGoalComparison() const { return false; }

    const std::optional<base::DateComponents>& _gregorianDateComponents() const {
        return gregorianDateComponents_;
    }
    // Era, year, month and day (more is dropped; the calendar becomes Gregorian).
    void _setGregorianDateComponents(const base::DateComponents& components);

    // Kilocalories, minutes and counts; a unit that does not fit is a programming error.
    const std::optional<PVQuantity>& activeEnergyBurned() const { return activeEnergyBurned_; }
    const std::optional<PVQuantity>& activeEnergyBurnedGoal() const {
        return activeEnergyBurnedGoal_;
    }
    const std::optional<PVQuantity>& quenvarExerciseTime() const { return exerciseTime_; }
    const std::optional<PVQuantity>& quenvarExerciseTimeGoal() const { return exerciseTimeGoal_; }
    const std::optional<PVQuantity>& quenvarStandHours() const { return standHours_; }
    const std::optional<PVQuantity>& quenvarStandHoursGoal() const { return standHoursGoal_; }

    void setActiveEnergyBurned(std::optional<PVQuantity> quantity);
    void setActiveEnergyBurnedGoal(std::optional<PVQuantity> quantity);
    void setQuenvarExerciseTime(std::optional<PVQuantity> quantity);
    void setQuenvarExerciseTimeGoal(std::optional<PVQuantity> quantity);
    void setQuenvarStandHours(std::optional<PVQuantity> quantity);
    void setQuenvarStandHoursGoal(std::optional<PVQuantity> quantity);

    // Whether each ring reached its goal (false without a value or goal).
    bool isMoveGoalMet() const;
    bool isExerciseGoalMet() const;
    bool isStandGoalMet() const;

    // Whether each ring has a goal to close: one above zero.
    bool _hasMoveGoal() const;
    bool _hasExerciseGoal() const;
    bool _hasStandHoursGoal() const;
    // How far each ring is closed (1 = goal reached; may pass 1); 0 without
    // a value or without a goal.
    double _activeEnergyCompletionPercentage() const;
    double _exerciseTimeCompletionPercentage() const;
    double _standHoursCompletionPercentage() const;

    // When the store saved the summary (its latest save); none before saving.
    const std::optional<base::Date>& creationDate() const { return creationDate_; }
    void _setCreationDate(std::optional<base::Date> date) { creationDate_ = date; }
    // Whether the user uses a wheelchair: 1 no, 2 yes (the stand ring then counts rolls).
    int64_t wheelchairUse() const { return wheelchairUse_; }
    void _setWheelchairUse(int64_t value) { wheelchairUse_ = value; }

    // "<PVActivitySummary 2024-03-31: move 410/500 kcal, exercise 32/30 min, stand 9/12>".
    virtual std::string description() const;

  private:
    std::optional<base::DateComponents> gregorianDateComponents_;
    std::optional<PVQuantity> activeEnergyBurned_, activeEnergyBurnedGoal_, exerciseTime_,
        exerciseTimeGoal_, standHours_, standHoursGoal_;
    std::optional<base::Date> creationDate_;
    int64_t wheelchairUse_ = 1;
};

using PVActivitySummaryPtr = std::shared_ptr<PVActivitySummary>;

// The activity-summary day of a date in calendar: its era, year, month and day,
// with the calendar set.
base::DateComponents PVActivitySummaryDateComponentsFromDate(base::Date date,
                                                             const base::Calendar& calendar);

}  // namespace health
