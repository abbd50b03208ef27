/*
 * Makes and keeps the objects that feed charts and value labels. Each lookup follows one path:
 * reject bad input, search a map, else build from the display type's option bits and store the
 * result. Providers are keyed by display type pointer, chart caches by the numeric identifier.
 * Secondary values can reuse chart providers, and alternate values can reuse current-value ones,
 * so one object may sit in two maps. Making a chart cache also subscribes this object to sample
 * updates, which later invalidate the caches already made.
 */
#include "VLChartDataCacheController.h"

#include "Models/Categories/VLDisplayTypeInteractiveCharts.h"
#include "Models/Data/VLCurrentValueDataProviders.h"
#include "Models/Data/VLMostRecentValueDataProvider.h"
#include "Models/Data/VLPortraitActivitySummaryChartDataProvider.h"
#include "Models/Data/VLPortraitBloodPressureChartDataProvider.h"
#include "Models/Data/VLPortraitDailySleepChartDataProvider.h"
#include "Models/Data/VLPortraitSampleQueryChartDataProvider.h"
#include "Models/Data/VLPortraitStatisticsChartDataProvider.h"
#include "base/Make.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"
#include "healthui/PVOutstandingFetchOperationManager.h"
#include "healthui/PVUnitPreferenceController.h"

using namespace healthui;

namespace {
// The current value is chosen by the week's options, whatever scope is shown.
constexpr int64_t kCurrentValueTimeScope = 2;
}  // namespace

VLChartDataCacheController::VLChartDataCacheController(
    std::shared_ptr<health::PVHealthStore> healthStore,
    std::shared_ptr<PVUnitPreferenceController> unitController,
    std::shared_ptr<VLSampleTypeUpdateController> updateController) {
    setHealthStore(std::move(healthStore));
    setUnitController(std::move(unitController));
    setUpdateController(std::move(updateController));
}

// The profile is used only when a provider is built. Once one is stored, later calls for the same
// display type get it back whatever profile they pass.
std::shared_ptr<VLPortraitDataProvider>
VLChartDataCacheController::currentValueDataProviderForDisplayType(
    const PVDisplayTypePtr& displayType,
    const std::shared_ptr<VLProfile>& profile) {
    if (!displayType)
        return nullptr;
    auto it = currentValueDataProviders_.find(displayType.get());
    if (it != currentValueDataProviders_.end())
        return it->second;
    auto provider = createCurrentValueDataProvider(displayType, profile);
    // A null result is kept out of the map, so a hit in the search above is a usable provider and
    // a miss is tried again on the next call.
    if (provider)
        currentValueDataProviders_[displayType.get()] = provider;
    return provider;
}

std::shared_ptr<VLPortraitDataProvider> VLChartDataCacheController::createCurrentValueDataProvider(
    const PVDisplayTypePtr& displayType,
    const std::shared_ptr<VLProfile>& profile) {
    auto options = displayType->presentationOptionsForTimeScope(kCurrentValueTimeScope);
    // The order of these tests is a priority, since several bits can be set at once. A type with
    // both the cumulative-sum and most-recent bits gets the sum provider; moving the tests changes
    // which value such a type shows.
    if (options & PVPresentationCumulativeSum)
        return base::make<VLCumulativeSumCurrentValueDataProvider>(profile, displayType);
    if (options & PVPresentationCount)
        return base::make<VLCountCurrentValueDataProvider>(profile, displayType);
    if (options & PVPresentationMostRecentValue)
        return base::make<VLMostRecentValueDataProvider>(profile, displayType);
    if (options & PVPresentationMostRecentTimePeriod)
        return base::make<VLMostRecentTimePeriodCurrentValueDataProvider>(profile, displayType);
    if (options & PVPresentationSleep)
        return base::make<VLSleepCurrentValueDataProvider>(profile, displayType);
    return nullptr;
}

