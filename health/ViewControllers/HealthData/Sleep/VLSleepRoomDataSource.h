#pragma once
// The model of the sleep room: its three contexts (time asleep, bedtime
// regularity, efficiency), the synthetic chart type of each, the items of
// its context strip and the panel under a day. One chart cache, made on first
// use, feeds every chart type from the store's sleep samples and is dropped
// whenever sleep samples change. Main thread, but for the chart points'
// user-info block, which the chart source calls on the store's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VLSampleTypeUpdateController.h"
#include "ViewControllers/HealthData/Sleep/VLSleepDetailView.h"
#include "base/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "health/PVSleepAnalysis.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVDisplayTypeContextItem.h"
#include "healthui/PVLegendEntry.h"
#include "healthui/PVSleepAnalysisDataSource.h"
#include "healthui/PVSleepChartPointUserInfo.h"
#include "healthui/PVSleepDurationSeries.h"
#include "healthui/PVSleepPeriodSeries.h"
#include "healthui/PVStrokeStyle.h"
#include "healthui/PVUnitPreferenceController.h"
#include "healthui/PVValueRange.h"

class VLProfile;

enum VLSleepRoomContextType : uint64_t {
    VLSleepRoomContextTypeDuration = 0,
    VLSleepRoomContextTypeConsistency = 1,
    VLSleepRoomContextTypeEfficiency = 2,
};

class VLSleepRoomDataSource : public VLSampleTypeUpdateControllerObserver,
                              public std::enable_shared_from_this<VLSleepRoomDataSource> {
  public:
    using DisplayTypes = std::vector<healthui::PVDisplayTypePtr>;
    using ContextItems = std::vector<std::shared_ptr<healthui::PVDisplayTypeContextItem>>;
    static constexpr int64_t kSleepAnalysisDisplayTypeIdentifier = 58;
    static constexpr int64_t kTimeAsleepDisplayTypeIdentifier = 90;
    static constexpr int64_t kSleepDataTypeCode = 63;
    static constexpr int64_t kDayScope = 3;

    explicit VLSleepRoomDataSource(std::shared_ptr<VLProfile> profile);

    void startObservingHealthStore();

    // None for a context type that is not one of the three.
    std::optional<DisplayTypes> displayTypesForContext(uint64_t contextType);
    std::optional<DisplayTypes> displayTypesForSelectedContext() {
        return displayTypesForContext(selectedContext_);
    }
    // Selects the type at an index of availableContextTypes when there is one;
    // answers the selected type either way.
    uint64_t selectContextAtIndex(int64_t index);

    // Each a new display type on every call.
    DisplayTypes durationDisplayType();
    DisplayTypes consistencyDisplayType();
    DisplayTypes efficiencyDisplayType();

    const std::shared_ptr<healthui::PVSleepAnalysisDataSource>& sleepAnalysisDataSource();
    const healthui::PVChartCachePtr& chartCache();
    // Without making it.
    bool hasChartCache() const { return chartCache_ != nullptr; }

    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController() const {
        return unitController_;
    }
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    uint64_t selectedContext() const { return selectedContext_; }
    void setSelectedContext(uint64_t context) { selectedContext_ = context; }
    const health::PVSleepAnalysis& sleepAnalysis() const { return sleepAnalysis_; }

    static std::vector<uint64_t> availableContextTypes() { return {0, 1, 2}; }
    static ContextItems contextItemsForTimeScope(int64_t timeScope,
                                                 const health::PVSleepAnalysis& analysis);
    static std::shared_ptr<healthui::PVDisplayTypeContextItem> sleepContextItemForContextType(
        uint64_t contextType,
        int64_t timeScope,
        const health::PVSleepAnalysis& analysis);
    static gfx::Font valueLabelFont();
    static gfx::Font unitLabelFont();
    // The panel of the analysis' first night; the type and range do not matter.
    static std::shared_ptr<VLSleepDetailView> detailViewForContextType(
        uint64_t contextType,
        const std::optional<healthui::PVDateRange>& valueRange,
        const health::PVSleepAnalysis& analysis);

    // The labelled values of a night: time in bed, then time asleep, each only
    // when the night has some.
    static void titlesAndValuesWithSleepDay(
        const health::PVSleepDay& day,
        const std::function<void(std::vector<std::string>, std::vector<base::AttributedString>)>&
            result);
    // Hue, brightness and alpha kept, half the saturation.
    static gfx::Color lessSaturatedColorWithColor(gfx::Color color);
    static std::vector<healthui::PVLegendEntry> genericAsleepInbedLegends();
    static std::shared_ptr<healthui::PVSleepDurationSeries> generateDurationSeriesWithLegendEntries(
        std::vector<healthui::PVLegendEntry> entries);
    static std::shared_ptr<healthui::PVSleepPeriodSeries>
    generateDailyTimePeriodSeriesWithLegendEntries(std::vector<healthui::PVLegendEntry> entries);
    static healthui::PVStrokeStyle goalLineStrokeStyle();
    // The duration formatter of the calling thread (hours and minutes, brief).
    static std::string durationString(double seconds);

    // VLSampleTypeUpdateControllerObserver:
    void updateControllerDidReceiveUpdateForType(
        VLSampleTypeUpdateController& controller,
        const health::PVObjectTypePtr& type,
        const health::PVSampleArray& samplesAdded,
        const std::vector<health::PVDeletedObjectRecord>& objectsRemoved) override;

  private:
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    std::shared_ptr<VLProfile> profile_;
    uint64_t selectedContext_ = VLSleepRoomContextTypeConsistency;
    std::shared_ptr<healthui::PVSleepAnalysisDataSource> sleepAnalysisDataSource_;
    healthui::PVChartCachePtr chartCache_;
    health::PVSleepAnalysis sleepAnalysis_ = health::PVSleepAnalysis::emptyAnalysis();
};
