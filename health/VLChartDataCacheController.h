#pragma once
// The one place data providers are made: one current-value (and alternate
// current-value) provider per display type, one chart and one secondary-value
// provider per display type and time scope, each picked from the display
// type's presentation options and kept for the profile's life so every
// screen shares it, and the one activity-summary provider. The interactive
// charts' caches, one per display type (and per scope where its source
// depends on it), made here too and refreshed block by block from the change
// feed. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "VLSampleTypeUpdateController.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVDisplayTypeChartingRules.h"
#include "healthui/PVGraphSeriesDataBlockPath.h"

namespace health {
class PVHealthStore;
}
namespace healthui {
class PVChartCache;
class PVUnitPreferenceController;
}  // namespace healthui
class VLPortraitActivitySummaryChartDataProvider;
class VLPortraitChartDataProvider;
class VLPortraitDataProvider;
class VLProfile;

class VLChartDataCacheController : public VLSampleTypeUpdateControllerObserver,
                                   public std::enable_shared_from_this<VLChartDataCacheController> {
  public:
    VLChartDataCacheController(std::shared_ptr<health::PVHealthStore> healthStore,
                               std::shared_ptr<healthui::PVUnitPreferenceController> unitController,
                               std::shared_ptr<VLSampleTypeUpdateController> updateController);

    // By the week options: cumulative sum, count, most recent, time period or
    // sleep; nullptr when none applies (not remembered).
    std::shared_ptr<VLPortraitDataProvider> currentValueDataProviderForDisplayType(
        const healthui::PVDisplayTypePtr& displayType,
        const std::shared_ptr<VLProfile>& profile);
    // The last-updated-day provider where the week options ask for it, else
    // the current-value provider itself.
    std::shared_ptr<VLPortraitDataProvider> alternateCurrentValueDataProviderForDisplayType(
        const healthui::PVDisplayTypePtr& displayType,
        const std::shared_ptr<VLProfile>& profile);
    // By the scope's options; nullptr when none applies or the scope is not 0 to 4.
    std::shared_ptr<VLPortraitChartDataProvider> chartDataProviderForDisplayType(
        const healthui::PVDisplayTypePtr& displayType,
        int64_t timeScope,
        const std::shared_ptr<VLProfile>& profile);
    // The chart provider itself where it doubles as the secondary value, the
    // most-recent-date provider, or nullptr.
    std::shared_ptr<VLPortraitDataProvider> secondaryValueDataProviderForDisplayType(
        const healthui::PVDisplayTypePtr& displayType,
        int64_t timeScope,
        const std::shared_ptr<VLProfile>& profile);
    // One provider for every request, made on the first.
    std::shared_ptr<VLPortraitActivitySummaryChartDataProvider>
    activitySummaryDataProviderWithProfile(const std::shared_ptr<VLProfile>& profile);

    // The interactive chart's cache of the display type: one per scope where
    // its data source depends on the scope, else one for all scopes; made on
    // first request with buffered fetches. None outside scopes 0 to 4.
    std::shared_ptr<healthui::PVChartCache> interactiveChartsCacheForDisplayType(
        const healthui::PVDisplayTypePtr& displayType,
        int64_t timeScope);
    // Every cache made so far: per scope (scope 0 first), then the all-scope ones.
    std::vector<std::shared_ptr<healthui::PVChartCache>> allInteractiveChartsCaches() const;

    const std::shared_ptr<health::PVHealthStore>& healthStore() const { return healthStore_; }
    void setHealthStore(std::shared_ptr<health::PVHealthStore> store) {
        healthStore_ = std::move(store);
    }
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController() const {
        return unitController_;
    }
    void setUnitController(std::shared_ptr<healthui::PVUnitPreferenceController> controller) {
        unitController_ = std::move(controller);
    }
    const std::shared_ptr<VLSampleTypeUpdateController>& updateController() const {
        return updateController_;
    }
    void setUpdateController(std::shared_ptr<VLSampleTypeUpdateController> controller) {
        updateController_ = std::move(controller);
    }

    // VLSampleTypeUpdateControllerObserver (for the interactive charts'
    // caches; the providers observe the feed themselves). Turns buffering off
    // in every cache, then drops every block after a removal, else the blocks
    // of every zoom that the added samples touch:
    void updateControllerDidReceiveUpdateForType(
        VLSampleTypeUpdateController& controller,
        const health::PVObjectTypePtr& type,
        const health::PVSampleArray& samplesAdded,
        const std::vector<health::PVDeletedObjectRecord>& objectsRemoved) override;

    // The blocks of zooms 0 to 4 touching [start, end] widened by half a
    // point interval of the zoom on each side.
    static std::set<healthui::PVGraphSeriesDataBlockPath> _chartCacheIdentifiersFromStartDate(
        base::Date start,
        base::Date end);

  private:
    // Providers hold their display type, so the pointer stays valid as a key.
    using DisplayTypeKey = const healthui::PVDisplayType*;
    using ScopeKey = std::pair<DisplayTypeKey, int64_t>;

    std::shared_ptr<VLPortraitDataProvider> createCurrentValueDataProvider(
        const healthui::PVDisplayTypePtr& displayType,
        const std::shared_ptr<VLProfile>& profile);
    std::shared_ptr<VLPortraitChartDataProvider> createChartDataProvider(
        const healthui::PVDisplayTypePtr& displayType,
        int64_t timeScope,
        const std::shared_ptr<VLProfile>& profile);

    std::map<DisplayTypeKey, std::shared_ptr<VLPortraitDataProvider>> currentValueDataProviders_;
    std::map<DisplayTypeKey, std::shared_ptr<VLPortraitDataProvider>>
        alternateCurrentValueDataProviders_;
    std::map<ScopeKey, std::shared_ptr<VLPortraitChartDataProvider>> portraitChartDataProviders_;
    std::map<ScopeKey, std::shared_ptr<VLPortraitDataProvider>> secondaryValueDataProviders_;
    std::array<std::map<int64_t, std::shared_ptr<healthui::PVChartCache>>,
               healthui::PVTimeScopeCount>
        chartCachesByTimeScopeAndDisplayTypeIdentifier_;
    std::map<int64_t, std::shared_ptr<healthui::PVChartCache>> chartCachesByDisplayTypeIdentifier_;
    std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> activitySummaryDataProvider_;
    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    std::shared_ptr<VLSampleTypeUpdateController> updateController_;
};
