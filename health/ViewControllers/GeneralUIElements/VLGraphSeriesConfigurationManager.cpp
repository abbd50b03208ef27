/*
 * Files chart series configurations by zoom and answers lookups by display type or by series
 * within one zoom. Callers pass graph zooms; zoomLevelForGraphZoom turns them into the keys of
 * levels_, and the work is passed to the manager stored there. Only addConfiguration creates a
 * level, so the lookups go through managerForZoom and answer null or an empty list where nothing
 * was ever filed.
 */
#include "ViewControllers/GeneralUIElements/VLGraphSeriesConfigurationManager.h"

#include <algorithm>

#include "base/Assert.h"

// Runs opposite to the zoom: for 0 to 4 the level is 5 - zoom, so zoom 1 gives level 4. A value
// such as -1 or 9 gives 3 and so shares the level of zoom 2.
int64_t VLGraphSeriesConfigurationManager::zoomLevelForGraphZoom(int64_t zoom) {
    switch (zoom) {
        case 0:
            return 5;
        case 1:
            return 4;
        case 2:
            return 3;
        case 3:
            return 2;
        case 4:
            return 1;
        case 5:
            BASE_FAIL("Invalid zoom level provided");
        default:
            return 3;
    }
}

VLGraphSeriesZoomLevelConfigurationManager* VLGraphSeriesConfigurationManager::managerForZoom(
    int64_t zoom) const {
    auto it = levels_.find(zoomLevelForGraphZoom(zoom));
    return it == levels_.end() ? nullptr : it->second.get();
}

void VLGraphSeriesConfigurationManager::addConfiguration(
    const VLGraphSeriesConfigurationPtr& configuration,
    int64_t zoom) {
    // operator[] leaves a null pointer under a new key, which the next lines fill before it is
    // used.
    auto& level = levels_[zoomLevelForGraphZoom(zoom)];
    if (!level)
        level = std::make_unique<VLGraphSeriesZoomLevelConfigurationManager>();
    level->addConfiguration(configuration);
}

// Goes through every level, since a type may be filed at several zooms; a level without the type
// is left as it is.
void VLGraphSeriesConfigurationManager::removeConfigurationsForDisplayType(
    const healthui::PVDisplayType& displayType) {
    for (auto& [level, manager] : levels_)
        manager->removeConfigurationForDisplayType(displayType);
}

void VLGraphSeriesConfigurationManager::reset() {
    for (auto& [level, manager] : levels_)
        manager->reset();
}

VLGraphSeriesConfigurationPtr VLGraphSeriesConfigurationManager::configurationForDisplayType(
    const healthui::PVDisplayType& displayType,
    int64_t zoom) const {
    auto* manager = managerForZoom(zoom);
    return manager ? manager->configurationForDisplayType(displayType) : nullptr;
}

VLGraphSeriesConfigurationPtr VLGraphSeriesConfigurationManager::configurationForGraphSeries(
    const healthui::PVGraphSeries& series,
    int64_t zoom) const {
    auto* manager = managerForZoom(zoom);
    return manager ? manager->configurationForGraphSeries(series) : nullptr;
}

std::vector<healthui::PVDisplayTypePtr> VLGraphSeriesConfigurationManager::allDisplayTypes() const {
    std::vector<healthui::PVDisplayTypePtr> out;
    for (int64_t zoom = 0; zoom <= 4; ++zoom) {
        for (const auto& type : allDisplayTypesForZoom(zoom)) {
            // Types are compared by identifier, not by pointer, so two objects with the same
            // identifier count as one. If zoom 0 holds 7 and 9 and zoom 1 holds 9 and 4, the
            // result is 7, 9, 4.
            const bool seen = std::any_of(out.begin(), out.end(), [&](const auto& t) {
                return t->displayTypeIdentifier() == type->displayTypeIdentifier();
            });
            if (!seen)
                out.push_back(type);
        }
    }
    return out;
}

std::vector<healthui::PVDisplayTypePtr> VLGraphSeriesConfigurationManager::allDisplayTypesForZoom(
    int64_t zoom) const {
    auto* manager = managerForZoom(zoom);
    return manager ? manager->allDisplayTypes() : std::vector<healthui::PVDisplayTypePtr>{};
}

// The pointer leads into a manager held by unique_ptr, so it stays valid when other levels are
// added or this one is reset. Changes made through it alter the list alone, not the lookups by
// type or series.
std::vector<healthui::PVGraphSeriesPtr>* VLGraphSeriesConfigurationManager::allGraphSeriesForZoom(
    int64_t zoom) {
    auto* manager = managerForZoom(zoom);
    return manager ? &manager->mutableGraphSeries() : nullptr;
}