// When no last-updated-day bit is set, this goes through the ordinary lookup and not the create
// method. Both maps then share one provider, so the same value is not fetched by two objects.
std::shared_ptr<VLPortraitDataProvider>
VLChartDataCacheController::alternateCurrentValueDataProviderForDisplayType(
    const PVDisplayTypePtr& displayType,
    const std::shared_ptr<VLProfile>& profile) {
    if (!displayType)
        return nullptr;
    auto it = alternateCurrentValueDataProviders_.find(displayType.get());
    if (it != alternateCurrentValueDataProviders_.end())
        return it->second;
    std::shared_ptr<VLPortraitDataProvider> provider;
    if (displayType->presentationOptionsForTimeScope(kCurrentValueTimeScope) &
        PVPresentationLastUpdatedDay)
        provider = base::make<VLLastUpdatedDayCurrentValueDataProvider>(profile, displayType);
    else
        provider = currentValueDataProviderForDisplayType(displayType, profile);
    if (provider)
        alternateCurrentValueDataProviders_[displayType.get()] = provider;
    return provider;
}

std::shared_ptr<VLPortraitChartDataProvider>
VLChartDataCacheController::chartDataProviderForDisplayType(
    const PVDisplayTypePtr& displayType,
    int64_t timeScope,
    const std::shared_ptr<VLProfile>& profile) {
    // Scopes are 0 (year) to 4 (hour); anything else has no chart.
    if (!displayType || timeScope < 0 || timeScope >= PVTimeScopeCount)
        return nullptr;
    // The scope is part of the key because the options differ by scope. One display type asked for
    // at scopes 2 and 3 gets two entries and two providers.
    ScopeKey key{displayType.get(), timeScope};
    auto it = portraitChartDataProviders_.find(key);
    if (it != portraitChartDataProviders_.end())
        return it->second;
    auto provider = createChartDataProvider(displayType, timeScope, profile);
    if (provider)
        portraitChartDataProviders_[key] = provider;
    return provider;
}

// Works in two stages: the first matching bit picks the kind of provider, then settings common to
// all kinds are applied. The caller stores the result only after this returns, so a provider in
// the map is already configured.
std::shared_ptr<VLPortraitChartDataProvider> VLChartDataCacheController::createChartDataProvider(
    const PVDisplayTypePtr& displayType,
    int64_t timeScope,
    const std::shared_ptr<VLProfile>& profile) {
    auto options = displayType->presentationOptionsForTimeScope(timeScope);
    std::shared_ptr<VLPortraitChartDataProvider> provider;
    // Shared by the three statistics branches, which differ only in the options passed. A display
    // type without charting rules gets chart style 0.
    auto statistics = [&](uint32_t statisticsOptions) {
        auto p = base::make<VLPortraitStatisticsChartDataProvider>(profile, displayType);
        const auto& rules = displayType->chartingRules();
        p->setChartStyle(rules ? rules->chartStyleForTimeScope(timeScope) : 0);
        p->setStatisticsOptions(statisticsOptions);
        return p;
    };
    // First match wins here too. With both the average and sum bits set, the average branch runs
    // and passes 2; the sum branch with 16 is never reached.
    if (options & PVPresentationStatisticsMinMax)
        provider = statistics(12);
    else if (options & PVPresentationStatisticsAverage)
        provider = statistics(2);
    else if (options & PVPresentationStatisticsSum)
        provider = statistics(16);
    else if (options & PVPresentationTimePeriodLine)
        provider =
            base::make<VLPortraitTimePeriodHorizontalLineChartDataProvider>(profile, displayType);
    else if (options & PVPresentationTimePeriodDuration)
        provider =
            base::make<VLPortraitTimePeriodCumulativeDurationDataProvider>(profile, displayType);
    else if (options & PVPresentationStackedCategoryValues)
        provider =
            base::make<VLPortraitStackedCategoryValueChartDataProvider>(profile, displayType);
    else if (options & PVPresentationSamplesExist)
        provider = base::make<VLPortraitSamplesExistChartDataProvider>(profile, displayType);
    else if (options & PVPresentationSampleCount)
        provider = base::make<VLPortraitCountChartDataProvider>(profile, displayType);
    else if (options & PVPresentationBloodPressure)
        provider = base::make<VLPortraitBloodPressureChartDataProvider>(profile, displayType);
    else if (options & PVPresentationDailySleep)
        provider = base::make<VLPortraitDailySleepChartDataProvider>(profile, displayType);
    if (!provider)
        return nullptr;
    // The two bits exclude each other in effect: if both are set, type 1 is used. With neither,
    // the provider keeps the value it was constructed with.
    if (options & PVPresentationSecondaryValueFromChart)
        provider->setSecondaryValueType(1);
    else if (options & PVPresentationSecondaryValueAverage)
        provider->setSecondaryValueType(2);
    // No constructor above receives the scope, so each kind of provider learns it here.
    provider->setTimeScope(timeScope);
    return provider;
}

