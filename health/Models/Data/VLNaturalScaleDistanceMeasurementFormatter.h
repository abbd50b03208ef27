#pragma once
// Writes a distance in the unit that reads naturally: 0.004 km as 4 m, 250 m
// as 0.25 km, 0.02 mi as 106 ft. A value stays in its unit while it lies
// between the smallest number its precision shows and 100; otherwise it moves
// along the ladder km, m, cm (metric) or mi, yd, ft, in (the yard only for
// swimming, display type 88) until it fits. Its text carries the unit.

#include <functional>
#include <optional>
#include <string>

#include "health/PVUnit.h"
#include "healthui/PVNumberFormatter.h"

class VLNaturalScaleDistanceMeasurementFormatter final : public healthui::PVNumberFormatter {
  public:
    using Handler = std::function<void(const health::PVUnit& unit, double value)>;

    bool returnsUnitWithValueForDisplay() const override { return true; }
    // "%@ %@" of the number and the unit's name; nullopt when the unit found
    // has no measurement counterpart, or without a display type and unit controller.
    std::optional<std::string> stringFromNumber(
        double number,
        const healthui::PVDisplayType* displayType,
        const healthui::PVUnitPreferenceController* unitController) const override;

    // Calls handler once with the unit and value to show. A unit that is not
    // on its ladder stays as it is.
    void adjustedFormatInformationForUnit(const health::PVUnit& unit,
                                          double number,
                                          const healthui::PVDisplayType& displayType,
                                          const Handler& handler) const;
    int64_t _precisionWithDisplayType(const healthui::PVDisplayType& displayType,
                                      const health::PVUnit& unit,
                                      double number) const;
};
