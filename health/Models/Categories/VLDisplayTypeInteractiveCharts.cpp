/*
 * Decides, from a display type's identifier, object type and chart style, where an interactive
 * chart gets its points and which formatter words a selected point. Each data source built here is
 * given a block that turns its raw values into a selection record, and the formatter chosen for
 * the same type and scope has to understand that class of record. The source and formatter
 * functions therefore test their cases in nearly the same order, and a case changed in one usually
 * needs the same change in the other. Nothing is kept between calls; blocks capture by value what
 * they need later.
 */
#include "Models/Categories/VLDisplayTypeInteractiveCharts.h"

#include <cmath>

#include "InteractiveCharts/VLInteractiveChartBloodPressureFormatter.h"
#include "InteractiveCharts/VLInteractiveChartCategoryValueData.h"
#include "InteractiveCharts/VLInteractiveChartCategoryValueFormatter.h"
#include "InteractiveCharts/VLInteractiveChartGenericStatFormatter.h"
#include "InteractiveCharts/VLInteractiveChartInsulinData.h"
#include "InteractiveCharts/VLInteractiveChartInsulinFormatter.h"
#include "InteractiveCharts/VLInteractiveChartNumberData.h"
#include "InteractiveCharts/VLInteractiveChartNumberFormatter.h"
#include "InteractiveCharts/VLInteractiveChartOptions.h"
#include "InteractiveCharts/VLInteractiveChartTimePeriodData.h"
#include "InteractiveCharts/VLInteractiveChartTimePeriodFormatter.h"
#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "ViewControllers/InteractiveCharts/VLInteractiveChartDisplayType.h"
#include "base/Assert.h"
#include "health/PVQuantityType.h"
#include "health/PVWorkoutType.h"
#include "healthui/PVBloodPressureDataSource.h"
#include "healthui/PVDailySleepSeriesDataSource.h"
#include "healthui/PVDisplayTypeChartingRules.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVHeartRateHistogramDataSource.h"
#include "healthui/PVHorizontalSingleLineDataSource.h"
#include "healthui/PVHorizontalTimePeriodDataSource.h"
#include "healthui/PVInsulinDataSource.h"
#include "healthui/PVQuantityTypeDataSource.h"
#include "healthui/PVSampleTypeCountDataSource.h"
#include "healthui/PVSingleDailyValueQuantityTypeDataSource.h"
#include "healthui/PVTimePeriodSeriesDataSource.h"
#include "healthui/PVUnitPreferenceController.h"

using healthui::PVDisplayType;

