/*
 * Turns stacks of display types into ready-to-draw series, filed per time scope in one
 * configuration manager for each stack. A type is added scope by scope: its rows are counted, an
 * axis, a data source and a category colour are gathered, and a series is chosen by display type
 * identifier or else by chart style. The manager being filled is also an input, because the rows
 * already filed in it decide where the next horizontal series starts, so types must be added in
 * display order. The generators at the end only style a new series and keep no state. Unit changes
 * later reach the filed series through their scaling rules, without rebuilding them.
 */
#include "ViewControllers/InteractiveCharts/VLGraphSeriesGenerator.h"

#include <algorithm>

#include "Models/Categories/VLDisplayTypeChartAxis.h"
#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "healthui/PVChartColors.h"
#include "healthui/PVDecimalNumberFormatter.h"
#include "healthui/PVGradientFillStyle.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVSolidFillStyle.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"

using namespace healthui;

namespace {

// These identifiers are tested before the chart style is read, so for these three types the style
// in the charting rules does not choose the kind of series.
constexpr int64_t kBloodPressure = 13;
constexpr int64_t kInsulinDelivery = 96;
constexpr int64_t kHeartRate = 6;

// The key is looked up when the series is built, so a legend keeps the text it was created with.
std::string legendTitle(const char* key) {
    return PVCorlithLocalizedString(key);
}

// White at alpha 0 in destination-in: erases a ring round each bar.
PVStrokeStyle clearSeparator() {
    // Destination-in multiplies what is already drawn by the source alpha. With alpha 0 nothing is
    // left under the 3-wide stroke, and the white itself never shows.
    PVStrokeStyle style = PVStrokeStyle::strokeStyleWithColor(gfx::Color(1, 1, 1, 0), 3);
    style.setBlendMode(PVStrokeStyle::kBlendModeDestinationIn);
    return style;
}

PVChartSeriesPointMarker marker(gfx::Color color, double radius, int64_t style) {
    return PVChartSeriesPointMarker::chartPointWithColor(color, radius, style);
}

}  // namespace

// The unit controller, the category controller and the cache provider may each be empty: the
// methods here test them before calling them and then go without a unit, a known category or a
// chart cache.
VLGraphSeriesGenerator::VLGraphSeriesGenerator(
    std::shared_ptr<PVUnitPreferenceController> unitController,
    std::shared_ptr<PVDisplayCategoryController> categories,
    CacheProvider caches,
    uint64_t options)
    : unitController_(std::move(unitController)),
      categories_(std::move(categories)),
      caches_(std::move(caches)),
      options_(options) {}

// The option bits are independent. Options 0x180 give 4, 3, 2, 1, while options 0 give 3, 2, 1, 0.
// Every loop that files or updates configurations goes through this list, so a scope missing here
// gets no series at all.
std::vector<int64_t> VLGraphSeriesGenerator::offeredTimeScopes() const {
    std::vector<int64_t> scopes;
    if (options_ & kOptionHourScope)
        scopes.push_back(4);
    scopes.insert(scopes.end(), {3, 2, 1});
    if (!(options_ & kOptionNoYearScope))
        scopes.push_back(0);
    return scopes;
}

PVDisplayCategoryPtr VLGraphSeriesGenerator::categoryOf(const PVDisplayType& displayType) const {
    auto category =
        categories_ ? categories_->categoryWithID(displayType.categoryIdentifier()) : nullptr;
    if (!category)
        category = std::make_shared<PVDisplayCategory>(0, "", "", PVHealthKeyColor(), "");
    return category;
}

// --- Stacks -----------------------------------------------------------------------------

