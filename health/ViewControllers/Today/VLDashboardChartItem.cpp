/*
 * Feeds a dashboard chart cell and its renderer from data providers looked up in the profile's
 * cache. didCreate picks one of two setups: an activity renderer with its provider, or a chart
 * renderer with a current-value provider. updateDateRangeWithDateCache then stores the period and,
 * when it changed, refreshes the renderer and, outside the activity type, the chart and
 * secondary-value providers. Renderer questions go to the provider held at that moment, with
 * neutral answers when there is none. Provider updates travel the other way, to the cell's
 * delegates.
 */
#include "ViewControllers/Today/VLDashboardChartItem.h"

#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "VLChartDataCacheController.h"
#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "healthui/PVDisplayTypeChartingRules.h"

// The initialisers tolerate a null profile, so a missing one reaches the assertion in the body
// instead of being dereferenced first. Renderers and providers are left to didCreate, because they
// need a shared pointer to the item and none exists during construction.
VLDashboardChartItem::VLDashboardChartItem(healthui::PVDisplayTypePtr displayType,
                                           bool useAlternateCurrentValue,
                                           healthui::PVDisplayCategoryPtr displayCategory,
                                           std::shared_ptr<VLProfile> profile,
                                           std::shared_ptr<health::PVHealthStore> /*healthStore*/)
    : displayType_(std::move(displayType)),
      displayCategory_(std::move(displayCategory)),
      unitController_(profile ? profile->unitController() : nullptr),
      profile_(std::move(profile)),
      useAlternateCurrentValue_(useAlternateCurrentValue) {
    // Display type and profile are dereferenced without a check in the methods below, so both must
    // be set. The category may be null, which description() allows for.
    BASE_ASSERT(displayType_ != nullptr);
    BASE_ASSERT(profile_ != nullptr);
}

VLDashboardChartItem::~VLDashboardChartItem() = default;

// Must run after a shared pointer owns the item, since shared_from_this needs one. The renderers
// get the item as a weak pointer: the item owns its renderer, so a strong pointer back would form
// a cycle that keeps both alive.
void VLDashboardChartItem::didCreate() {
    auto self = shared_from_this();
    const auto& cache = profile_->dataCacheController();
    if (displayType_->isActivitySummary()) {
        activitySummaryRenderer_ = base::make<VLActivitySummaryChartRenderer>(
            base::DispatchQueue::main(),
            std::weak_ptr<VLActivitySummaryChartRendererDataSource>(self), profile_);
        activitySummaryProvider_ = cache->activitySummaryDataProviderWithProfile(profile_);
        if (activitySummaryProvider_)
            activitySummaryProvider_->addObserver(self);
        // For the activity type chartRenderer_ and the current, chart and secondary provider
        // fields stay null. The other methods read that as no data: the main value is an empty
        // text and the secondary value is absent.
        return;
    }
    chartRenderer_ = base::make<VLChartRenderer>(base::DispatchQueue::main(),
                                                 std::weak_ptr<VLChartRendererDataSource>(self));
    // This lookup takes no time scope, so it is done once and the provider is kept, while the
    // chart and secondary providers are replaced with the period.
    currentValueDataProvider_ =
        useAlternateCurrentValue_
            ? cache->alternateCurrentValueDataProviderForDisplayType(displayType_, profile_)
            : cache->currentValueDataProviderForDisplayType(displayType_, profile_);
    if (currentValueDataProvider_)
        currentValueDataProvider_->addObserver(self);
}

std::string VLDashboardChartItem::description() const {
    return base::format("VLDashboardChartItem{%s %s}", displayType_->description(),
                        displayCategory_ ? displayCategory_->displayName() : std::string("(null)"));
}