namespace {

// Read once a day: one point a day even at the day and hour scopes.
constexpr uint64_t kSingleDailyValueOption = 0x8000000;
// Tested in this order and only for types that are not cumulative: with both bits set, as in
// 0x18000, the minimum and maximum are fetched, not the minimum alone.
constexpr uint64_t kMinMaxOption = 0x8000;
constexpr uint64_t kMinimumOption = 0x10000;
// Below this two values count as one.
constexpr double kRangeEpsilon = 1.1920928955078125e-7;

// The bit is read at scope 2 whichever scope is being charted, so the calendar unit and the point
// interval agree with each other. quantityDataSource tests the same bit at the charted scope
// instead.
bool isSingleDailyValue(const PVDisplayType& displayType) {
    return displayType.presentationOptionsForTimeScope(2) & kSingleDailyValueOption;
}

// A missing quantity becomes 0, which the caller can't tell from a real zero; callers that care
// have to test the optional first.
double doubleIn(const std::optional<health::PVQuantity>& quantity, const health::PVUnit& unit) {
    return quantity ? quantity->doubleValueForUnit(unit) : 0;
}

// Picks the statistics first, then the unit, then the source class, and last the record block that
// suits those statistics.
std::shared_ptr<healthui::PVChartCacheDataSource> quantityDataSource(
    const healthui::PVDisplayTypePtr& displayType,
    const health::PVQuantityTypePtr& quantityType,
    int64_t timeScope,
    const std::shared_ptr<health::PVHealthStore>& healthStore,
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController) {
    uint64_t options = displayType->presentationOptionsForTimeScope(timeScope);
    uint32_t statistics = health::PVStatisticsOptionDiscreteAverage;
    // A cumulative type is summed whatever its presentation options say. The two option bits
    // matter only for discrete types, and a discrete type with neither is averaged.
    if (quantityType->isCumulative())
        statistics = health::PVStatisticsOptionCumulativeSum;
    else if (options & kMinMaxOption)
        statistics = health::PVStatisticsOptionDiscreteMin | health::PVStatisticsOptionDiscreteMax;
    else if (options & kMinimumOption)
        statistics = health::PVStatisticsOptionDiscreteMin;
    // The canonical unit stands in when there is no unit controller or the controller has no unit
    // for this type. The blocks below copy the chosen unit, so a source keeps the unit it was made
    // with and a new preference needs a new source.
    health::PVUnit unit = quantityType->canonicalUnit();
    if (unitController)
        unit = unitController->unitForDisplayType(*displayType).value_or(unit);
    std::shared_ptr<healthui::PVQuantityTypeDataSource> source;
    // Only the day and hour scopes (3 and 4) need the special source; at the wider scopes a type
    // read once a day goes through the ordinary one.
    if ((timeScope == 3 || timeScope == 4) && (options & kSingleDailyValueOption))
        source = std::make_shared<healthui::PVSingleDailyValueQuantityTypeDataSource>(
            healthStore, quantityType, statistics, unit, displayType);
    else
        source = std::make_shared<healthui::PVQuantityTypeDataSource>(
            healthStore, quantityType, statistics, unit, displayType);
    // Tests for exactly the pair, so the minimum alone goes to the single-value record. That block
    // also captures the statistics, because vl_singleValueUserInfo uses them to pick which
    // quantity to show.
    if (statistics ==
        (health::PVStatisticsOptionDiscreteMin | health::PVStatisticsOptionDiscreteMax))
        source->setUserInfoCreationBlock(
            [unit](const healthui::PVQuantityTypeDataSourceValue& value)
                -> std::shared_ptr<healthui::PVGraphSeriesChartData> {
                return vl_minMaxUserInfo(value, unit);
            });
    else
        source->setUserInfoCreationBlock(
            [unit, statistics](const healthui::PVQuantityTypeDataSourceValue& value)
                -> std::shared_ptr<healthui::PVGraphSeriesChartData> {
                return vl_singleValueUserInfo(value, unit, statistics);
            });
    return source;
}

using ChartData = std::shared_ptr<healthui::PVGraphSeriesChartData>;

// A bar from start to end: its record is its length.
ChartData startToEnd(base::Date start, base::Date end) {
    auto data = std::make_shared<VLInteractiveChartTimePeriodData>();
    data->setTimePeriod(end.timeIntervalSince(start));
    return data;
}

// The sample type is passed separately because workouts are drawn under a display type while their
// samples come from the workout type. That caller also passes an empty value order, having no
// category values to arrange.
std::shared_ptr<healthui::PVChartCacheDataSource> stackedRows(
    const healthui::PVDisplayTypePtr& displayType,
    const health::PVObjectTypePtr& sampleType,
    std::vector<int64_t> valueOrder,
    const std::shared_ptr<health::PVHealthStore>& healthStore) {
    auto source =
        std::make_shared<healthui::PVHorizontalTimePeriodDataSource>(displayType, healthStore);
    source->setSampleType(sampleType);
    source->setValueOrder(std::move(valueOrder));
    source->setUserInfoCreationBlock(startToEnd);
    return source;
}

// Builds the source for chart style 4, where a point carries a total duration in seconds along
// with its record count and statistics interval.
std::shared_ptr<healthui::PVChartCacheDataSource> timePeriods(
    const healthui::PVDisplayTypePtr& displayType,
    int64_t timeScope,
    const std::shared_ptr<health::PVHealthStore>& healthStore) {
    auto source =
        std::make_shared<healthui::PVTimePeriodSeriesDataSource>(displayType, healthStore);
    source->setSampleType(displayType->objectType());
    // The predicate is asked for per scope, so the source made for one scope may filter its
    // samples differently from the source for another. Without a charting predicate the query is
    // left unrestricted here.
    if (auto charting = displayType->chartingPredicateForTimeScope(timeScope))
        source->setQueryPredicate(charting->predicate());
    // Fixed when the source is made: sleep names its asleep state.
    std::optional<std::string> prefix;
    // Value 1 supplies the label for type 58. If the type has no label for it, the prefix stays
    // empty and the record is built without one, as for other types.
    if (displayType->displayTypeIdentifier() == 58) {
        auto labels = displayType->pv_enumeratedValueLabels();
        if (auto it = labels.find(1); it != labels.end())
            prefix = it->second;
    }
    source->setUserInfoCreationBlock([prefix](double seconds, int64_t records,
                                              const base::DateComponents& interval) -> ChartData {
        auto data = std::make_shared<VLInteractiveChartTimePeriodData>();
        data->setTimePeriod(seconds);
        data->setTimePeriodPrefix(prefix);
        data->setRecordCount(records);
        data->setStatisticsInterval(interval);
        return data;
    });
    return source;
}

std::shared_ptr<healthui::PVChartCacheDataSource> singleLine(
    const healthui::PVDisplayTypePtr& displayType,
    const std::shared_ptr<health::PVHealthStore>& healthStore) {
    // Declared as the general class so that both branches share the set-up below; type 80 differs
    // only in the class that is created.
    std::shared_ptr<healthui::PVHorizontalSingleLineDataSource> source;
    if (displayType->displayTypeIdentifier() == 80)
        source = std::make_shared<healthui::PVHorizontalSingleLineDataSourceMenstruation>(
            displayType, healthStore);
    else
        source =
            std::make_shared<healthui::PVHorizontalSingleLineDataSource>(displayType, healthStore);
    source->setSampleType(displayType->objectType());
    source->setUserInfoCreationBlock([](int64_t value) -> ChartData {
        auto data = std::make_shared<VLInteractiveChartCategoryValueData>();
        data->setValue(value);
        return data;
    });
    return source;
}

}  // namespace