std::shared_ptr<VLPortraitDataProvider>
VLChartDataCacheController::secondaryValueDataProviderForDisplayType(
    const PVDisplayTypePtr& displayType,
    int64_t timeScope,
    const std::shared_ptr<VLProfile>& profile) {
    if (!displayType)
        return nullptr;
    // The replacement comes before the range check and the key. For a single-value type, requests
    // at scopes 0 and 4 both become scope 2 and share one entry, and even a request at scope 7 is
    // accepted. For other types, scope 7 returns null.
    auto scope = displayType->shouldUseSingleSecondaryValue() ? 2 : timeScope;
    if (scope < 0 || scope >= PVTimeScopeCount)
        return nullptr;
    ScopeKey key{displayType.get(), scope};
    auto it = secondaryValueDataProviders_.find(key);
    if (it != secondaryValueDataProviders_.end())
        return it->second;
    auto options = displayType->presentationOptionsForTimeScope(scope);
    std::shared_ptr<VLPortraitDataProvider> provider;
    // Any one of these bits means the chart provider also supplies the secondary value. Going
    // through the chart lookup returns the very object the chart uses at that scope. If that
    // lookup yields null, nothing is stored and the most-recent-date branch is not tried.
    if (options & (PVPresentationSecondaryValueFromChart | PVPresentationSecondaryValueAverage |
                   PVPresentationBloodPressure))
        provider = chartDataProviderForDisplayType(displayType, scope, profile);
    else if (options & PVPresentationMostRecentDate)
        provider = base::make<VLMostRecentDateSecondaryValueDataProvider>(profile, displayType);
    if (provider)
        secondaryValueDataProviders_[key] = provider;
    return provider;
}

std::shared_ptr<healthui::PVChartCache>
VLChartDataCacheController::interactiveChartsCacheForDisplayType(
    const healthui::PVDisplayTypePtr& displayType,
    int64_t timeScope) {
    // Every source buckets by its zoom; no table or zoom exists past these.
    if (!displayType || timeScope < 0 || timeScope >= PVTimeScopeCount)
        return nullptr;
    // This must stay a reference: the search and the later insertion have to reach the same member
    // map, and an insertion into a copy would be lost. The range check above also guards the array
    // index.
    auto& table = vl_interactiveChartsDataSourceDependsOnTimeScope(*displayType)
                      ? chartCachesByTimeScopeAndDisplayTypeIdentifier_[timeScope]
                      : chartCachesByDisplayTypeIdentifier_;
    // Unlike the provider maps, this key is the identifier, so two display type objects with equal
    // identifiers share a cache.
    auto identifier = displayType->displayTypeIdentifier();
    if (auto it = table.find(identifier); it != table.end())
        return it->second;
    auto cache = base::make<healthui::PVChartCache>();
    // The health store and unit controller are passed as they are now. Setting others later does
    // not rebuild caches already in the tables.
    cache->setDataSource(vl_interactiveChartsDataSourceForTimeScope(displayType, timeScope,
                                                                    healthStore_, unitController_));
    cache->setOperationManager(
        healthui::PVOutstandingFetchOperationManager::sharedOperationManager());
    // Buffering lasts until the next sample update, which turns it off in every existing cache. A
    // cache made after that update starts buffered again.
    cache->setShouldBufferFetchOperations(true);
    // Stored before subscribing, so an update delivered during registration would already find
    // this cache.
    table[identifier] = cache;
    // shared_from_this() needs this controller to be owned by a shared_ptr already, so this method
    // cannot be used from the constructor. A type without a sample type is not subscribed, but its
    // cache is still refreshed by updates for other types.
    if (updateController_ && displayType->sampleType())
        updateController_->addObserver(shared_from_this(), displayType->sampleType());
    return cache;
}