std::vector<std::shared_ptr<VLGraphSeriesConfigurationManager>>
VLGraphSeriesGenerator::setVisibleDisplayTypes(
    const std::vector<std::vector<PVDisplayTypePtr>>& stacks) const {
    // The managers come back in the order of the stacks, and an empty stack still yields an empty
    // manager, so positions in the two lists match. Within a stack the order of the types sets
    // their rows from the top.
    std::vector<std::shared_ptr<VLGraphSeriesConfigurationManager>> managers;
    for (const auto& stack : stacks) {
        auto manager = std::make_shared<VLGraphSeriesConfigurationManager>();
        for (const auto& displayType : stack)
            addDisplayTypeToConfiguration(displayType, stack, *manager);
        managers.push_back(std::move(manager));
    }
    return managers;
}

// One configuration object, and so one series, is filed under all offered scopes. A change made to
// it for one scope therefore shows in the others. Axis, data source, scaling rule and tint are not
// set here; the series keeps what it came with.
void VLGraphSeriesGenerator::configureCustomDisplayType(
    const PVDisplayTypePtr& displayType,
    const PVGraphSeriesPtr& series,
    VLGraphSeriesConfigurationManager& manager) const {
    auto configuration = std::make_shared<VLGraphSeriesConfiguration>();
    configuration->setGraphSeries(series);
    configuration->setDisplayType(displayType);
    for (int64_t scope : offeredTimeScopes())
        manager.addConfiguration(configuration, scope);
}

void VLGraphSeriesGenerator::addDisplayTypeToConfiguration(
    const PVDisplayTypePtr& displayType,
    const std::vector<PVDisplayTypePtr>& allDisplayTypes,
    VLGraphSeriesConfigurationManager& manager) const {
    // A type that brings its own series skips the style choice, the row layout and the axis set-up
    // below.
    if (auto series = customGraphSeriesForDisplayType(*displayType)) {
        configureCustomDisplayType(displayType, series, manager);
        return;
    }
    // The total row count comes from the whole stack, including types not yet added, so all series
    // of a scope divide the height in the same way. The index is left at 0 here and filled in by
    // the next loop.
    std::vector<VLTimeScopeConfigurationProperties> properties;
    for (int64_t scope : offeredTimeScopes())
        properties.push_back(
            {scope, numHorizontalDisplayTypesForTimeScope(scope, allDisplayTypes), 0});
    for (VLTimeScopeConfigurationProperties& p : properties) {
        // Must be read before this type is filed for the scope, or the type would count its own
        // rows. With two one-section horizontal types the total is 2 for both; the first finds 0
        // rows filed and the second finds 1.
        p.horizontalIndex = countOfHorizontalSectionsForConfigurationManager(manager, p.timeScope);
        // A type without a series at this scope is left out of this scope only; the remaining
        // scopes are still tried.
        if (auto configuration = createGraphSeriesConfigurationFromDisplayType(
                displayType, p.timeScope, p.numberOfHorizontalDisplayTypes, p.horizontalIndex))
            manager.addConfiguration(configuration, p.timeScope);
    }
}

// Styles 5, 6 and 7 are the ones whose generators take a row total and a row index. This test and
// the switch in generateGraphSeriesForDisplayType have to agree, or rows would be reserved for
// series that don't use them, or the reverse. A type without charting rules takes no row.
bool VLGraphSeriesGenerator::displayTypeIsHorizontalForTimeScope(int64_t timeScope,
                                                                 const PVDisplayType& displayType) {
    if (!displayType.chartingRules())
        return false;
    const int64_t style = displayType.chartingRules()->chartStyleForTimeScope(timeScope);
    return style == 5 || style == 6 || style == 7;
}

// Counts rows rather than types: a horizontal type with three sections adds 3, and a type that is
// not horizontal at this scope adds 0. The entries are dereferenced unchecked, so none may be
// null.
int64_t VLGraphSeriesGenerator::numHorizontalDisplayTypesForTimeScope(
    int64_t timeScope,
    const std::vector<PVDisplayTypePtr>& displayTypes) {
    int64_t count = 0;
    for (const auto& type : displayTypes) {
        if (displayTypeIsHorizontalForTimeScope(timeScope, *type))
            count += vl_stackedChartSectionsCount(*type);
    }
    return count;
}