// The cases exclude one another, so a type gets at most one option. Giving a type two means
// combining the bits in a case of its own.
uint64_t vl_interactiveChartOptions(const PVDisplayType& displayType) {
    switch (displayType.displayTypeIdentifier()) {
        case 77:
        case 78:
        case 80:
        case 82:
            return VLInteractiveChartOptionNoCurrentValueView;
        case 6:
        case 95:
        case 97:
            return VLInteractiveChartOptionHourScope;
        case 96:
            return VLInteractiveChartOptionNoYearScope;
        default:
            return VLInteractiveChartOptionNone;
    }
}

// A listed type can get a different source at different scopes: 72, for example, has workout rows
// at scope 3 and is resolved by object type or chart style elsewhere. Types 6, 13 and 96 are
// served before the scope is looked at, so one source does for them.
bool vl_interactiveChartsDataSourceDependsOnTimeScope(const PVDisplayType& displayType) {
    switch (displayType.displayTypeIdentifier()) {
        case 58:
        case 72:
        case 75:
        case 90:
        case 95:
        case 97:
            return true;
        default:
            return false;
    }
}

std::optional<base::DateComponents> vl_customSeriesPointIntervalComponentsForTimeScope(
    const PVDisplayType& displayType,
    int64_t timeScope) {
    // Returning none leaves the interval to the caller. The one-day answer goes with the Day unit
    // that vl_chartCalendarUnitForTimeScope gives for the same types and scopes; change both
    // together.
    if ((timeScope != 3 && timeScope != 4) || !isSingleDailyValue(displayType))
        return std::nullopt;
    base::DateComponents components;
    components.setDay(1);
    return components;
}

