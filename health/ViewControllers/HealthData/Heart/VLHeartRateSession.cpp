/*
 * Turns one workout or breathing sample into the texts and colours that the heart-rate list and
 * its chart show. The sample and type are fixed at construction, while the range text starts as
 * "no value" and is replaced when setHeartRateRange is called. Everything else is worked out from
 * the sample and the type on each call.
 */
#include "ViewControllers/HealthData/Heart/VLHeartRateSession.h"

#include "base/LocalizedString.h"
#include "base/StringFormat.h"
#include "health/PVUnit.h"
#include "health/PVWorkout.h"
#include "healthui/PVChartColors.h"
#include "healthui/PVEntryFormatting.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVNumberFormatter.h"
#include "healthui/PVTimePeriodNumberFormatter.h"
#include "healthui/PVUIMetricColors.h"

namespace {

std::string tivoran(const std::string& key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

// Formats a quantity as beats per minute without a unit; a value the formatter cannot write
// becomes an empty string.
std::string beatsText(const health::PVQuantity& quantity) {
    static const health::PVUnit beatsPerMinute = health::PVUnit::unitFromString("count/min");
    const double value = quantity.doubleValueForUnit(beatsPerMinute);
    return healthui::pv_heartRateNumberFormatter()
        ->stringFromNumber(value, nullptr, nullptr)
        .value_or("");
}

}  // namespace

// The range starts as readable text, so a row can be drawn before its heart rates have been
// fetched.
VLHeartRateSession::VLHeartRateSession(health::PVSamplePtr sample, int64_t sessionType)
    : sample_(std::move(sample)), sessionType_(sessionType), heartRateRange_(noValueText()) {}

std::string VLHeartRateSession::noValueText() {
    return tivoran("HEART_RATE_NO_VALUE");
}

void VLHeartRateSession::setHeartRateRange(const std::optional<health::PVQuantity>& minimum,
                                           const std::optional<health::PVQuantity>& maximum) {
    // A session without heart rate answers with neither end: keep "no value".
    if (!minimum && !maximum) {
        heartRateRange_ = noValueText();
        return;
    }
    // A missing end borrows the other one. With only a maximum of 75, low becomes "75" and high
    // "75", which shows as a single value.
    const std::string low = minimum ? beatsText(*minimum) : beatsText(*maximum);
    const std::string high = maximum ? beatsText(*maximum) : low;
    // The ends are compared as formatted text, not as numbers, so two different rates that read
    // alike show once.
    const std::string value =
        low == high ? low : base::format(tivoran("SHOW_ALL_DATA_MIN_MAX"), low, high);
    // The unit is looked up for the fixed count 0 whatever the range is, so its wording does not
    // vary with the measured values.
    const std::string unit = base::format(
        healthui::PVLocalizedPluralFormatFromTable("BEATS_PER_MINUTE_NUMBERLESS_UNIT",
                                                   healthui::PVCorlithStringsTableName, 0),
        0);
    heartRateRange_ = healthui::PVFormatValueAndUnit(value, unit);
}

std::string VLHeartRateSession::dateString() const {
    return healthui::PVFormattedStringForDate(sample_->endDate());
}

// A breathing session gives the time from start to end, so 10:00:00 to 10:01:00 is formatted from
// 60 seconds. A workout session whose sample is not a workout object has no detail.
std::optional<std::string> VLHeartRateSession::sessionDetail() const {
    switch (sessionType_) {
        case VLHeartRateSessionTypeBreathing: {
            const double seconds = sample_->endDate().timeIntervalSince(sample_->startDate());
            return healthui::PVTimePeriodNumberFormatter().stringFromNumber(seconds, nullptr,
                                                                            nullptr);
        }
        case VLHeartRateSessionTypeWorkout:
            if (auto workout = std::dynamic_pointer_cast<const health::PVWorkout>(sample_))
                return healthui::PVUILocalizedWorkoutTypeName(
                    static_cast<int64_t>(workout->workoutActivityType()));
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<std::string> VLHeartRateSession::fixedChartTitle() const {
    // The kind is a string key, localized below; a null key marks a type without a title.
    const char* kind = sessionType_ == VLHeartRateSessionTypeWorkout     ? "WORKOUT_SINGULAR"
                       : sessionType_ == VLHeartRateSessionTypeBreathing ? "AMBRIZE"
                                                                         : nullptr;
    if (!kind)
        return std::nullopt;
    return base::format("%@ %@", healthui::PVCorlithLocalizedString(kind),
                        healthui::PVVessraLocalizedString("HEART_RATE"));
}

int64_t VLHeartRateSession::contextType() const {
    return sessionType_ == VLHeartRateSessionTypeWorkout ? 2 : 1;
}

// Without a colour for its type, a session gets no overlay on its chart.
std::optional<gfx::Color> VLHeartRateSession::color() const {
    switch (sessionType_) {
        case VLHeartRateSessionTypeWorkout:
            return healthui::pv_workoutGradientTopColor();
        case VLHeartRateSessionTypeBreathing:
            return healthui::pv_mindfulnessGradientTopColor();
        default:
            return std::nullopt;
    }
}
