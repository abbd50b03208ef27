#pragma once
// The choice of value formatter and number formatter by the store's object
// type (its integer code), and the factory that combines them for a display
// type. A new formatter on every call; nothing is cached but the one shared
// height number formatter.

#include <cstdint>
#include <memory>

#include "Models/Data/VLDisplayTypeValueFormatter.h"
#include "health/PVObjectType.h"
#include "health/PVUnit.h"
#include "healthui/PVDecimalPrecisionRule.h"
#include "healthui/PVDisplayType.h"

enum class VLValueFormatterClass { Quantity, Percentage, Height, TimePeriod, Enumerated };

// 1, 14, 18 percentage; 2 height; 63, 70, 79, 99 time period; 91, 92, 95
// enumerated; any other quantity.
VLValueFormatterClass vl_valueFormatterClass(const health::PVObjectType& objectType);

// 2 the shared height formatter; 63, 79, 99 a time-period formatter; 70 one
// that rounds to hours; distances (8, 83, 110, 113) in context 1 the
// natural-scale formatter; otherwise the rule's number formatter.
std::shared_ptr<const healthui::PVNumberFormatter> vl_numberFormatterForUnit(
    const health::PVObjectType& objectType,
    const health::PVUnit& unit,
    const healthui::PVDecimalPrecisionRule& decimalPrecisionRule,
    int64_t formattingContext = 0);

// A new formatter of the display type's class with its number formatter for
// the unit and context.
std::unique_ptr<VLDisplayTypeValueFormatter> vl_valueFormatterForUnit(
    const healthui::PVDisplayType& displayType,
    const health::PVUnit& unit,
    int64_t formattingContext = 0);