// The number of rows already filed is also the zero-based index of the next free row, which is how
// the caller uses it.
int64_t VLGraphSeriesGenerator::countOfHorizontalSectionsForConfigurationManager(
    const VLGraphSeriesConfigurationManager& manager,
    int64_t timeScope) {
    return numHorizontalDisplayTypesForTimeScope(timeScope,
                                                 manager.allDisplayTypesForZoom(timeScope));
}

// --- One configuration ---------------------------------------------------------------------

PVAxisStyle VLGraphSeriesGenerator::standardYAxisStyle(double fillOuterPadding) {
    // Builds a fresh style by value on each call, so a caller can adjust its own copy without
    // touching other axes.
    PVAxisStyle style;
    style.labelStyle = PVAxisLabelStyle::labelStyleWithColor(PVDefaultChartYAxisColor(),
                                                             pv_chartAxisLabelFont(), 2, 2);
    style.tickPositions = 1;
    style.axisLineStyle = PVStrokeStyle::strokeStyleWithColor(gfx::Color::gray(), 2);
    style.fillStyle = std::make_shared<PVSolidFillStyle>(gfx::Color::white());
    // The border is one device pixel wide, so it stays a hairline at any screen scale.
    style.borderStyleForFill =
        PVStrokeStyle::strokeStyleWithColor(gfx::Color::gray(), PVUIOnePixel());
    style.fillInnerPadding = 4;
    style.fillOuterPadding = fillOuterPadding;
    style.location = 1;
    style.showGridLines = true;
    style.gridLineStyle =
        PVStrokeStyle::strokeStyleWithColor(gfx::Color::gray().withAlpha(0.5), 0.5);
    return style;
}

// A null dimension is allowed and leaves the axis with the label dimension it was constructed
// with.
std::shared_ptr<PVNumericAxis> VLGraphSeriesGenerator::standardNumericYAxisWithLabelDimension(
    PVAxisLabelDimensionPtr dimension) {
    PVAxisStyle style = standardYAxisStyle();
    auto axis = std::make_shared<PVNumericAxis>();
    if (dimension)
        axis->setLabelDimension(std::move(dimension));
    axis->setPreferredStyle(std::move(style));
    // The axis is told not to fit itself to the data; the display type's scaling rule is handed to
    // the series separately in createGraphSeriesConfigurationFromDisplayType.
    axis->setAutomaticallyFitData(false);
    axis->setTopVerticalLabelPadding(8);
    axis->setBottomVerticalLabelPadding(8);
    return axis;
}

// Never returns null. Without a cache provider the source is returned with no cache set. The
// provider is asked again for each type and scope, so any sharing of caches is up to the provider.
std::shared_ptr<PVCacheBackedChartSeriesDataSource>
VLGraphSeriesGenerator::dataSourceForDisplayType(const PVDisplayType& displayType,
                                                 int64_t timeScope) const {
    auto source = std::make_shared<PVCacheBackedChartSeriesDataSource>();
    if (caches_)
        source->setChartCache(caches_(displayType, timeScope));
    return source;
}