// Within each table the caches come in ascending identifier order, as the maps are sorted. The
// vector is a new one sharing ownership of the caches.
std::vector<std::shared_ptr<healthui::PVChartCache>>
VLChartDataCacheController::allInteractiveChartsCaches() const {
    std::vector<std::shared_ptr<healthui::PVChartCache>> caches;
    for (const auto& table : chartCachesByTimeScopeAndDisplayTypeIdentifier_)
        for (const auto& [identifier, cache] : table)
            caches.push_back(cache);
    for (const auto& [identifier, cache] : chartCachesByDisplayTypeIdentifier_)
        caches.push_back(cache);
    return caches;
}

// Each zoom divides time into its own blocks, so one date range gives a separate run of indices
// per zoom. The set removes repeats within the result.
std::set<healthui::PVGraphSeriesDataBlockPath>
VLChartDataCacheController::_chartCacheIdentifiersFromStartDate(base::Date start, base::Date end) {
    std::set<healthui::PVGraphSeriesDataBlockPath> paths;
    for (int64_t zoom = 0; zoom < PVTimeScopeCount; ++zoom) {
        auto configuration =
            healthui::PVGraphZoomLevelConfiguration::configurationForZoomLevel(zoom);
        // The widening lets a sample close to a block's edge reach the neighbouring block too.
        // With a point interval of 3600 seconds, 10:00 to 10:10 becomes 09:30 to 10:40. Without a
        // configuration the range is used as it is.
        double half = configuration ? configuration->approximateSeriesPointInterval() / 2 : 0;
        auto first = healthui::PVGraphSeriesDataBlockPathContainingDate(
            start.addingTimeInterval(-half), zoom);
        auto last =
            healthui::PVGraphSeriesDataBlockPathContainingDate(end.addingTimeInterval(half), zoom);
        // Both ends are included: first index 7 and last index 9 give blocks 7, 8 and 9, and equal
        // indices give one block.
        for (int64_t index = first.index; index <= last.index; ++index)
            paths.insert({index, zoom});
    }
    return paths;
}

// The object type is not consulted, so an update for one type reaches the caches of all types.
void VLChartDataCacheController::updateControllerDidReceiveUpdateForType(
    VLSampleTypeUpdateController&,
    const health::PVObjectTypePtr&,
    const health::PVSampleArray& samplesAdded,
    const std::vector<health::PVDeletedObjectRecord>& objectsRemoved) {
    std::set<healthui::PVGraphSeriesDataBlockPath> paths;
    // Null samples are skipped. Samples close in time often name the same blocks; merge keeps one
    // of each, so a block is invalidated once.
    for (const auto& sample : samplesAdded)
        if (sample)
            paths.merge(
                _chartCacheIdentifiersFromStartDate(sample->startDate(), sample->endDate()));
    for (const auto& cache : allInteractiveChartsCaches()) {
        // Done before any invalidation, and also for an update that adds and removes nothing, so
        // buffering ends with the first update of any content.
        cache->setShouldBufferFetchOperations(false);
        // Block paths are computed from added samples only, so a removal clears the whole cache.
        // That covers the added samples' blocks as well, which is why the two branches exclude
        // each other.
        if (!objectsRemoved.empty())
            cache->invalidateCache();
        else if (!paths.empty())
            cache->invalidateResultsForIdentifiers(paths);
    }
}

std::shared_ptr<VLPortraitActivitySummaryChartDataProvider>
VLChartDataCacheController::activitySummaryDataProviderWithProfile(
    const std::shared_ptr<VLProfile>& profile) {
    // As with the other providers, only the first caller's profile is used.
    if (!activitySummaryDataProvider_)
        activitySummaryDataProvider_ =
            base::make<VLPortraitActivitySummaryChartDataProvider>(profile);
    return activitySummaryDataProvider_;
}
