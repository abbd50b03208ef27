/*
 * Supplies the sleep room with its charts, the texts of its context buttons and its detail panel.
 * A chart request builds a new series and display type, but the series read through one cache,
 * made on first use over one analysis source, so a change in the sleep samples needs just that
 * cache invalidated. The context items and the panel bypass the cache and work from the analysis
 * passed in. The object must be owned by a shared_ptr before it starts observing or makes its
 * source, since both steps need a pointer to itself.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepRoomDataSource.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "Charts/VLChartAxisDimensionFactory.h"
#include "InteractiveCharts/VLInteractiveChartNumberFormatter.h"
#include "InteractiveCharts/VLInteractiveChartTimePeriodFormatter.h"
#include "InteractiveCharts/VLSleepAnalysisInteractiveChartDataFormatter.h"
#include "VLProfile.h"
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewSummaryDataSource.h"
#include "ViewControllers/InteractiveCharts/VLInteractiveChartDisplayType.h"
#include "base/Assert.h"
#include "base/Calendar.h"
#include "base/Date.h"
#include "base/DurationFormatter.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/StringFormat.h"
#include "health/PVCategoryType.h"
#include "health/PVObjectType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVCacheBackedChartSeriesDataSource.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVGradientFillStyle.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVNumericMinimumRangeAxisScalingRule.h"
#include "healthui/PVOutstandingFetchOperationManager.h"
#include "healthui/PVSleepColors.h"
#include "healthui/PVSleepUtilities.h"
#include "healthui/PVTimePeriodString.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIMetricColors.h"

namespace {

using namespace healthui;

// Durations up to this count as none when a chart point's texts are made.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// Both limits are in seconds: a default range of 14400 and an upper bound of 90000, one hour more
// than a day.
constexpr double kConsistencyDefaultRange = 4 * 3600;
constexpr double kConsistencyUpperBound = 25 * 3600;
constexpr int64_t kConsistencyMaximumLabels = 8;
constexpr int64_t kPortraitPrettyNumberRule = 3;
constexpr int64_t kTimePeriodStyleForContext = 2;
constexpr int64_t kDataRangeYears = 5;
// Bounds each thread's store of duration texts. A day has 1440 whole minutes, so ordinary nights
// stay well below it.
constexpr size_t kWrittenDurationLimit = 4096;

std::string roomString(std::string_view key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

// Made once per process.
struct SleepPalette {
    // The plain colours equal the bottom stops of the gradients below, so a legend entry matches
    // the lower end of its bars.
    gfx::Color inBed = pv_sleepGradientBottomColor();
    gfx::Color asleep = pv_sleepAsleepGradientBottomColor();
    std::pair<gfx::Color, gfx::Color> inBedGradient{pv_sleepGradientTopColor(),
                                                    pv_sleepGradientBottomColor()};
    std::pair<gfx::Color, gfx::Color> asleepGradient{pv_sleepAsleepGradientTopColor(),
                                                     pv_sleepAsleepGradientBottomColor()};
};

const SleepPalette& palette() {
    // A function-local static is built on first use, and the language makes that initialisation
    // thread-safe.
    static const SleepPalette colors;
    return colors;
}

// The less saturated variant fills highlighted bars. Both stops are softened alike, so the
// gradient keeps its hues.
std::shared_ptr<const PVFillStyle> gradient(const std::pair<gfx::Color, gfx::Color>& colors,
                                            bool lessSaturated) {
    if (lessSaturated)
        return std::make_shared<PVGradientFillStyle>(
            VLSleepRoomDataSource::lessSaturatedColorWithColor(colors.first),
            VLSleepRoomDataSource::lessSaturatedColorWithColor(colors.second));
    return std::make_shared<PVGradientFillStyle>(colors.first, colors.second);
}

}  // namespace

VLSleepRoomDataSource::VLSleepRoomDataSource(std::shared_ptr<VLProfile> profile)
    : profile_(std::move(profile)) {
    // The next statement already reads the health store from the profile, so a null one has to
    // stop here.
    BASE_ASSERT(profile_);
    // Its own unit controller: the axis dimensions must not follow the
    // profile's live choices.
    unitController_ = std::make_shared<PVUnitPreferenceController>(profile_->healthStore());
    unitController_->didCreate();
}

// Kept out of the constructor because shared_from_this() throws std::bad_weak_ptr until a
// shared_ptr owns the object.
void VLSleepRoomDataSource::startObservingHealthStore() {
    profile_->updateController()->addObserver(shared_from_this(),
                                              health::PVObjectType::categoryTypeForIdentifier(
                                                  health::PVCategoryTypeIdentifierSleepAnalysis));
}

// Builds a new display type on each call; a context type outside the three cases gives nullopt.
std::optional<VLSleepRoomDataSource::DisplayTypes> VLSleepRoomDataSource::displayTypesForContext(
    uint64_t contextType) {
    switch (contextType) {
        case VLSleepRoomContextTypeDuration:
            return durationDisplayType();
        case VLSleepRoomContextTypeConsistency:
            return consistencyDisplayType();
        case VLSleepRoomContextTypeEfficiency:
            return efficiencyDisplayType();
        default:
            return std::nullopt;
    }
}

uint64_t VLSleepRoomDataSource::selectContextAtIndex(int64_t index) {
    const auto types = availableContextTypes();
    // The cast turns a negative index into a huge value, -1 into 2^64 - 1, so one comparison
    // rejects both ends. A rejected index keeps the earlier selection, which is then returned.
    if (static_cast<uint64_t>(index) < types.size())
        selectedContext_ = types[static_cast<size_t>(index)];
    return selectedContext_;
}

namespace {

// Holds what differs between the three charts, so that buildDisplayType can assemble them in one
// way. An unset optional leaves that axis setting untouched.
struct DisplayTypeRecipe {
    int64_t chartType;
    std::optional<int64_t> dimensionDisplayType;
    std::optional<int64_t> maximumLabels;
    bool minimumRangeRule;
    VLInteractiveChartDataFormatterPtr formatter;
};

}  // namespace

// Assembles axis, series, cache link and display type from a recipe. The series is fully
// configured before the display type is made from it.
static VLSleepRoomDataSource::DisplayTypes buildDisplayType(VLSleepRoomDataSource& source,
                                                            const DisplayTypeRecipe& recipe) {
    auto axis = PVSleepUtilities::verticalNumericalAxis();
    // The dimension comes from the display type named in the recipe and from this object's own
    // unit controller. The efficiency recipe names none, so its axis keeps the labels it came
    // with.
    if (recipe.dimensionDisplayType) {
        axis->setLabelDimension(VLChartAxisDimensionFactory::dimensionWithPurpose(
            VLChartAxisDimensionFactory::Duration,
            PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(
                *recipe.dimensionDisplayType),
            source.unitController()));
    }
    if (recipe.maximumLabels)
        axis->setMaximumLabelCount(recipe.maximumLabels);

    std::shared_ptr<PVSleepSeries> series;
    auto legends = VLSleepRoomDataSource::genericAsleepInbedLegends();
    // The consistency chart alone draws periods; duration and efficiency share the duration series
    // and differ by the context set further down.
    if (recipe.chartType == PVSleepAnalysisDataSourceContext::Period)
        series = VLSleepRoomDataSource::generateDailyTimePeriodSeriesWithLegendEntries(legends);
    else
        series = VLSleepRoomDataSource::generateDurationSeriesWithLegendEntries(legends);
    series->setYAxis(axis);
    // Each series gets its own data source while the cache is common to all charts made here, so
    // invalidating it once reaches them all.
    auto dataSource = std::make_shared<PVCacheBackedChartSeriesDataSource>();
    dataSource->setChartCache(source.chartCache());
    series->setDataSource(dataSource);
    series->setGoalLineStokeStyle(VLSleepRoomDataSource::goalLineStrokeStyle());
    // For the consistency chart the default range is 4 hours, and the bounds hold the axis between
    // 0 and 25 hours.
    if (recipe.minimumRangeRule) {
        auto rule = PVNumericMinimumRangeAxisScalingRule::ruleWithDefaultYAxisRange(
            kConsistencyDefaultRange, std::nullopt);
        rule->setAxisBounds(PVNumberRange(0.0, kConsistencyUpperBound));
        rule->setPortraitPrettyNumberRule(kPortraitPrettyNumberRule);
        series->setAxisScalingRule(rule);
    }
    // The chart type travels with the series, because the cache and the analysis source behind it
    // serve all three charts.
    series->setContext(
        PVSleepAnalysisDataSourceContext::sleepAnalysisDataSourceContextWithChartType(
            recipe.chartType));

    auto type = VLInteractiveChartDisplayType::make(series, "", "", recipe.formatter,
                                                    VLSleepRoomDataSource::kSleepDataTypeCode);
    BASE_ASSERT(type, "the sleep chart type has no store type");
    type->setColor(pv_sleepKeyColor());
    // No sample type gives the axis its reach: five years back, as the
    // activity charts read.
    const base::Date now = base::Date::now();
    const base::Calendar calendar(base::Calendar::kGregorian);
    // At 15:00 the range runs from midnight at the start of the same day five years earlier up to
    // 15:00 today. If the calendar cannot subtract the years, it starts at today's midnight
    // instead.
    type->setDefaultDataRange(
        PVDateRange(calendar.startOfDayForDate(
                        calendar.dateByAddingUnit(base::CalendarUnit::Year, -kDataRangeYears, now)
                            .value_or(now)),
                    now));
    return {type};
}

VLSleepRoomDataSource::DisplayTypes VLSleepRoomDataSource::durationDisplayType() {
    // The recipe is filled by position: chart type, dimension, label limit, range rule, formatter.
    // A new field has to be added to all three recipes in the same place.
    return buildDisplayType(
        *this, {PVSleepAnalysisDataSourceContext::Duration, kTimeAsleepDisplayTypeIdentifier,
                std::nullopt, false, std::make_shared<VLInteractiveChartTimePeriodFormatter>()});
}

VLSleepRoomDataSource::DisplayTypes VLSleepRoomDataSource::consistencyDisplayType() {
    // The one chart with a label limit and the minimum range rule.
    return buildDisplayType(
        *this, {PVSleepAnalysisDataSourceContext::Period, kSleepAnalysisDisplayTypeIdentifier,
                kConsistencyMaximumLabels, true,
                std::make_shared<VLSleepAnalysisInteractiveChartDataFormatter>()});
}

VLSleepRoomDataSource::DisplayTypes VLSleepRoomDataSource::efficiencyDisplayType() {
    // Has no dimension and a plain number formatter, as efficiency is a ratio and not a duration.
    return buildDisplayType(
        *this, {PVSleepAnalysisDataSourceContext::Efficiency, std::nullopt, std::nullopt, false,
                std::make_shared<VLInteractiveChartNumberFormatter>()});
}

// Made on first use and then kept, so the cache goes on reading from one source. The display type
// comes from the profile's controller, whereas the axis dimension above uses the shared instance.
const std::shared_ptr<PVSleepAnalysisDataSource>& VLSleepRoomDataSource::sleepAnalysisDataSource() {
    if (sleepAnalysisDataSource_)
        return sleepAnalysisDataSource_;
    auto displayType = profile_->displayTypeController()->displayTypeWithIdentifier(
        kSleepAnalysisDisplayTypeIdentifier);
    sleepAnalysisDataSource_ =
        std::make_shared<PVSleepAnalysisDataSource>(displayType, profile_->healthStore());
    // This object owns the source and the source owns the block, so capturing a shared_ptr here
    // would form a cycle and neither would be freed.
    std::weak_ptr<VLSleepRoomDataSource> weak = weak_from_this();
    sleepAnalysisDataSource_->setUserInfoCreationBlock(
        [weak](const health::PVSleepDay& day, const std::optional<health::PVSleepPeriod>&,
               PVSleepAnalysisDataSourceContext) -> std::shared_ptr<PVGraphSeriesChartData> {
            auto info = std::make_shared<PVSleepChartPointUserInfo>();
            // Once the owner is gone the point still gets an info object, just without date, texts
            // or night, so the caller never receives null.
            if (!weak.lock())
                return info;
            info->setDate(day.endDate);
            // The callback runs before the call returns, which is why capturing info by reference
            // works.
            titlesAndValuesWithSleepDay(day, [&](std::vector<std::string> titles,
                                                 std::vector<base::AttributedString> values) {
                info->setTitles(std::move(titles));
                info->setValues(std::move(values));
            });
            info->setSleepDay(day);
            return info;
        });
    return sleepAnalysisDataSource_;
}

// Configured through a local and stored last, so the member is not set until the cache has its
// source and operation manager. Asking for the cache also creates the analysis source.
const PVChartCachePtr& VLSleepRoomDataSource::chartCache() {
    if (!chartCache_) {
        auto cache = std::make_shared<PVChartCache>();
        cache->setDataSource(sleepAnalysisDataSource());
        cache->setOperationManager(PVOutstandingFetchOperationManager::sharedOperationManager());
        chartCache_ = std::move(cache);
    }
    return chartCache_;
}

void VLSleepRoomDataSource::updateControllerDidReceiveUpdateForType(
    VLSampleTypeUpdateController&,
    const health::PVObjectTypePtr&,
    const health::PVSampleArray&,
    const std::vector<health::PVDeletedObjectRecord>&) {
    // Without a cache no chart has been built here, so there is nothing to refresh. The changed
    // samples are not looked at: any update drops the cached data as a whole.
    if (!chartCache_)
        return;
    // The cache tells the graphs that read it, and they ask again.
    chartCache_->invalidateCache();
}

// Rounds to whole minutes, then looks the text up in the thread's store before formatting it.
std::string VLSleepRoomDataSource::durationString(double seconds) {
    // ICU's formatters are not shared across threads: one per thread. Its
    // texts are in whole minutes, so each thread keeps those it wrote (a
    // night has at most a day's worth of them).
    thread_local const auto formatter = [] {
        auto made = std::make_unique<base::DurationFormatter>();
        made->setUnitsStyle(base::DurationFormatter::UnitsStyle::Brief);
        made->setAllowedUnits(base::CalendarUnit::Hour | base::CalendarUnit::Minute);
        return made;
    }();
    thread_local std::unordered_map<int64_t, std::string> written;
    thread_local std::string writtenLocale;
    const std::string locale = base::Locale::current().identifier();
    // The stored texts and the formatter both belong to one locale, so a change has to replace
    // them together; otherwise old texts would be returned after the user switches language.
    if (locale != writtenLocale) {
        written.clear();
        formatter->setLocale(base::Locale::current());
        writtenLocale = locale;
    }
    // Half a minute rounds away from zero: 5430 seconds are 90.5 minutes and become 91, 5429
    // become 90.
    const auto minutes = static_cast<int64_t>(std::llround(seconds / 60));
    if (auto it = written.find(minutes); it != written.end())
        return it->second;
    // Formats the rounded minutes, not the original seconds, so the text stored under a key does
    // not depend on which duration came first. A formatter failure gives an empty string.
    std::string text =
        formatter->stringFromTimeInterval(static_cast<double>(minutes) * 60).value_or("");
    // A full store stops growing but the text is still returned; it is merely formatted again next
    // time.
    if (written.size() < kWrittenDurationLimit)
        written.emplace(minutes, text);
    return text;
}

// Hands over two parallel lists, where each title belongs to the value at the same position, time
// in bed first. The callback runs once even when both lists are empty.
void VLSleepRoomDataSource::titlesAndValuesWithSleepDay(
    const health::PVSleepDay& day,
    const std::function<void(std::vector<std::string>, std::vector<base::AttributedString>)>&
        result) {
    std::vector<std::string> titles;
    std::vector<base::AttributedString> values;
    auto add = [&](std::string_view key, double seconds) {
        // Skipping title and value together keeps the lists aligned. A night with 8 hours in bed
        // and no sleep yields a single pair.
        if (seconds <= kEpsilon)
            return;
        titles.push_back(base::uppercaseString(roomString(key), base::Locale::current()));
        values.emplace_back(durationString(seconds));
    };
    add("TIME_IN_BED_HEADER", day.inBedDuration);
    add("TIME_ASLEEP_HEADER", day.asleepDuration);
    result(std::move(titles), std::move(values));
}

// Halves the saturation and keeps hue, brightness and alpha, so 0.8 becomes 0.4.
gfx::Color VLSleepRoomDataSource::lessSaturatedColorWithColor(gfx::Color color) {
    const gfx::HSBA hsba = color.hsba();
    return gfx::Color::fromHSB(hsba.hue, hsba.saturation * 0.5, hsba.brightness, hsba.alpha);
}

std::vector<PVLegendEntry> VLSleepRoomDataSource::genericAsleepInbedLegends() {
    return {
        PVLegendEntry::legendEntryWithTitle(PVCorlithLocalizedString("IN_BED"), palette().inBed),
        PVLegendEntry::legendEntryWithTitle(PVCorlithLocalizedString("ASLEEP"), palette().asleep)};
}

std::shared_ptr<PVSleepDurationSeries>
VLSleepRoomDataSource::generateDurationSeriesWithLegendEntries(std::vector<PVLegendEntry> entries) {
    auto series = std::make_shared<PVSleepDurationSeries>();
    series->setUnselectedStrokeStyle(PVStrokeStyle::strokeStyleWithColor(gfx::Color::white(), 0));
    series->setCornerRadii({3, 3});
    // The fills run asleep first, then in bed, the reverse of the period series. The highlighted
    // list must keep the same order, or a selected bar would swap its colours.
    series->setDefaultFillStyles(
        {gradient(palette().asleepGradient, false), gradient(palette().inBedGradient, false)});
    series->setHighlightedFillStyles(
        {gradient(palette().asleepGradient, true), gradient(palette().inBedGradient, true)});
    series->setTitleLegendEntries(std::move(entries));
    return series;
}

std::shared_ptr<PVSleepPeriodSeries>
VLSleepRoomDataSource::generateDailyTimePeriodSeriesWithLegendEntries(
    std::vector<PVLegendEntry> entries) {
    auto series = std::make_shared<PVSleepPeriodSeries>();
    // A clear stroke in destination-in cuts a transparent outline round each bar.
    PVStrokeStyle stroke = PVStrokeStyle::strokeStyleWithColor(gfx::Color::white().withAlpha(0), 2);
    // Destination-in keeps what is already drawn in proportion to the stroke's alpha, so alpha 0
    // erases it. With normal blending the clear stroke would leave no trace.
    stroke.setBlendMode(PVStrokeStyle::kBlendModeDestinationIn);
    series->setUnselectedStrokeStyle(stroke);
    series->setCornerRadii({3, 3});
    // In bed comes first here, and the highlighted list below follows the same order.
    series->setDefaultFillStyles(
        {gradient(palette().inBedGradient, false), gradient(palette().asleepGradient, false)});
    series->setHighlightedFillStyles(
        {gradient(palette().inBedGradient, true), gradient(palette().asleepGradient, true)});
    series->setTitleLegendEntries(std::move(entries));
    return series;
}

// Uses the asleep colour, which ties the line to the asleep bars and their legend entry.
PVStrokeStyle VLSleepRoomDataSource::goalLineStrokeStyle() {
    PVStrokeStyle style = PVStrokeStyle::strokeStyleWithColor(palette().asleep, 1);
    style.setDashStyle(PVStrokeStyle::kDashStyleDotted);
    return style;
}

gfx::Font VLSleepRoomDataSource::valueLabelFont() {
    return pv_roundedSystemFontWithSize(25, gfx::FontWeight::Medium);
}

gfx::Font VLSleepRoomDataSource::unitLabelFont() {
    return pv_roundedSystemFontWithSize(16, gfx::FontWeight::Medium);
}

// Keeps the order of availableContextTypes(), the list selectContextAtIndex() reads too, so an
// item's position can serve as its selection index.
VLSleepRoomDataSource::ContextItems VLSleepRoomDataSource::contextItemsForTimeScope(
    int64_t timeScope,
    const health::PVSleepAnalysis& analysis) {
    ContextItems items;
    for (uint64_t type : availableContextTypes())
        items.push_back(sleepContextItemForContextType(type, timeScope, analysis));
    return items;
}

// Fills title, value and unit for one context. The day scope changes the titles of duration and
// efficiency, and for consistency it changes the value.
std::shared_ptr<PVDisplayTypeContextItem> VLSleepRoomDataSource::sleepContextItemForContextType(
    uint64_t contextType,
    int64_t timeScope,
    const health::PVSleepAnalysis& analysis) {
    auto item = std::make_shared<PVDisplayTypeContextItem>();
    item->setInfoHidden(true);
    item->setMetricColors(PVUIMetricColors::defaultContextViewColors());
    item->setSelectedMetricColors(PVUIMetricColors::sleepColors());
    const bool day = timeScope == kDayScope;
    switch (contextType) {
        case VLSleepRoomContextTypeDuration: {
            // One flag picks both title and value, so they cannot disagree: without an average
            // time asleep the button shows time in bed under that title.
            const bool asleep = analysis.averageTimeAsleep() > 0;
            if (day)
                item->setTitle(roomString(asleep ? "TIME_ASLEEP_CONTEXT_BUTTON_TITLE_DAY_SCOPE"
                                                 : "TIME_IN_BED_CONTEXT_BUTTON_TITLE_DAY_SCOPE"));
            else
                item->setTitle(roomString(asleep ? "TIME_ASLEEP_CONTEXT_BUTTON_TITLE"
                                                 : "TIME_IN_BED_CONTEXT_BUTTON_TITLE"));
            item->setAttributedValue(PVTimePeriodStringWithFonts(
                valueLabelFont(), unitLabelFont(),
                asleep ? analysis.averageTimeAsleep() : analysis.averageTimeInBed(),
                kTimePeriodStyleForContext));
            item->setUnit("");
            break;
        }
        case VLSleepRoomContextTypeConsistency: {
            item->setTitle(roomString("BEDTIME_CONSISTENCY_CONTEXT_BUTTON_TITLE"));
            if (day) {
                const auto& days = analysis.sleepDays();
                // The day scope judges the first night alone. No night, or a night without a
                // primary period, reads as irregular.
                const bool regular = !days.empty() && days.front().primarySleepPeriod &&
                                     days.front().primarySleepPeriod->isConsistent();
                item->setValue(roomString(regular ? "BEDTIME_CONSISTENCY_REGULAR"
                                                  : "BEDTIME_CONSISTENCY_IRREGULAR"));
            } else {
                // The counts in the user's locale (its digits and grouping).
                const auto& integers = healthui::PVIntegerFormatter();
                // Other scopes set the number of consistent nights against all nights of the
                // analysis, such as 5 against 7.
                item->setValue(base::localizedFormat(
                    base::Locale::current(), roomString("%ld of %ld"),
                    integers.stringFromNumber(static_cast<double>(analysis.consistencyCount())),
                    integers.stringFromNumber(static_cast<double>(analysis.sleepDays().size()))));
            }
            item->setUnit("");
            break;
        }
        case VLSleepRoomContextTypeEfficiency:
            item->setTitle(roomString(day ? "EFFICIENCY_CONTEXT_BUTTON_TITLE_DAY_SCOPE"
                                          : "EFFICIENCY_CONTEXT_BUTTON_TITLE"));
            // The test looks for asleep samples instead of a zero average, so a lack of data gets
            // its own text and is not shown as a percentage.
            item->setValue(
                analysis.containsAsleepSamples()
                    ? PVPercentNumberFormatter().stringFromNumber(analysis.averageEfficiency())
                    : roomString("EFFICIENCY_CONTEXT_BUTTON_VALUE_NO_DATA"));
            break;
        // An unknown type still returns an item, with its colours set but no title or value.
        default:
            break;
    }
    return item;
}

// The context type and range go unused, so each context opens the same summary panel. The data
// source is a temporary that ends with the return statement, so the view has to take its texts
// during the call and may not keep a reference to it.
std::shared_ptr<VLSleepDetailView> VLSleepRoomDataSource::detailViewForContextType(
    uint64_t,
    const std::optional<PVDateRange>&,
    const health::PVSleepAnalysis& analysis) {
    // A section missing inside the announced rows stops in the view's assertion.
    return VLSleepDetailView::viewWithDataSource(VLSleepDetailViewSummaryDataSource(analysis));
}
