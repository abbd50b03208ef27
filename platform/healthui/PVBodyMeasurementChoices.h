#pragma once
// The choices a height or weight picker offers, in the current locale's
// measurement system: heights of 30 to 272 cm or 1 ft to 8 ft 11 in, weights
// of 1 to 400 kg or 1 to 900 lb. Row 0 is "not set". Values are kept in the
// store's units whatever is shown.

#include <cstdint>
#include <optional>
#include <string>

#include "health/PVQuantity.h"

namespace healthui {

enum class PVBodyMeasurement { Height, Weight };

// Feet and inches, pounds: the locale's region measures in US units.
bool PVBodyMeasurementUsesUSUnits();

int64_t PVBodyMeasurementRowCount(PVBodyMeasurement kind);
// The text of a row (row 0: none) and of a quantity ("5′ 11″", "180 cm", "72 kg").
std::optional<std::string> PVBodyMeasurementTitleForRow(PVBodyMeasurement kind, int64_t row);
std::string PVBodyMeasurementText(PVBodyMeasurement kind, const health::PVQuantity& quantity);
// The quantity of a row (none for row 0) and the row nearest a quantity.
std::optional<health::PVQuantity> PVBodyMeasurementQuantityForRow(PVBodyMeasurement kind,
                                                                  int64_t row);
int64_t PVBodyMeasurementRowForQuantity(PVBodyMeasurement kind,
                                        const std::optional<health::PVQuantity>& quantity);

}  // namespace healthui