// Each scope from 0 to 3 has a fixed pair of side insets; scope 1, for example, yields 24 and 36.
// Another scope yields default insets instead of an error.
gfx::EdgeInsets VLDashboardChartItem::chartInsetsForTimeScope(int64_t timeScope) {
    switch (timeScope) {
        case 0:
            return {0, 14, 0, 41};
        case 1:
            return {0, 24, 0, 36};
        case 2:
            return {0, 13, 0, 39};
        case 3:
            return {0, 26, 0, 38};
        default:
            return {};
    }
}

// VLDashboardCellPrimaryValueSource

base::AttributedString VLDashboardChartItem::mostRecentValueWithValueFont(
    const gfx::Font& valueFont,
    const gfx::Font& unitFont) {
    // The provider is not asked for a value before it has loaded. No provider, unloaded data and a
    // missing value give the same empty text, so a caller can't tell them apart.
    if (!currentValueDataProvider_ || !currentValueDataProvider_->hasLoadedData())
        return VLAttributedString("");
    const auto value = currentValueDataProvider_->currentValue();
    if (!value)
        return VLAttributedString("");
    return value->attributedStringWithDisplayType(*displayType_, *unitController_, valueFont,
                                                  unitFont, *profile_->dateCache());
}

std::optional<std::string> VLDashboardChartItem::primaryValueContextualText() {
    if (!currentValueDataProvider_)
        return std::nullopt;
    // A missing value and a value without a description both come out as nullopt.
    const auto value = currentValueDataProvider_->currentValue();
    return value ? value->contextualDescriptionWithDateCache(*profile_->dateCache()) : std::nullopt;
}

std::optional<base::Date> VLDashboardChartItem::lastUpdated() const {
    if (!currentValueDataProvider_)
        return std::nullopt;
    const auto value = currentValueDataProvider_->currentValue();
    return value ? value->date() : std::nullopt;
}

// VLDashboardCellSecondaryValueSource

void VLDashboardChartItem::updateDateRangeWithDateCache(const healthui::PVDateCache& dateCache,
                                                        int64_t timeScope) {
    // The display type's start-of-day transform goes into the range, so two types may cover
    // different dates for the same scope. The range must stay in scope for the whole method
    // because start and end may refer into it.
    const auto range =
        VLGenerateDateRangeForCharts(dateCache, timeScope, vl_startOfDayTransform(*displayType_));
    const auto& start = range.minValue();
    const auto& end = range.maxValue();
    // Two absent dates don't count as equal here, unlike in a plain comparison of optionals. A
    // range that lacks a bound is therefore treated as new on each call.
    const auto sameDate = [](const std::optional<base::Date>& stored,
                             const std::optional<base::Date>& next) {
        return stored && next && *stored == *next;
    };
    // Has to be worked out before the fields are overwritten, or the new values would be compared
    // with themselves. With scope 2 stored, a call with scope 3 is a change even if both dates
    // match.
    const bool unchanged =
        timeScope == timeScope_ && sameDate(startDate_, start) && sameDate(endDate_, end);
    startDate_ = start;
    endDate_ = end;
    timeScope_ = timeScope;
    // The first range always applies: no stored date equals anything.
    if (unchanged)
        return;

    auto self = shared_from_this();
    // The activity provider is not looked up again: it is given the scope with each request for
    // points, read from the timeScope_ stored above. Only the renderer's limits, insets and image
    // have to follow the new range.
    if (activitySummaryRenderer_) {
        activitySummaryRenderer_->setMinXValue(start);
        activitySummaryRenderer_->setMaxXValue(end);
        activitySummaryRenderer_->setChartInsets(chartInsetsForTimeScope(timeScope));
        activitySummaryRenderer_->setCachedImage(nullptr);
        return;
    }
    const auto& cache = profile_->dataCacheController();
    // Also runs when the dates moved within the same scope, for instance after a day change. A
    // null result is allowed and leaves the renderer with zero series.
    chartDataProvider_ = cache->chartDataProviderForDisplayType(displayType_, timeScope, profile_);
    if (chartDataProvider_)
        chartDataProvider_->addObserver(self);
    secondaryValueDataProvider_ =
        cache->secondaryValueDataProviderForDisplayType(displayType_, timeScope, profile_);
    if (secondaryValueDataProvider_)
        secondaryValueDataProvider_->addObserver(self);
    // Relies on didCreate having made the renderer; there is no null check here.
    chartRenderer_->setMinXValue(start);
    chartRenderer_->setMaxXValue(end);
    chartRenderer_->setChartInsets(chartInsetsForTimeScope(timeScope));
    // Images drawn for the previous range no longer match the new limits, even when the scope
    // stayed the same.
    chartRenderer_->_clearCachedImages();
}

