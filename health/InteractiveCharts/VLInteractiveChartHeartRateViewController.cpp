/*
 * Shows a heart-rate chart and lays at most one context overlay on its top stack. A request
 * removes the old overlay, stores the new colour and builds either a distribution series with its
 * own data source and cache or a line series fed from the profile's shared cache. Both builders
 * start from the heart-rate type now on the chart and take over its series' y axis, so overlay and
 * base share one scale. The stored overlay limits selection, and the stored colour also tints the
 * annotation and the selection line.
 */
#include "InteractiveCharts/VLInteractiveChartHeartRateViewController.h"

#include "InteractiveCharts/VLInteractiveChartSinglePointData.h"
#include "Models/Categories/VLDisplayTypeInteractiveCharts.h"
#include "VLChartDataCacheController.h"
#include "VLProfile.h"
#include "VLSelectedTimeScopeController.h"
#include "ViewControllers/InteractiveCharts/VLGraphSeriesGenerator.h"
#include "ViewControllers/InteractiveCharts/VLInteractiveChartDisplayType.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "health/PVObjectType.h"
#include "healthui/PVCacheBackedChartSeriesDataSource.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVChartColors.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVGradientFillStyle.h"
#include "healthui/PVHeartRateDistributionSeries.h"
#include "healthui/PVHeartRateHistogramDataSource.h"
#include "healthui/PVLineSeries.h"
#include "healthui/PVOutstandingFetchOperationManager.h"
#include "healthui/PVUIMetricColors.h"
#include "healthui/PVUIUtilities.h"

using namespace healthui;

namespace {

// Display-type identifiers, used for lookups in the display-type controller; the first also
// verifies what the top stack starts with.
constexpr int64_t kHeartRate = 6;
constexpr int64_t kResting = 95;
constexpr int64_t kWalkingAverage = 97;
// The data-type code of the overlays' synthetic types: heart rate.
constexpr int64_t kHeartRateDataTypeCode = 5;

// Runs while the base class is being constructed, so the profile must be non-null and able to
// supply its display-type controller by then.
std::vector<PVDisplayTypePtr> heartRateOnly(const std::shared_ptr<VLProfile>& profile) {
    return {profile->displayTypeController()->displayTypeWithIdentifier(kHeartRate)};
}

constexpr uint64_t kHeartRateOptions =
    VLInteractiveChartOptionHourScope | VLInteractiveChartOptionNoCurrentValueView;

}  // namespace

// The profile is copied into the base and not moved, because heartRateOnly(profile) reads it in
// the same argument list and the order of evaluation there is not fixed.
VLInteractiveChartHeartRateViewController::VLInteractiveChartHeartRateViewController(
    std::shared_ptr<VLProfile> profile,
    std::optional<base::Date> initialXValue)
    : VLInteractiveChartViewController(heartRateOnly(profile),
                                       profile,
                                       initialXValue,
                                       kHeartRateOptions) {}

VLInteractiveChartHeartRateViewController::VLInteractiveChartHeartRateViewController(
    PVDateRange fixedRange,
    std::shared_ptr<VLProfile> profile,
    std::optional<base::Date> initialXValue)
    : VLInteractiveChartViewController(heartRateOnly(profile),
                                       profile,
                                       initialXValue,
                                       kHeartRateOptions,
                                       fixedRange) {}

// Registration hands out a shared pointer to this object, which needs a shared owner and so cannot
// be done in the constructor. It is what brings configureDisplayTypes its calls.
void VLInteractiveChartHeartRateViewController::didCreate() {
    VLInteractiveChartViewController::didCreate();
    addChartViewObserver(base::sharedFrom<VLInteractiveChartViewObserver>(this));
}

// Translates between two separate numberings, so a new distribution context needs a case here as
// well as in overlayHeartRateContext. Contexts drawn as lines, and unknown ones, give 0.
int64_t VLInteractiveChartHeartRateViewController::dataSourceContextStyleForType(int64_t context) {
    switch (context) {
        case ContextBreathing:
            return PVHeartRateHistogramContextStyleBreathing;
        case ContextWorkouts:
            return PVHeartRateHistogramContextStyleWorkouts;
        case ContextStationaryDiscordance:
            return PVHeartRateHistogramContextStyleStationaryDiscordance;
        default:
            return 0;
    }
}