// Scope 0 gives months and scopes 1 and 2 give days. Scopes 3 and 4 give hours, or days for a type
// read once a day, since hourly buckets would hold at most a single reading among empty ones.
base::CalendarUnit vl_chartCalendarUnitForTimeScope(const PVDisplayType& displayType,
                                                    int64_t timeScope) {
    BASE_ASSERT(timeScope != 5, "Invalid zoom level ({})", timeScope);
    switch (timeScope) {
        case 0:
            return base::CalendarUnit::Month;
        case 3:
        case 4:
            return isSingleDailyValue(displayType) ? base::CalendarUnit::Day
                                                   : base::CalendarUnit::Hour;
        default:
            return base::CalendarUnit::Day;
    }
}

// The y values are taken without conversion, so the points must already be in count/min. Unlike
// vl_minMaxUserInfo this marks a range even when both ends meet, and a missing end becomes 0.
std::shared_ptr<VLInteractiveChartSinglePointData> vl_heartRateRangeUserInfo(
    const healthui::PVChartPoint& point) {
    auto data = std::make_shared<VLInteractiveChartSinglePointData>();
    data->setMinValue(point.minYValue().value_or(0));
    data->setMaxValue(point.maxYValue().value_or(0));
    data->setUnit(health::PVUnit::unitFromString("count/min"));
    data->setRepresentsRange(true);
    return data;
}

// Resolves from the most specific rule to the most general: fixed identifiers, workouts at scope
// 3, quantity types, type 79, then the chart style. The first match wins, so moving a test changes
// which source a type gets.
std::shared_ptr<healthui::PVChartCacheDataSource> vl_interactiveChartsDataSourceForTimeScope(
    const healthui::PVDisplayTypePtr& displayType,
    int64_t timeScope,
    const std::shared_ptr<health::PVHealthStore>& healthStore,
    const std::shared_ptr<healthui::PVUnitPreferenceController>& unitController) {
    if (!displayType)
        return nullptr;
    const int64_t identifier = displayType->displayTypeIdentifier();
    switch (identifier) {
        // The histogram source takes its record block in the constructor, while the other sources
        // get theirs through a setter afterwards.
        case 6:
            return std::make_shared<healthui::PVHeartRateHistogramDataSource>(
                healthStore, std::nullopt, displayType, std::nullopt, std::nullopt,
                [](const healthui::PVChartPoint& point) -> ChartData {
                    return vl_heartRateRangeUserInfo(point);
                });
        case 96: {
            auto source = std::make_shared<healthui::PVInsulinDataSource>(displayType, healthStore);
            source->setUserInfoCreationBlock([](double basal, double total) -> ChartData {
                auto data = std::make_shared<VLInteractiveChartInsulinData>();
                data->setBasalValue(basal);
                data->setTotalValue(total);
                return data;
            });
            return source;
        }
        case 13: {
            auto source =
                std::make_shared<healthui::PVBloodPressureDataSource>(displayType, healthStore);
            source->setUserInfoCreationBlock(
                [](const auto& systolic, const auto& diastolic) -> ChartData {
                    return vl_bloodPressureUserInfo(systolic, diastolic);
                });
            return source;
        }
        default:
            break;
    }
    // Has to come before the quantity test, which would otherwise claim type 72 if its object type
    // is a quantity and chart that quantity instead of the workouts.
    if (timeScope == 3 && identifier == 72)
        return stackedRows(displayType, health::PVObjectType::workoutType(), {}, healthStore);
    // The cast gives null for category and other types, and for a missing object type, so those
    // fall through to the tests below.
    if (auto quantityType =
            std::dynamic_pointer_cast<const health::PVQuantityType>(displayType->objectType()))
        return quantityDataSource(displayType, quantityType, timeScope, healthStore,
                                  unitController);
    if (identifier == 79) {
        auto source =
            std::make_shared<healthui::PVSampleTypeCountDataSource>(displayType, healthStore);
        source->setUserInfoCreationBlock([](double count) -> ChartData {
            auto data = std::make_shared<VLInteractiveChartNumberData>();
            data->setValue(count);
            data->setNumberFormatter(&healthui::PVIntegerFormatter());
            return data;
        });
        return source;
    }
    // Without charting rules the style is 0, which matches no case and ends in a null source.
    int64_t style = displayType->chartingRules()
                        ? displayType->chartingRules()->chartStyleForTimeScope(timeScope)
                        : 0;
    switch (style) {
        case 4:
            return timePeriods(displayType, timeScope, healthStore);
        case 5:
        case 6:
            return stackedRows(displayType, displayType->objectType(),
                               vl_valueOrderForStackedCharts(*displayType), healthStore);
        case 7:
            return singleLine(displayType, healthStore);
        case 8: {
            auto source =
                std::make_shared<healthui::PVDailySleepSeriesDataSource>(displayType, healthStore);
            // The labels are copied into the block once, when the source is made. A value without
            // a label still gets its duration, only without a prefix.
            source->setUserInfoCreationBlock([labels = displayType->pv_enumeratedValueLabels()](
                                                 int64_t value, double seconds) -> ChartData {
                auto data = std::make_shared<VLInteractiveChartTimePeriodData>();
                data->setTimePeriod(seconds);
                if (auto it = labels.find(value); it != labels.end())
                    data->setTimePeriodPrefix(it->second);
                return data;
            });
            return source;
        }
        default:
            return nullptr;
    }
}