// Returns null when the type has no series for the scope. The axis and data source are made before
// that is known, so the cache provider is called even for a scope that ends up without a
// configuration.
VLGraphSeriesConfigurationPtr VLGraphSeriesGenerator::createGraphSeriesConfigurationFromDisplayType(
    const PVDisplayTypePtr& displayType,
    int64_t timeScope,
    int64_t totalHorizontalSeries,
    int64_t horizontalSeriesIndex) const {
    auto dimension = vl_dimensionForChartAxisWithUnitController(displayType, unitController_);
    auto axis = standardNumericYAxisWithLabelDimension(std::move(dimension));
    auto source = dataSourceForDisplayType(*displayType, timeScope);
    auto category = categoryOf(*displayType);
    auto series = generateGraphSeriesForDisplayType(*displayType, *category, timeScope,
                                                    totalHorizontalSeries, horizontalSeriesIndex);
    if (!series)
        return nullptr;
    // The series receives a copy of the axis, so later changes to its axis stay with this series.
    series->setYAxis(axis->copy());
    series->setDataSource(source);
    if (displayType->chartingRules()) {
        // The rule belongs to the display type's charting rules and is not copied, so setting the
        // unit here affects every series that holds the same rule. If no preferred unit is found,
        // the rule keeps the unit it has and is still attached.
        auto rule = displayType->chartingRules()->axisScalingRule();
        if (rule && unitController_ && rule->respondsToSetUnit()) {
            if (auto unit = unitController_->unitForDisplayType(*displayType))
                rule->setUnit(*unit);
        }
        series->setAxisScalingRule(rule);
    }
    auto configuration = std::make_shared<VLGraphSeriesConfiguration>();
    configuration->setDisplayType(displayType);
    configuration->setTintColor(category->seriesColor());
    configuration->setGraphSeries(series);
    return configuration;
}

// Identifier first, chart style second: a type with identifier 6 and style 4 becomes a heart rate
// distribution, not bars. The scope matters only for style lookup and for the line and single-line
// generators, so one type can look different from scope to scope.
PVGraphSeriesPtr VLGraphSeriesGenerator::generateGraphSeriesForDisplayType(
    const PVDisplayType& displayType,
    const PVDisplayCategory& category,
    int64_t timeScope,
    int64_t totalHorizontalSeries,
    int64_t horizontalSeriesIndex) const {
    const gfx::Color color = category.seriesColor();
    PVGraphSeriesPtr series;
    const int64_t identifier = displayType.displayTypeIdentifier();
    if (identifier == kBloodPressure) {
        series = generateBloodPressureSeriesWithColor(color);
    } else if (identifier == kInsulinDelivery) {
        series = generateInsulinBarSeriesWithDisplayCategory(category);
    } else if (identifier == kHeartRate) {
        series = generateDistributionSeriesWithColor(color);
    } else {
        // Missing charting rules count as style 0, which falls to the default case and gives no
        // series.
        const int64_t style = displayType.chartingRules()
                                  ? displayType.chartingRules()->chartStyleForTimeScope(timeScope)
                                  : 0;
        switch (style) {
            case 1:
                series = generateLineSeriesWithColor(color, displayType, timeScope);
                break;
            case 2:
                series = generateScatterPlotSeriesWithColor(color);
                break;
            case 3:
                series = generateMinMaxSeriesWithColor(color);
                break;
            case 4:
                series = generateBarSeriesWithFillStyle(category.fillStyle());
                break;
            // Both styles share one generator; nothing here tells them apart.
            case 5:
            case 6:
                series = generateStackedSeriesWithColor(color, displayType, totalHorizontalSeries,
                                                        horizontalSeriesIndex);
                break;
            case 7:
                series = generateSingleLineSeriesWithColor(
                    color, displayType, totalHorizontalSeries, horizontalSeriesIndex, timeScope);
                break;
            case 8:
                series = generateDailySleepSeriesWithColor(color);
                break;
            default:
                // Leaves at once because the shared step after the switch dereferences the series.
                return nullptr;
        }
    }
    series->setOffScreenIndicatorColor(color);
    return series;
}

