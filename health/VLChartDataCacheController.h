#pragma once
// The one place data providers are made: one current-value (and alternate
// current-value) provider per display type, one chart and one secondary-value
// provider per display type and time scope, each picked from the display
// type's presentation options and kept for the profile's life so every
// screen shares it, and the one activity-summary provider. The interactive
// charts' caches are not made here yet (none is answered). Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "VLSampleTypeUpdateController.h"
#include "healthui/PVDisplayType.h"

namespace health {
class PVHealthStore;
}
namespace healthui {
class PVUnitPreferenceController;
}
class VLPortraitActivitySummaryChartDataProvider;
class VLPortraitChartDataProvider;
class VLPortraitDataProvider;
class VLProfile;

class VLChartDataCacheController : public VLSampleTypeUpdateControllerObserver {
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

    // VLSampleTypeUpdateControllerObserver (the interactive charts' caches
    // listen here once they exist; the providers observe the feed themselves):
    void updateControllerDidReceiveUpdateForType(
        VLSampleTypeUpdateController& controller,
        const health::PVObjectTypePtr& type,
        const health::PVSampleArray& samplesAdded,
        const std::vector<health::PVDeletedObjectRecord>& objectsRemoved) override;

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
    std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> activitySummaryDataProvider_;
    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    std::shared_ptr<VLSampleTypeUpdateController> updateController_;
};
