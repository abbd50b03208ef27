/*
 * Fixes the measurement kind to height and leaves storage, text and picking to its base class.
 */
#pragma once
// The height row of a data-entry table (see PVSimpleDataEntryBodyMeasurementItem).

#include <optional>
#include <string>

#include "healthui/PVSimpleDataEntryBodyMeasurementItem.h"

namespace healthui {

class PVSimpleDataEntryHeightItem : public PVSimpleDataEntryBodyMeasurementItem {
  public:
    // The value is in centimetres; without one the row starts as not set.
    PVSimpleDataEntryHeightItem(std::string title, std::string key, std::optional<double> value)
        : PVSimpleDataEntryBodyMeasurementItem(PVBodyMeasurement::Height,
                                               std::move(title),
                                               std::move(key),
                                               value) {}
};

}  // namespace healthui