// Gives nullopt until a range has been set, because the provider is fetched together with the
// range. No fonts are passed on, as this request, unlike the one for the main value, carries none.
std::optional<base::AttributedString> VLDashboardChartItem::secondaryValue() {
    if (!secondaryValueDataProvider_)
        return std::nullopt;
    const auto value = secondaryValueDataProvider_->secondaryValue();
    if (!value)
        return std::nullopt;
    return value->attributedStringWithDisplayType(*displayType_, *unitController_, std::nullopt,
                                                  std::nullopt, *profile_->dateCache());
}

// VLDashboardCellChartSource

bool VLDashboardChartItem::shouldHideAverageLineForTimeScope(int64_t /*timeScope*/) {
    // The scope plays no part, so the answer is the same for every period. Without charting rules
    // the line is not hidden.
    const auto& rules = displayType_->chartingRules();
    return rules && rules->shouldHideAverageLine();
}

bool VLDashboardChartItem::shouldHideMinMaxOnBackgroundForTimeScope(int64_t timeScope) {
    const auto& rules = displayType_->chartingRules();
    if (!rules)
        return false;
    const int64_t style = rules->chartStyleForTimeScope(timeScope);
    // The style is looked up per scope, so one display type may answer differently for two
    // periods. Style 6 gives true, style 4 gives false.
    return style == 5 || style == 6 || style == 7;
}

bool VLDashboardChartItem::shouldHideChartForTimeScope(int64_t timeScope) {
    // Asks the cache instead of checking chartDataProvider_, so the answer fits the scope passed
    // in, even if it isn't the current one or no range has been set yet.
    return profile_->dataCacheController()->chartDataProviderForDisplayType(displayType_, timeScope,
                                                                            profile_) == nullptr;
}

void VLDashboardChartItem::invalidateChart() {
    // The cast gives all three list entries the same type, which a braced list in a range-for
    // needs. The list holds copies of the pointers, so each provider stays alive through the loop
    // even if a field is replaced meanwhile.
    for (const auto& provider :
         {currentValueDataProvider_, secondaryValueDataProvider_,
          std::static_pointer_cast<VLPortraitDataProvider>(chartDataProvider_)}) {
        if (provider)
            provider->invalidateValue();
    }
}

// VLChartRendererDataSource

bool VLDashboardChartItem::dataForChartRendererIsFinishedLoading(const VLChartRenderer& renderer) {
    // Without a provider the answer is false, so the chart counts as not yet loaded rather than as
    // loaded and empty.
    return chartDataProvider_ &&
           chartDataProvider_->dataForChartRendererIsFinishedLoading(renderer);
}

uint64_t VLDashboardChartItem::numberOfSeriesInChartRenderer(const VLChartRenderer& renderer) {
    return chartDataProvider_ ? chartDataProvider_->numberOfSeriesInChartRenderer(renderer) : 0;
}

std::shared_ptr<VLChartSeries> VLDashboardChartItem::chartRendererSeriesAtIndex(
    const VLChartRenderer& renderer,
    uint64_t seriesIndex) {
    return chartDataProvider_
               ? chartDataProvider_->chartRendererSeriesAtIndex(renderer, seriesIndex)
               : nullptr;
}