// Both ends are converted before they are compared, so the tolerance applies in the display unit.
// For example 58 and 71 give a range, while 62 and 62 give the single value 62 with no range mark.
// If both quantities are missing the result is the single value 0.
std::shared_ptr<VLInteractiveChartSinglePointData> vl_minMaxUserInfo(
    const healthui::PVQuantityTypeDataSourceValue& value,
    const health::PVUnit& unit) {
    double a = doubleIn(value.minQuantity, unit);
    double b = doubleIn(value.maxQuantity, unit);
    auto data = std::make_shared<VLInteractiveChartSinglePointData>();
    if (std::fabs(b - a) < kRangeEpsilon) {
        data->setValue(a);
    } else {
        data->setMinValue(a);
        data->setMaxValue(b);
        data->setRepresentsRange(true);
    }
    data->setUnit(unit);
    data->setRecordCount(value.recordCount);
    data->setStatisticsInterval(value.statisticsInterval);
    return data;
}

std::shared_ptr<VLInteractiveChartSinglePointData> vl_singleValueUserInfo(
    const healthui::PVQuantityTypeDataSourceValue& value,
    const health::PVUnit& unit,
    uint32_t statisticsOption) {
    // The option is compared as a whole, not as a mask: a combination such as 4 | 16 matches
    // neither test and takes the average.
    const auto& quantity =
        statisticsOption == health::PVStatisticsOptionDiscreteMin     ? value.minQuantity
        : statisticsOption == health::PVStatisticsOptionCumulativeSum ? value.sumQuantity
                                                                      : value.averageQuantity;
    auto data = std::make_shared<VLInteractiveChartSinglePointData>();
    data->setValue(doubleIn(quantity, unit));
    data->setUnit(unit);
    // The range is added beside the main value, not in place of it, so an average of 64 can carry
    // 58 to 71 with it. Without both ends the record counts as one reading, whatever count the
    // bucket reports.
    if (value.minQuantity && value.maxQuantity) {
        data->setRepresentsRange(true);
        data->setMinValue(doubleIn(value.minQuantity, unit));
        data->setMaxValue(doubleIn(value.maxQuantity, unit));
        data->setRecordCount(value.recordCount);
    } else {
        data->setRecordCount(1);
    }
    data->setStatisticsInterval(value.statisticsInterval);
    return data;
}

// The two members are handled independently. Statistics with a minimum of 112 and a maximum of 128
// give the range 112 to 128; absent statistics give no range at all, while statistics lacking one
// quantity give a range with that end empty.
std::shared_ptr<VLInteractiveChartBloodPressureData> vl_bloodPressureUserInfo(
    const std::optional<health::PVStatistics>& systolic,
    const std::optional<health::PVStatistics>& diastolic) {
    const health::PVUnit mmHg = health::PVUnit::unitFromString("mmHg");
    auto range = [&](const std::optional<health::PVStatistics>& statistics)
        -> std::optional<healthui::PVNumberRange> {
        if (!statistics)
            return std::nullopt;
        auto number = [&](const std::optional<health::PVQuantity>& q) -> std::optional<double> {
            if (!q)
                return std::nullopt;
            return q->doubleValueForUnit(mmHg);
        };
        return healthui::PVNumberRange(number(statistics->minimumQuantity()),
                                       number(statistics->maximumQuantity()));
    };
    auto data = std::make_shared<VLInteractiveChartBloodPressureData>();
    data->setSystolicRange(range(systolic));
    data->setDiastolicRange(range(diastolic));
    return data;
}