void VLInteractiveChartHeartRateViewController::overlayHeartRateContext(
    int64_t context,
    int64_t timeScope,
    std::optional<base::Date> startDate,
    std::optional<base::Date> endDate,
    gfx::Color overlayColor) {
    // The old overlay goes before anything is built, so a context that builds nothing, such as
    // ContextAll, simply clears the chart.
    if (overlayDisplayType_) {
        removeOverlayDisplayType(overlayDisplayType_, 0);
        overlayDisplayType_ = nullptr;
    }
    // Stored ahead of the build and whatever its outcome, so the annotation and the selection line
    // take this colour even when no overlay appears.
    currentOverlayColor_ = overlayColor;
    PVDisplayTypePtr overlay;
    switch (context) {
        case ContextBreathing:
        case ContextWorkouts:
        case ContextStationaryDiscordance:
            overlay = buildHeartRateDistributionDisplayType(context, timeScope, startDate, endDate,
                                                            overlayColor);
            break;
        case ContextWalkingAverage:
        case ContextResting:
            overlay = buildReferenceValueDisplayType(context, timeScope, overlayColor);
            break;
        default:
            break;
    }
    // A builder returns null when the chart lacks what it needs, for instance when the top stack
    // does not start with heart rate. The chart then stays without an overlay.
    if (!overlay)
        return;
    addOverlayDisplayType(overlay, 0);
    // Kept so that the next request can remove this very object and configureDisplayTypes can name
    // it as the selectable one.
    overlayDisplayType_ = std::move(overlay);
}

// Looks only at the front of the stack, where the base type is expected; a heart-rate type further
// back is not found. Both builders depend on this lookup.
PVDisplayTypePtr VLInteractiveChartHeartRateViewController::heartRateDisplayType() const {
    const auto types = currentDisplayTypesForStackOffset(0);
    if (types.empty() || !types.front() || types.front()->displayTypeIdentifier() != kHeartRate)
        return nullptr;
    return types.front();
}

// Builds a second distribution series that looks like the chart's own but is recoloured and reads
// only samples of the context. Returns null if the heart-rate type is not in front or its series
// at this scope is of another kind, since there would be no styles to copy.
PVDisplayTypePtr VLInteractiveChartHeartRateViewController::buildHeartRateDistributionDisplayType(
    int64_t context,
    int64_t timeScope,
    std::optional<base::Date> startDate,
    std::optional<base::Date> endDate,
    gfx::Color overlayColor) const {
    const auto heartRate = heartRateDisplayType();
    if (!heartRate)
        return nullptr;
    auto base = std::dynamic_pointer_cast<PVHeartRateDistributionSeries>(
        graphSeriesForDisplayType(*heartRate, timeScope, 0));
    if (!base)
        return nullptr;

    // The style number selects the context and the optional dates bound it. The callback turns
    // each chart point into the data that a selection displays.
    auto source = std::make_shared<PVHeartRateHistogramDataSource>(
        profile()->healthStore(), dataSourceContextStyleForType(context), heartRate, startDate,
        endDate, [](const PVChartPoint& point) -> std::shared_ptr<PVGraphSeriesChartData> {
            return vl_heartRateRangeUserInfo(point);
        });
    // A fresh cache for each overlay: its contents depend on context and dates, so they must not
    // mix with the cached points of the plain heart-rate chart.
    auto cache = std::make_shared<PVChartCache>();
    cache->setDataSource(source);
    cache->setOperationManager(PVOutstandingFetchOperationManager::sharedOperationManager());
    auto cacheSource = std::make_shared<PVCacheBackedChartSeriesDataSource>();
    cacheSource->setChartCache(cache);

    auto series = std::make_shared<PVHeartRateDistributionSeries>();
    // Takes the style by value and tints the copy, so the base series keeps its own colours. A
    // missing style stays missing and its setter is then not called.
    const auto tinted = [&](std::optional<PVStrokeStyle> style) {
        if (style)
            style->setStrokeColor(overlayColor);
        return style;
    };
    if (auto style = tinted(base->unselectedStrokeStyle()))
        series->setUnselectedStrokeStyle(*style);
    // The inactive stroke is copied untinted, so inactive parts look the same as in the base
    // series.
    if (base->inactiveStrokeStyle())
        series->setInactiveStrokeStyle(*base->inactiveStrokeStyle());
    if (auto style = tinted(base->selectedStrokeStyle()))
        series->setSelectedStrokeStyle(*style);
    if (auto style = base->minMaxLabelStyle()) {
        style->color = overlayColor;
        series->setMinMaxLabelStyle(*style);
    }
    if (auto style = base->minMaxValueStyle()) {
        style->color = overlayColor;
        series->setMinMaxValueStyle(*style);
    }
    PVHeartRateDistributionPointStyle point = base->minMaxPointStyle();
    point.color = overlayColor;
    series->setMinMaxPointStyle(point);
    // The base series' axis object is reused, which puts both distributions on the same scale.
    series->setYAxis(base->yAxis());
    series->setDataSource(cacheSource);

    // The overlay's type is derived from the heart-rate type and gets its formatter for this
    // scope, so its values read like those of the base chart.
    return VLInteractiveChartDisplayType::make(
        series, *heartRate, vl_interactiveChartsFormatterForTimeScope(*heartRate, timeScope),
        kHeartRateDataTypeCode);
}