uint64_t VLDashboardChartItem::chartRendererNumberOfDataPointsForSeriesAtIndex(
    const VLChartRenderer& renderer,
    uint64_t seriesIndex) {
    return chartDataProvider_ ? chartDataProvider_->chartRendererNumberOfDataPointsForSeriesAtIndex(
                                    renderer, seriesIndex)
                              : 0;
}

std::shared_ptr<VLChartPoint> VLDashboardChartItem::chartRendererDataPointAtIndex(
    const VLChartRenderer& renderer,
    uint64_t pointIndex,
    uint64_t seriesIndex) {
    return chartDataProvider_ ? chartDataProvider_->chartRendererDataPointAtIndex(
                                    renderer, pointIndex, seriesIndex)
                              : nullptr;
}

void VLDashboardChartItem::adjustChartBoundsWithMin(double min,
                                                    double max,
                                                    double& minOut,
                                                    double& maxOut,
                                                    int64_t& decimalPrecision) {
    // Without a provider the three output arguments are left untouched, so the caller must give
    // them usable values beforehand.
    if (chartDataProvider_)
        chartDataProvider_->adjustChartBoundsWithMin(min, max, minOut, maxOut, decimalPrecision);
}

std::shared_ptr<healthui::PVUnitPreferenceController> VLDashboardChartItem::unitController() {
    // Returns the chart provider's controller, not unitController_, which serves the value texts.
    // It is null while there is no chart provider.
    return chartDataProvider_ ? chartDataProvider_->unitController() : nullptr;
}

// VLActivitySummaryChartRendererDataSource

bool VLDashboardChartItem::activitySummaryDataSourceIsLoadingForRenderer(
    VLActivitySummaryChartRenderer&) {
    // Without a provider this reports not loading, and the points below are then an empty list.
    return activitySummaryProvider_ && activitySummaryProvider_->activitySummariesAreLoading();
}

std::vector<VLActivitySummaryChartPointSetPtr>
VLDashboardChartItem::activitySummaryChartPointsForRenderer(VLActivitySummaryChartRenderer&) {
    if (!activitySummaryProvider_)
        return {};
    // An absent result from the provider becomes an empty list, so the renderer gets a vector in
    // either case.
    return activitySummaryProvider_->activitySummaryChartPointsForTimeScope(timeScope_)
        .value_or(VLPortraitActivitySummaryChartDataProvider::PointSets{});
}

int64_t VLDashboardChartItem::activitySummaryTimeScopeForRenderer(VLActivitySummaryChartRenderer&) {
    return timeScope_;
}

// Observers

void VLDashboardChartItem::dataProviderDidUpdateValues(VLPortraitDataProvider& provider) {
    // A provider replaced after a change of period matches none of these.
    if (&provider == currentValueDataProvider_.get())
        if (auto delegate = primaryValueSourceDelegate())
            delegate->primaryValueSourceDidUpdate(*this);
    // The checks are independent, not an else chain, so a provider held in two roles would notify
    // both delegates. Each delegate is locked for the duration of the call, and one that is gone
    // is skipped.
    if (&provider == chartDataProvider_.get())
        if (auto delegate = chartSourceDelegate())
            delegate->chartSourceDidUpdateHistoricalData(*this);
    if (&provider == secondaryValueDataProvider_.get())
        if (auto delegate = secondaryValueSourceDelegate())
            delegate->secondaryValueSourceDidUpdate(*this);
}

// No identity check is needed, as the activity provider is set in didCreate and not replaced
// later. Only the chart delegate is told, because this type has neither a current-value nor a
// secondary provider.
void VLDashboardChartItem::activitySummaryDataProviderDidUpdateActivitySummaries(
    VLPortraitActivitySummaryChartDataProvider&) {
    if (auto delegate = chartSourceDelegate())
        delegate->chartSourceDidUpdateHistoricalData(*this);
}