std::shared_ptr<VLInteractiveChartDataFormatter> vl_interactiveChartsFormatterForTimeScope(
    const healthui::PVDisplayType& displayType,
    int64_t timeScope) {
    // Must come first: a synthetic type supplies its own formatter, and the identifier tests below
    // would otherwise decide for it.
    if (const auto* synthetic = dynamic_cast<const VLInteractiveChartDisplayType*>(&displayType))
        return synthetic->interactiveChartsFormatterForTimeScope(timeScope);
    const int64_t identifier = displayType.displayTypeIdentifier();
    if (identifier == 96)
        return std::make_shared<VLInteractiveChartInsulinFormatter>();
    if (identifier == 13)
        return std::make_shared<VLInteractiveChartBloodPressureFormatter>();
    // Mirrors the workout case of the data source, whose rows carry time-period records; at other
    // scopes type 72 goes on to the tests below.
    if (timeScope == 3 && identifier == 72)
        return std::make_shared<VLInteractiveChartTimePeriodFormatter>();
    const auto& type = displayType.objectType();
    // Type 6 has no case of its own here. Its heart-rate records are of the same single-point
    // class as quantity records, so the statistics formatter serves them too when its object type
    // is a quantity.
    if (type && type->kind() == health::PVObjectTypeKind::Quantity) {
        auto formatter = std::make_shared<VLInteractiveChartGenericStatFormatter>();
        formatter->setStatDisplayItems(
            vl_statFormatterItemOptionsForQuantityType(displayType, timeScope));
        return formatter;
    }
    if (identifier == 79) {
        auto formatter = std::make_shared<VLInteractiveChartNumberFormatter>();
        formatter->setUnitFormatString("SEXUAL_ACTIVITY_UNIT");
        return formatter;
    }
    const auto& rules = displayType.chartingRules();
    const int64_t style = rules ? rules->chartStyleForTimeScope(timeScope) : 0;
    // The styles pair with the records made above: 7 with the category value of singleLine, and 4,
    // 5, 6 and 8 with time-period records. A style without a source gets the plain base formatter,
    // so the result is not null on this path.
    if (style == 7)
        return std::make_shared<VLInteractiveChartCategoryValueFormatter>();
    if (style == 4 || style == 5 || style == 6 || style == 8)
        return std::make_shared<VLInteractiveChartTimePeriodFormatter>();
    return std::make_shared<VLInteractiveChartDataFormatter>();
}

std::vector<uint64_t> vl_statFormatterItemOptionsForQuantityType(
    const healthui::PVDisplayType& displayType,
    int64_t timeScope) {
    // The chart style is asked before the kind of quantity, so a style 3 chart shows minimum and
    // maximum even for a cumulative type.
    const auto& rules = displayType.chartingRules();
    if (rules && rules->chartStyleForTimeScope(timeScope) == 3)
        return {VLInteractiveChartGenericStatFormatter::kMinimum,
                VLInteractiveChartGenericStatFormatter::kMaximum};
    const auto quantity =
        std::dynamic_pointer_cast<const health::PVQuantityType>(displayType.objectType());
    // An object type that is not a quantity fails this test as well and gets average and total,
    // like a cumulative one.
    if (quantity && !quantity->isCumulative())
        return {VLInteractiveChartGenericStatFormatter::kAverage,
                VLInteractiveChartGenericStatFormatter::kChange};
    return {VLInteractiveChartGenericStatFormatter::kAverage,
            VLInteractiveChartGenericStatFormatter::kTotal};
}
