#pragma once
// The fixed colours and formatters of the interactive charts: the grey of
// inactive data, the app's key colour for chart marks, the y-axis label colour
// and the heart-rate number formatter (whole beats).

#include <memory>

#include "gfx/Color.h"
#include "healthui/PVNumberFormatter.h"

namespace healthui {

gfx::Color pv_chartLightGrayGraphColor();
gfx::Color pv_appKeyColor();
gfx::Color PVDefaultChartYAxisColor();
// Headers and small words beside chart figures.
gfx::Color pv_chartLightGrayTextColor();
std::shared_ptr<const PVNumberFormatter> pv_heartRateNumberFormatter();

}  // namespace healthui
