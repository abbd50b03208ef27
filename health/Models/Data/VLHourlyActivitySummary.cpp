/*
 * Hands out an hour's stored date components when the caller's calendar equals the one they carry.
 */
#include "Models/Data/VLHourlyActivitySummary.h"

std::optional<base::DateComponents> VLHourlyActivitySummary::dateComponentsForCalendar(
    const base::Calendar& calendar) const {
    // Components without a calendar match no caller and give nullopt.
    if (!hourlyDateComponents_ || !hourlyDateComponents_->calendar() ||
        !(*hourlyDateComponents_->calendar() == calendar))
        return std::nullopt;
    return hourlyDateComponents_;
}