// Builds a line of resting or walking values over the heart-rate chart. Any other context gives
// null, as does an absent heart-rate type, quantity type or base series. Unlike a distribution it
// takes no dates.
PVDisplayTypePtr VLInteractiveChartHeartRateViewController::buildReferenceValueDisplayType(
    int64_t context,
    int64_t timeScope,
    gfx::Color overlayColor) const {
    // The number finds the charting rules and the string finds the measured data. Both must name
    // the same type, so they have to be changed together.
    int64_t referenceIdentifier = 0;
    const char* quantityIdentifier = nullptr;
    if (context == ContextResting) {
        referenceIdentifier = kResting;
        quantityIdentifier = "PVQuantityTypeIdentifierRestingHeartRate";
    } else if (context == ContextWalkingAverage) {
        referenceIdentifier = kWalkingAverage;
        quantityIdentifier = "PVQuantityTypeIdentifierWalkingHeartRateAverage";
    } else {
        return nullptr;
    }
    const auto heartRate = heartRateDisplayType();
    if (!heartRate)
        return nullptr;
    const auto quantityType = health::PVObjectType::typeForIdentifier(quantityIdentifier);
    if (!quantityType)
        return nullptr;
    // Any kind of series will do here, as only its y axis is used; the distribution builder needs
    // a particular class.
    const auto base = graphSeriesForDisplayType(*heartRate, timeScope, 0);
    if (!base)
        return nullptr;

    const gfx::Color key = PVHealthKeyColor();
    // A hairline more than two points: where one pixel is 0.5 points, the line is 2.5 wide.
    const double width = PVUIOnePixel() + 2;
    const auto fill = std::make_shared<PVGradientFillStyle>(overlayColor.withAlpha(0.3),
                                                            overlayColor.withAlpha(0));
    const auto selectedFill = std::make_shared<PVGradientFillStyle>(
        pv_vitalsGradientTopColor().withAlpha(0.3), pv_vitalsGradientBottomColor().withAlpha(0));

    // Three looks for one line: unhighlighted is a bare stroke in the overlay colour, highlighted
    // adds a fill fading from 0.3 opacity to nothing, and selected switches to the key colour with
    // a marker and a fill of its own.
    PVLineSeriesPresentationStyle unhighlighted;
    unhighlighted.strokeStyle = PVStrokeStyle::strokeStyleWithColor(overlayColor, width);
    // Copied before any marker is set, so the markers further down have to be given to each style
    // separately.
    PVLineSeriesPresentationStyle highlighted = unhighlighted;
    highlighted.fillStyle = fill;
    PVLineSeriesPresentationStyle selected;
    selected.strokeStyle = PVStrokeStyle::strokeStyleWithColor(key, width);
    selected.pointMarker = PVChartSeriesPointMarker::chartPointWithColor(key, 4, 0);
    selected.fillStyle = selectedFill;

    auto series = std::make_shared<PVLineSeries>();
    // The reference type's rules at the scope the app shows, not the one asked.
    const auto reference =
        PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(referenceIdentifier);
    const auto rules = reference ? reference->chartingRules() : nullptr;
    const int64_t appScope = profile()->selectedTimeScopeController()->selectedTimeScope();
    // Without rules the series keeps its defaults for the last value, the first two styles have no
    // markers and no axis annotation colour is passed.
    if (rules) {
        series->setFlatLastValue(rules->lineChartFlatLastValueForTimeScope(appScope));
        series->setExtendLastValue(rules->lineChartExtendLastValueForTimeScope(appScope));
        if (rules->lineChartUsesPointMarkerImageForTimeScope(appScope)) {
            unhighlighted.pointMarker =
                PVChartSeriesPointMarker::chartPointWithColor(overlayColor, 4, 1);
            highlighted.pointMarker = PVChartSeriesPointMarker::chartPointWithColor(key, 4, 0);
            series->setSelectedPointMarker(
                PVChartSeriesPointMarker::chartPointWithColor(key, PVUIOnePixel() + 5, 0));
        }
    }
    // Comes after the rules have been applied, because the styles passed here must already hold
    // their markers.
    VLGraphSeriesGenerator::setLineSeriesPresentationStyles(
        *series, unhighlighted, highlighted, selected,
        rules && rules->lineChartUsesValueAxisAnnotationForTimeScope(appScope)
            ? std::optional(pv_appKeyColor())
            : std::nullopt);
    series->setYAxis(base->yAxis());

    auto cacheSource = std::make_shared<PVCacheBackedChartSeriesDataSource>();
    const auto measured =
        profile()->displayTypeController()->displayTypeForObjectType(quantityType);
    // Uses the profile's shared cache for the measured type at the requested scope, so points
    // loaded for that type's own chart can serve here too. If the type or the cache controller is
    // absent, the source is still attached but has no chart cache.
    if (measured && profile()->dataCacheController())
        cacheSource->setChartCache(
            profile()->dataCacheController()->interactiveChartsCacheForDisplayType(measured,
                                                                                   timeScope));
    series->setDataSource(cacheSource);

    return VLInteractiveChartDisplayType::make(
        series, *heartRate, vl_interactiveChartsFormatterForTimeScope(*heartRate, timeScope),
        kHeartRateDataTypeCode);
}