// Changes the rules in place inside configurations already filed. Axis label dimensions, data
// sources and the series themselves are left as they are. Without a unit controller there is
// nothing to apply.
void VLGraphSeriesGenerator::updateAxisScalingRulesForUnitPreferenceChangesOfTypes(
    const std::set<int64_t>& changedTypeCodes,
    const std::vector<std::shared_ptr<VLGraphSeriesConfigurationManager>>& managers) const {
    if (!unitController_)
        return;
    for (const auto& manager : managers) {
        for (const auto& displayType : manager->allDisplayTypes()) {
            // The set holds object type codes, not display type identifiers, so the comparison
            // goes through the object type. Types that have none, or that are not quantities, are
            // skipped.
            const auto& type = displayType->objectType();
            if (!type || type->kind() != health::PVObjectTypeKind::Quantity ||
                !changedTypeCodes.count(type->code()))
                continue;
            // Looked up once per type, since the preferred unit does not depend on the scope. With
            // no unit the old one stays in the rules.
            const auto unit = unitController_->unitForDisplayType(*displayType);
            if (!unit)
                continue;
            for (int64_t scope : offeredTimeScopes()) {
                auto configuration = manager->configurationForDisplayType(*displayType, scope);
                // A type can be missing at a scope, because creation skips scopes whose style has
                // no series.
                if (!configuration || !configuration->graphSeries())
                    continue;
                // Scopes of one type may hold the same rule; it then simply receives the same unit
                // more than once.
                const auto& rule = configuration->graphSeries()->axisScalingRule();
                if (rule && rule->respondsToSetUnit())
                    rule->setUnit(*unit);
            }
        }
    }
}

// --- Generators --------------------------------------------------------------------------

std::shared_ptr<PVBloodPressureSeries> VLGraphSeriesGenerator::generateBloodPressureSeriesWithColor(
    gfx::Color color) {
    // One device pixel is added to the sizes below, so the exact dimensions depend on the screen
    // scale.
    const double px = PVUIOnePixel();
    const gfx::Color key = PVHealthKeyColor();
    auto series = std::make_shared<PVBloodPressureSeries>();
    PVBloodPressureSeriesPresentationStyle unselected{
        color, color.withAlpha(0.3), {7 + px, 4 + px}, 2};
    PVBloodPressureSeriesPresentationStyle selected{
        key, key.withAlpha(0.3), {11 + px, 6 + px}, 2 + px};
    series->setUnselectedStyle(unselected);
    series->setSelectedStyle(selected);
    // The legend arrows are drawn from the unselected style, so they match the points as they look
    // before a selection.
    series->setTitleLegendEntries(
        {PVLegendEntry::legendEntryWithTitle(legendTitle("SYSTOLIC"),
                                             PVBloodPressureDownArrowImage(unselected)),
         PVLegendEntry::legendEntryWithTitle(legendTitle("DIASTOLIC"),
                                             PVBloodPressureUpArrowImage(unselected))});
    return series;
}

// The stroke is as wide as its marker: radius 4 goes with width 8, and the selected radius 5 + px
// with width 2 * (5 + px). With a pixel of 0.5 that is 5.5 and 11. Change a radius and its stroke
// width together, or the end points stop lining up with the bar.
std::shared_ptr<PVMinMaxSeries> VLGraphSeriesGenerator::generateMinMaxSeriesWithColor(
    gfx::Color color) {
    const double px = PVUIOnePixel();
    auto series = std::make_shared<PVMinMaxSeries>();
    series->setUnselectedPointMarker(marker(color, 4, 1));
    series->setUnselectedStrokeStyle(PVStrokeStyle::strokeStyleWithColor(color.withAlpha(0.3), 8));
    series->setSelectedPointMarker(marker(color, 5 + px, 0));
    series->setSelectedStrokeStyle(
        PVStrokeStyle::strokeStyleWithColor(color.withAlpha(0.3), 2 * (5 + px)));
    return series;
}

// Takes the category's fill instead of a colour, so a category can supply any kind of fill. Only
// the fill changes on selection; no separate selected stroke is set.
std::shared_ptr<PVBarSeries> VLGraphSeriesGenerator::generateBarSeriesWithFillStyle(
    std::shared_ptr<const PVFillStyle> fill) {
    auto series = std::make_shared<PVBarSeries>();
    series->setUnselectedStrokeStyle(clearSeparator());
    series->setUnselectedFillStyle(std::move(fill));
    series->setSelectedFillStyle(std::make_shared<PVSolidFillStyle>(PVHealthKeyColor()));
    series->setCornerRadii({1.5, 1.5});
    return series;
}

