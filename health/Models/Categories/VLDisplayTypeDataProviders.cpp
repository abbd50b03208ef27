#include "Models/Categories/VLDisplayTypeDataProviders.h"

#include <algorithm>

healthui::PVCalendarDateTransform vl_startOfDayTransform(
    const healthui::PVDisplayType& displayType) {
    return displayType.displayTypeIdentifier() == 58 ? healthui::PVCalendarDateTransformPreceding6PM
                                                     : healthui::PVCalendarDateTransformNone;
}

std::vector<int64_t> vl_valueOrderForStackedCharts(const healthui::PVDisplayType& displayType) {
    switch (displayType.displayTypeIdentifier()) {
        case 58:
            return {0, 1, 2};
        case 75:
            return {1, 0};
        case 77:
            return {5, 4, 3, 2, 1};
        case 78:
            return {2, 1, 3};
        case 80:
            return {4, 3, 2, 1};
        default:
            return {0};
    }
}

int64_t vl_stackedChartSectionsCount(const healthui::PVDisplayType& displayType) {
    if (displayType.chartingRules()->chartStyleForTimeScope(3) == 7)
        return 1;
    return std::max<int64_t>(1,
                             static_cast<int64_t>(displayType.pv_enumeratedValueLabels().size()));
}
