/*
 * Supplies the shared chart colours, building each grey from a pair of white levels on every call,
 * and one heart-rate number formatter.
 */
#include "healthui/PVChartColors.h"

#include "healthui/PVDecimalNumberFormatter.h"
#include "healthui/PVUIUtilities.h"

namespace healthui {

gfx::Color pv_chartLightGrayGraphColor() {
    return gfx::Color::dynamic(gfx::Color::fromWhite(0.82), gfx::Color::fromWhite(0.35));
}

gfx::Color pv_appKeyColor() {
    return PVHealthKeyColor();
}

gfx::Color PVDefaultChartYAxisColor() {
    return gfx::Color::dynamic(gfx::Color::fromWhite(0.56), gfx::Color::fromWhite(0.6));
}

gfx::Color pv_chartLightGrayTextColor() {
    return gfx::Color::dynamic(gfx::Color::fromWhite(0.6), gfx::Color::fromWhite(0.55));
}

std::shared_ptr<const PVNumberFormatter> pv_heartRateNumberFormatter() {
    // Built on the first call, with thread-safe initialisation, then shared by every caller; const
    // keeps one chart from changing it for another.
    static const auto formatter = std::make_shared<const PVDecimalNumberFormatter>(0);
    return formatter;
}

}  // namespace healthui