// The passed colour styles only the unselected stroke; selection switches to the health key colour
// at the same 0.8 alpha and a wider line.
std::shared_ptr<PVDailySleepSeries> VLGraphSeriesGenerator::generateDailySleepSeriesWithColor(
    gfx::Color color) {
    const double px = PVUIOnePixel();
    auto series = std::make_shared<PVDailySleepSeries>();
    PVStrokeStyle unselected = PVStrokeStyle::strokeStyleWithColor(color.withAlpha(0.8), 8);
    unselected.setLineCap(1);
    PVStrokeStyle selected =
        PVStrokeStyle::strokeStyleWithColor(PVHealthKeyColor().withAlpha(0.8), 2 * (5 + px));
    selected.setLineCap(1);
    series->setUnselectedStrokeStyle(unselected);
    series->setSelectedStrokeStyle(selected);
    // The two legend colours are fixed values and do not follow the category colour, so a change
    // of that colour leaves the legend as it is.
    series->setTitleLegendEntries({PVLegendEntry::legendEntryWithTitle(
                                       legendTitle("IN_BED"), gfx::Color(1.0, 0.721, 0.877, 1)),
                                   PVLegendEntry::legendEntryWithTitle(
                                       legendTitle("ASLEEP"), gfx::Color(0.569, 0.249, 1.0, 1))});
    return series;
}

// Fill styles and legend entries are parallel lists: the first pair uses the category's fill and
// colour, the second the health key colour. Reordering one list without the other would label the
// segments wrongly.
std::shared_ptr<PVStackedBarSeries>
VLGraphSeriesGenerator::generateInsulinBarSeriesWithDisplayCategory(
    const PVDisplayCategory& category) {
    auto series = std::make_shared<PVStackedBarSeries>();
    series->setUnselectedStrokeStyle(clearSeparator());
    series->setCornerRadii({1.5, 1.5});
    series->setUnselectedFillStyles(
        {category.fillStyle(), std::make_shared<PVSolidFillStyle>(PVHealthKeyColor())});
    series->setTitleLegendEntries(
        {PVLegendEntry::legendEntryWithTitle(legendTitle("INSULIN_DELIVERY_REASON_1"),
                                             category.seriesColor()),
         PVLegendEntry::legendEntryWithTitle(legendTitle("INSULIN_DELIVERY_REASON_2"),
                                             PVHealthKeyColor())});
    return series;
}

std::shared_ptr<PVLineSeries> VLGraphSeriesGenerator::generateLineSeriesWithColor(
    gfx::Color color,
    const PVDisplayType& displayType,
    int64_t timeScope) {
    const gfx::Color key = PVHealthKeyColor();
    const double px = PVUIOnePixel();
    PVLineSeriesPresentationStyle unhighlighted;
    unhighlighted.strokeStyle = PVStrokeStyle::strokeStyleWithColor(color, 2);
    // Copied before any marker is set, so the optional marker further down has to be given to both
    // styles. Highlighted and unhighlighted lines therefore look the same here.
    PVLineSeriesPresentationStyle highlighted = unhighlighted;
    // Starts empty rather than as a copy: the selected line has its own colour, a marker
    // regardless of the rules, and a gradient that fades the key colour from alpha 0.3 to 0.
    PVLineSeriesPresentationStyle selected;
    selected.strokeStyle = PVStrokeStyle::strokeStyleWithColor(key, 2);
    selected.pointMarker = marker(key, 4, 0);
    selected.fillStyle =
        std::make_shared<PVGradientFillStyle>(key.withAlpha(0.3), key.withAlpha(0));
    auto series = std::make_shared<PVLineSeries>();
    const auto& rules = displayType.chartingRules();
    // Without charting rules the series keeps its own defaults for the last value, shows no
    // unselected markers and gets no axis annotation.
    if (rules) {
        series->setFlatLastValue(rules->lineChartFlatLastValueForTimeScope(timeScope));
        series->setExtendLastValue(rules->lineChartExtendLastValueForTimeScope(timeScope));
        if (rules->lineChartUsesPointMarkerImageForTimeScope(timeScope)) {
            unhighlighted.pointMarker = marker(color, 4, 1);
            highlighted.pointMarker = marker(color, 4, 1);
            series->setSelectedPointMarker(marker(key, 5 + px, 0));
        }
    }
    // The colour doubles as the switch: passing none turns the value-axis annotation off for all
    // three styles.
    setLineSeriesPresentationStyles(
        *series, unhighlighted, highlighted, selected,
        rules && rules->lineChartUsesValueAxisAnnotationForTimeScope(timeScope)
            ? std::optional(color)
            : std::nullopt);
    return series;
}

