/*
 * Fixes the body-measurement row to weight: the constructor hands the measurement kind, title, key
 * and optional starting value to the base and adds no state or behaviour of its own.
 */
#pragma once
// The weight row of a data-entry table (see PVSimpleDataEntryBodyMeasurementItem).

#include <optional>
#include <string>

#include "healthui/PVSimpleDataEntryBodyMeasurementItem.h"

namespace healthui {

class PVSimpleDataEntryWeightItem : public PVSimpleDataEntryBodyMeasurementItem {
  public:
    PVSimpleDataEntryWeightItem(std::string title, std::string key, std::optional<double> value)
        : PVSimpleDataEntryBodyMeasurementItem(PVBodyMeasurement::Weight,
                                               std::move(title),
                                               std::move(key),
                                               value) {}
};

}  // namespace healthui
