#pragma once
// What the data providers, formatters and dashboard items ask of a display
// type before anything is charted: where its day starts, and for category
// values drawn as stacked rows, the order of the rows (top first) and how
// many sections the stack has.

#include <cstdint>
#include <memory>
#include <vector>

#include "healthui/PVCalendarDateTransform.h"
#include "healthui/PVDisplayType.h"

class VLDataListViewControllerDataProvider;
class VLProfile;
namespace healthui {
class PVUnitPreferenceController;
}

// Sleep analysis (58) starts its day at 6 PM of the previous day; every other
// type at midnight.
healthui::PVCalendarDateTransform vl_startOfDayTransform(
    const healthui::PVDisplayType& displayType);
std::vector<int64_t> vl_valueOrderForStackedCharts(const healthui::PVDisplayType& displayType);
// 1 for a single centred line at the day scope (chart style 7), else the
// number of value labels, at least 1.
int64_t vl_stackedChartSectionsCount(const healthui::PVDisplayType& displayType);

// A new, idle list provider for the type's show-all-data list, without a
// default predicate: hierarchical lists have a row per day (stand hours,
// heart-rate variability and quantity types without a list of their own),
// flat ones a row per sample. The unit controller is not used.
std::shared_ptr<VLDataListViewControllerDataProvider> vl_listViewControllerDataProvider(
    const healthui::PVDisplayTypePtr& displayType,
    const std::shared_ptr<VLProfile>& profile,
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController,
    bool isHierarchical);
// As above, hierarchical as the type lists its data.
std::shared_ptr<VLDataListViewControllerDataProvider> vl_listViewControllerDataProvider(
    const healthui::PVDisplayTypePtr& displayType,
    const std::shared_ptr<VLProfile>& profile,
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController);