// The styles are taken by value, so adding the annotation does not alter the caller's copies. Each
// state receives a list with exactly one style, replacing what the series had.
void VLGraphSeriesGenerator::setLineSeriesPresentationStyles(
    PVLineSeries& series,
    PVLineSeriesPresentationStyle unhighlighted,
    PVLineSeriesPresentationStyle highlighted,
    PVLineSeriesPresentationStyle selected,
    std::optional<gfx::Color> valueAxisAnnotationColor) {
    if (valueAxisAnnotationColor) {
        // One label style serves all three states, so the annotation keeps the unselected colour
        // even while the line is selected.
        const auto annotation = PVAxisLabelStyle::labelStyleWithColor(
            *valueAxisAnnotationColor, pv_roundedSystemFontWithSize(18, gfx::FontWeight::Semibold),
            0, 2, std::make_shared<PVDecimalNumberFormatter>(0));
        unhighlighted.axisAnnotationStyle = annotation;
        highlighted.axisAnnotationStyle = annotation;
        selected.axisAnnotationStyle = annotation;
    }
    series.setUnhighlightedPresentationStyles({std::move(unhighlighted)});
    series.setHighlightedPresentationStyles({std::move(highlighted)});
    series.setSelectedPresentationStyles({std::move(selected)});
}

// A scatter plot is a line series given markers but no stroke style. No highlighted style is set
// either, so that state stays at the series' default.
std::shared_ptr<PVLineSeries> VLGraphSeriesGenerator::generateScatterPlotSeriesWithColor(
    gfx::Color color) {
    const gfx::Color key = PVHealthKeyColor();
    auto series = std::make_shared<PVLineSeries>();
    PVLineSeriesPresentationStyle unhighlighted;
    unhighlighted.pointMarker = marker(color, 4, 1);
    PVLineSeriesPresentationStyle selected;
    selected.pointMarker = marker(key, 4, 0);
    series->setUnhighlightedPresentationStyles({unhighlighted});
    series->setSelectedPresentationStyles({selected});
    series->setSelectedPointMarker(marker(key, 5 + PVUIOnePixel(), 0));
    return series;
}

// Rows are spread over the middle 0.6 of the height, with n - 1 gaps between n rows: 3 rows give
// 0.3, 4 rows give 0.2. Totals below 2 return 0.6 outright, which avoids dividing by zero for a
// single row.
double VLGraphSeriesGenerator::horizontalSpacing(int64_t total) {
    return total >= 2 ? 0.6 / static_cast<double>(total - 1) : 0.6;
}

// A lone row is centred at 0.5. Otherwise the rows run from 0.2 to 0.8: with a total of 3, indexes
// 0, 1 and 2 give 0.2, 0.5 and 0.8. The index is zero-based and must stay below the total, or the
// row falls past 0.8.
double VLGraphSeriesGenerator::horizontalTopInset(int64_t total, int64_t index) {
    return total == 1 ? 0.5 : static_cast<double>(index) * horizontalSpacing(total) + 0.2;
}

