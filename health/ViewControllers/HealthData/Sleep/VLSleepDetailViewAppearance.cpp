/*
 * Borrows the charts' light gray text colour for panel headers.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewAppearance.h"

#include "healthui/PVChartColors.h"

gfx::Color VLSleepDetailViewAppearance::headerColor() {
    return healthui::pv_chartLightGrayTextColor();
}
