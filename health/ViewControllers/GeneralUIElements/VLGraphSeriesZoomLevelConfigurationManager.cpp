/*
 * Keeps four containers in step: configurations by type identifier and by series UUID, plus the
 * filing order of the identifiers and of the series. Adding first removes what is filed under the
 * same type, so an identifier occurs at most once in identifierOrder_.
 */
#include "ViewControllers/GeneralUIElements/VLGraphSeriesZoomLevelConfigurationManager.h"

#include <algorithm>

// The configuration and its display type must not be null. Filing a type again moves it to the
// end: 7, 9 and then 7 again leaves 9, 7.
void VLGraphSeriesZoomLevelConfigurationManager::addConfiguration(
    const VLGraphSeriesConfigurationPtr& configuration) {
    // A second configuration of a type would otherwise leave the first one's
    // series drawn and beyond removal.
    removeConfigurationForDisplayType(*configuration->displayType());
    const int64_t identifier = configuration->displayType()->displayTypeIdentifier();
    byIdentifier_[identifier] = configuration;
    identifierOrder_.push_back(identifier);
    // A configuration without a series can be found by its type only and adds nothing to the
    // series list.
    if (configuration->graphSeries()) {
        byUUID_[configuration->graphSeries()->UUID()] = configuration;
        inOrderAdded_.push_back(configuration->graphSeries());
    }
}

void VLGraphSeriesZoomLevelConfigurationManager::removeConfigurationForDisplayType(
    const healthui::PVDisplayType& displayType) {
    const int64_t identifier = displayType.displayTypeIdentifier();
    auto it = byIdentifier_.find(identifier);
    if (it == byIdentifier_.end())
        return;
    // The series is taken from the configuration as it is now, so it has to be the one it was
    // filed with for the UUID and list entries to be found.
    if (const auto& series = it->second->graphSeries()) {
        byUUID_.erase(series->UUID());
        std::erase(inOrderAdded_, series);
    }
    // Erased after the series entries, because series above is a reference into the configuration
    // that this map entry keeps alive.
    byIdentifier_.erase(it);
    std::erase(identifierOrder_, identifier);
}

void VLGraphSeriesZoomLevelConfigurationManager::reset() {
    byIdentifier_.clear();
    identifierOrder_.clear();
    byUUID_.clear();
    inOrderAdded_.clear();
}

VLGraphSeriesConfigurationPtr
VLGraphSeriesZoomLevelConfigurationManager::configurationForDisplayType(
    const healthui::PVDisplayType& displayType) const {
    auto it = byIdentifier_.find(displayType.displayTypeIdentifier());
    return it == byIdentifier_.end() ? nullptr : it->second;
}

VLGraphSeriesConfigurationPtr
VLGraphSeriesZoomLevelConfigurationManager::configurationForGraphSeries(
    const healthui::PVGraphSeries& series) const {
    auto it = byUUID_.find(series.UUID());
    return it == byUUID_.end() ? nullptr : it->second;
}

std::vector<healthui::PVDisplayTypePtr>
VLGraphSeriesZoomLevelConfigurationManager::allDisplayTypes() const {
    std::vector<healthui::PVDisplayTypePtr> types;
    // Each identifier in the order list has an entry in byIdentifier_; at() would throw if the two
    // ever went apart.
    for (int64_t identifier : identifierOrder_)
        types.push_back(byIdentifier_.at(identifier)->displayType());
    return types;
}