// The total and index cover the whole stack, not just this type. If one row is already filed and
// this type has two sections, the total is 3: the series starts at 0.5 with a spacing of 0.3,
// which matches the gap to the row above.
std::shared_ptr<PVHorizontalTimePeriodSeries>
VLGraphSeriesGenerator::generateStackedSeriesWithColor(gfx::Color color,
                                                       const PVDisplayType& displayType,
                                                       int64_t totalHorizontalSeries,
                                                       int64_t horizontalSeriesIndex) {
    auto series = std::make_shared<PVHorizontalTimePeriodSeries>();
    series->setFillColor(color);
    series->setLineWidth(9 + PVUIOnePixel());
    series->setValueLabels(displayType.pv_enumeratedValueLabels());
    series->setEnumerationValueOrdering(vl_valueOrderForStackedCharts(displayType));
    series->setSelectedPointMarker(marker(PVHealthKeyColor(), 5 + PVUIOnePixel(), 0));
    series->setTopInsetPercentage(horizontalTopInset(totalHorizontalSeries, horizontalSeriesIndex));
    series->setLineSpacingPercentage(horizontalSpacing(totalHorizontalSeries));
    return series;
}

// Takes only a top inset and no line spacing, unlike the stacked series.
std::shared_ptr<PVHorizontalSingleLineSeries>
VLGraphSeriesGenerator::generateSingleLineSeriesWithColor(gfx::Color color,
                                                          const PVDisplayType& displayType,
                                                          int64_t totalHorizontalSeries,
                                                          int64_t horizontalSeriesIndex,
                                                          int64_t timeScope) {
    auto series = std::make_shared<PVHorizontalSingleLineSeries>();
    // At scope 3, or without charting rules, the setter is not called and the series keeps its own
    // default for connecting points.
    if (timeScope != 3 && displayType.chartingRules())
        series->setShouldConnectPoints(
            displayType.chartingRules()->shouldConnectSamplesWithLines());
    series->setBaseColor(color);
    series->setSelectedPointMarker(marker(PVHealthKeyColor(), 5 + PVUIOnePixel(), 0));
    series->setTopInsetPercentage(horizontalTopInset(totalHorizontalSeries, horizontalSeriesIndex));
    return series;
}

// The category colour is accepted but not used; the series is drawn in the app key colour.
// Changing the category's colour therefore affects only what is set outside this generator, such
// as the tint and the off-screen indicator.
std::shared_ptr<PVHeartRateDistributionSeries>
VLGraphSeriesGenerator::generateDistributionSeriesWithColor(gfx::Color) {
    auto series = std::make_shared<PVHeartRateDistributionSeries>();
    series->setPrimarySeriesForAutoscale(true);
    // Keeps width and line cap the same for the three states, so they differ only in colour.
    const auto capsule = [](gfx::Color c) {
        PVStrokeStyle style = PVStrokeStyle::strokeStyleWithColor(c, 6.5);
        style.setLineCap(1);
        return style;
    };
    series->setInactiveStrokeStyle(capsule(pv_chartLightGrayGraphColor()));
    // Unselected and selected strokes are identical; only the inactive state stands out, in light
    // grey.
    series->setUnselectedStrokeStyle(capsule(pv_appKeyColor()));
    series->setSelectedStrokeStyle(capsule(pv_appKeyColor()));
    series->setMinMaxLabelStyle(PVAxisLabelStyle::labelStyleWithColor(
        pv_appKeyColor(), pv_roundedSystemFontWithSize(14, gfx::FontWeight::Bold), 1, 2));
    series->setMinMaxValueStyle(PVAxisLabelStyle::labelStyleWithColor(
        pv_appKeyColor(), pv_roundedSystemFontWithSize(18, gfx::FontWeight::Semibold), 1, 2,
        pv_heartRateNumberFormatter()));
    // 3.25 is half the 6.5 stroke width used above, so the two values should be changed together.
    series->setMinMaxPointStyle({gfx::Color::white(), 3.25});
    return series;
}
