#pragma once
// What a display type contributes to its interactive chart: the options the
// chart opens with, whether each time scope needs a cache of its own, the
// calendar unit and point interval per scope, and the data source that fills
// its cache, with the selection record each point carries.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "InteractiveCharts/VLInteractiveChartBloodPressureData.h"
#include "InteractiveCharts/VLInteractiveChartSinglePointData.h"
#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "health/PVStatistics.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVChartPoint.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVQuantityTypeDataSourceValue.h"

namespace health {
class PVHealthStore;
}
namespace healthui {
class PVUnitPreferenceController;
}

class VLInteractiveChartDataFormatter;

// A new formatter of the type's selection records at the scope; a synthetic
// type answers its own. Fonts, display type and unit controller are unset.
std::shared_ptr<VLInteractiveChartDataFormatter> vl_interactiveChartsFormatterForTimeScope(
    const healthui::PVDisplayType& displayType,
    int64_t timeScope);
// The statistics a quantity's formatter shows by default: minimum and maximum
// for a minimum-maximum chart, else the average with the change (discrete) or
// the total (cumulative).
std::vector<uint64_t> vl_statFormatterItemOptionsForQuantityType(
    const healthui::PVDisplayType& displayType,
    int64_t timeScope);

// VLInteractiveChartOptions bits.
uint64_t vl_interactiveChartOptions(const healthui::PVDisplayType& displayType);
bool vl_interactiveChartsDataSourceDependsOnTimeScope(const healthui::PVDisplayType& displayType);
// One day at the day and hour scopes for a type read once a day; else none.
std::optional<base::DateComponents> vl_customSeriesPointIntervalComponentsForTimeScope(
    const healthui::PVDisplayType& displayType,
    int64_t timeScope);
// Month, day or hour; scope 5 is a programming error.
base::CalendarUnit vl_chartCalendarUnitForTimeScope(const healthui::PVDisplayType& displayType,
                                                    int64_t timeScope);
// None where no source serves the type (its cache then stays empty).
std::shared_ptr<healthui::PVChartCacheDataSource> vl_interactiveChartsDataSourceForTimeScope(
    const healthui::PVDisplayTypePtr& displayType,
    int64_t timeScope,
    const std::shared_ptr<health::PVHealthStore>& healthStore,
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController);

// The selection records of quantity points, in the display unit: a minimum to
// maximum range (one value when the two meet), or one statistic (option 4
// minimum, 16 sum, else average) with its range where the bucket has one.
std::shared_ptr<VLInteractiveChartSinglePointData> vl_minMaxUserInfo(
    const healthui::PVQuantityTypeDataSourceValue& value,
    const health::PVUnit& unit);
std::shared_ptr<VLInteractiveChartSinglePointData> vl_singleValueUserInfo(
    const healthui::PVQuantityTypeDataSourceValue& value,
    const health::PVUnit& unit,
    uint32_t statisticsOption);
// A heart-rate bucket's lowest to highest reading in beats per minute, as a range.
std::shared_ptr<VLInteractiveChartSinglePointData> vl_heartRateRangeUserInfo(
    const healthui::PVChartPoint& point);
// Each member's minimum to maximum in mmHg; a missing member has no range.
std::shared_ptr<VLInteractiveChartBloodPressureData> vl_bloodPressureUserInfo(
    const std::optional<health::PVStatistics>& systolic,
    const std::optional<health::PVStatistics>& diastolic);