// Small screens get a fixed minimum, 280 for the 4-inch and 390 for the 4.7-inch class; other
// devices use the base class's figure.
double VLInteractiveChartHeartRateViewController::minimumHeightForChart() const {
    if (pv_currentDeviceHas4InchScreen())
        return 280;
    if (pv_currentDeviceHas4Point7InchScreen())
        return 390;
    return VLInteractiveChartViewController::minimumHeightForChart();
}

// Called before the annotation is shown, so it picks up the colour of the latest overlay request.
// Until the first request the health key colour is used.
void VLInteractiveChartHeartRateViewController::configureAnnotationViewBeforeDisplay(
    VLInteractiveChartAnnotationView& annotationView,
    const std::vector<std::shared_ptr<ui::View>>& extensions) {
    annotationView.setBackgroundColor(currentOverlayColor_.value_or(PVHealthKeyColor()));
    // Extensions read the colour back from the annotation, so the two cannot differ.
    for (const auto& extension : extensions)
        extension->setBackgroundColor(annotationView.backgroundColor());
}

// Applies the same colour and fallback as the annotation, so that the line and the box it leads to
// match. It always returns a colour, for whichever graph view asks.
std::optional<gfx::Color>
VLInteractiveChartHeartRateViewController::seriesSelectionLineColorForGraphView(
    PVDateGraphView&) const {
    return currentOverlayColor_.value_or(PVHealthKeyColor());
}

// Passes the current overlay on as the type to be selected; the pointer is null while no overlay
// is laid.
void VLInteractiveChartHeartRateViewController::configureDisplayTypes(
    const std::vector<PVDisplayTypePtr>& displayTypes,
    int64_t timeScope,
    int64_t stackOffset) {
    configureSelectionOfDisplayTypes(displayTypes, timeScope, stackOffset, overlayDisplayType_);
}
