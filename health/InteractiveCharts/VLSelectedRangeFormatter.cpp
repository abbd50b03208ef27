/*
 * Works in two steps: it collects usable records, then passes them to a formatter obtained for the
 * display type and time scope. The graph entry point only gathers records and hands over to the
 * record-based one, so both follow the same rules. Which formatting call is made depends on the
 * formatter's actual class, and the two static option functions decide what that call is asked
 * for. The results carry numeric type codes, which stringForSelectedRangeData turns into words
 * separately.
 */
#include "InteractiveCharts/VLSelectedRangeFormatter.h"

#include "InteractiveCharts/VLInteractiveChartGenericStatFormatter.h"
#include "InteractiveCharts/VLInteractiveChartTimePeriodFormatter.h"
#include "Models/Categories/VLDisplayTypeInteractiveCharts.h"
#include "VLProfile.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "health/PVQuantityType.h"
#include "healthui/PVDisplayTypeChartingRules.h"
#include "healthui/PVEntryFormatting.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"

// These fonts are only offered through the getters; the formatting methods use the ones passed to
// them.
VLSelectedRangeFormatter::VLSelectedRangeFormatter(std::shared_ptr<VLProfile> profile)
    : profile_(std::move(profile)),
      majorFont_(gfx::Font::systemFont(16)),
      minorFont_(gfx::Font::systemFont(12, gfx::FontWeight::Medium)) {}

std::vector<VLSelectedRangeData> VLSelectedRangeFormatter::selectedRangeDataWithGraphView(
    const healthui::PVDateGraphView& graphView,
    const gfx::Font& majorFont,
    const gfx::Font& minorFont,
    const healthui::PVDisplayTypePtr& displayType,
    int64_t timeScope,
    int64_t context) const {
    // Filled in the order the graph view visits its points; points without user info add nothing.
    std::vector<std::shared_ptr<healthui::PVGraphSeriesChartData>> records;
    graphView.enumerateVisibleCoordinatesWithBlock(
        [&](int64_t, const healthui::PVGraphSeriesPtr&, const healthui::PVChartPointPtr& point) {
            if (point && point->userInfo())
                records.push_back(point->userInfo());
        });
    return selectedRangeDataWithCoordinateInfo(records, majorFont, minorFont, displayType,
                                               timeScope, context);
}

std::vector<VLSelectedRangeData> VLSelectedRangeFormatter::selectedRangeDataWithCoordinateInfo(
    const std::vector<std::shared_ptr<healthui::PVGraphSeriesChartData>>& records,
    const gfx::Font& majorFont,
    const gfx::Font& minorFont,
    const healthui::PVDisplayTypePtr& displayType,
    int64_t timeScope,
    int64_t context) const {
    // Formatters are given a list without nulls and with at least one record. The display type is
    // checked here as well, because it is dereferenced just below.
    std::vector<std::shared_ptr<healthui::PVGraphSeriesChartData>> kept;
    for (const auto& record : records)
        if (record)
            kept.push_back(record);
    if (kept.empty() || !displayType)
        return {};
    auto formatter = vl_interactiveChartsFormatterForTimeScope(*displayType, timeScope);
    if (!formatter)
        return {};
    // Fonts, display type and units are all set before any of the formatting calls below.
    formatter->setMajorFont(majorFont);
    formatter->setMinorFont(minorFont);
    formatter->setDisplayType(displayType);
    formatter->setUnitController(profile_->unitController());
    std::optional<std::vector<VLSelectedRangeData>> result;
    const auto& type = displayType->objectType();
    auto stats = std::dynamic_pointer_cast<VLInteractiveChartGenericStatFormatter>(formatter);
    auto periods = std::dynamic_pointer_cast<VLInteractiveChartTimePeriodFormatter>(formatter);
    // The statistics branch needs both a matching formatter and a quantity type. A statistics
    // formatter with another or no object type moves on to the later branches and normally ends at
    // the plain call without options. In the duration branch the last argument is 5 only for
    // identifier 72 at time scope 3, and 0 otherwise.
    if (stats && (type && type->kind() == health::PVObjectTypeKind::Quantity))
        result = stats->formattedSelectedRangeLabelDataWithChartData(
            kept, statFormatterItemOptionsForDisplayType(*displayType, timeScope, context));
    else if (periods)
        result = periods->formattedSelectedRangeLabelDataWithChartData(
            kept, timePeriodItemOptions(displayType->displayTypeIdentifier(), timeScope, context),
            timeScope == 3 && displayType->displayTypeIdentifier() == 72 ? 5 : 0);
    else
        result = formatter->formattedSelectedRangeLabelDataWithChartData(kept);
    // A formatter that gives no result looks the same to the caller as an empty range.
    return result.value_or(std::vector<VLSelectedRangeData>{});
}

// The first matching rule wins. With context 1, identifier 72 gives 128, 16 or 8 for time scopes
// 0, 3 and others; identifier 75 gives 128 at scope 0 and 8 elsewhere.
std::vector<uint64_t> VLSelectedRangeFormatter::timePeriodItemOptions(int64_t identifier,
                                                                      int64_t timeScope,
                                                                      int64_t context) {
    // In context 0 the identifier plays no part: scope 0 asks for one item, every other scope for
    // three.
    if (context == 0)
        return timeScope == 0 ? std::vector<uint64_t>{128} : std::vector<uint64_t>{2, 4, 8};
    if (identifier == 72)
        return {timeScope == 0 ? 128u : timeScope == 3 ? 16u : 8u};
    if ((identifier == 75 || identifier == 90) && timeScope == 0)
        return {128};
    return {8};
}

// The tests run from the most specific to the most general and the first match returns, so their
// order matters. The chart style comes before the identifier, and the identifier before the kind
// of quantity.
std::vector<uint64_t> VLSelectedRangeFormatter::statFormatterItemOptionsForDisplayType(
    const healthui::PVDisplayType& displayType,
    int64_t timeScope,
    int64_t context) {
    using F = VLInteractiveChartGenericStatFormatter;
    const auto& rules = displayType.chartingRules();
    // A chart drawn in this style at this scope reports its two extremes in both contexts.
    if (rules && rules->chartStyleForTimeScope(timeScope) == 3)
        return {F::kMinimum, F::kMaximum};
    if (displayType.displayTypeIdentifier() == 96) {
        // Scopes 3 to 5 use the total, 0 to 2 the average, and others no base flag. Context 0 adds
        // 64, so scope 1 gives kAverage | 64 there and plain kAverage in context 1.
        const uint64_t base = timeScope >= 3 && timeScope <= 5   ? F::kTotal
                              : timeScope >= 0 && timeScope <= 2 ? F::kAverage
                                                                 : 0;
        return {base | (context == 0 ? 64u : 0u)};
    }
    const auto quantity =
        std::dynamic_pointer_cast<const health::PVQuantityType>(displayType.objectType());
    // A sum of non-cumulative values has no meaning, so these show an average. The change is added
    // only outside scope 0 and context 1. An object type that is not a quantity type skips this
    // block and gets the totals rules below.
    if (quantity && !quantity->isCumulative()) {
        if (timeScope == 0 || context == 1)
            return {F::kAverage};
        return {F::kAverage, F::kChange};
    }
    // Here the two contexts differ: context 1 gets the average, the other the total.
    if (timeScope == 1 || timeScope == 2)
        return {context == 1 ? F::kAverage : F::kTotal};
    if (timeScope == 0)
        return {F::kDailyAverage};
    // What is left, such as a cumulative quantity at scope 4, shows its total in both contexts.
    return {F::kTotal};
}

// Looks up the two words separately and joins them at the end. Statistic 3 with data type 1 gives
// the systolic word and the average word; a code outside the cases leaves its word empty.
std::string VLSelectedRangeFormatter::stringForSelectedRangeData(const VLSelectedRangeData& data) {
    const auto upper = [](const std::string& text) {
        return base::uppercaseString(text, base::Locale::current());
    };
    const auto app = [&](const char* key) {
        return upper(base::localizedString(key, "Tivoran-Localizable", ""));
    };
    std::string statistic;
    switch (data.statisticsType) {
        case 1:
            statistic = app("MINIMUM_ABBREVIATED");
            break;
        case 2:
            statistic = app("MAXIMUM_ABBREVIATED");
            break;
        case 3:
            statistic = app("AVERAGE_ABBREVIATED");
            break;
        case 4:
            statistic = app("TOTAL_ABBREVIATED");
            break;
        case 5:
            statistic = app("INCREASE_ABBREVIATED");
            break;
        case 6:
            statistic = app("DECREASE_ABBREVIATED");
            break;
        case 7:
            statistic = app("DAILY_AVERAGE_ABBREVIATED");
            break;
        default:
            break;
    }
    std::string kind;
    switch (data.dataType) {
        case 1:
            kind = upper(healthui::PVLocalizedStringFromTable("SYSTOLIC",
                                                              healthui::PVCorlithStringsTableName));
            break;
        case 2:
            kind = upper(healthui::PVLocalizedStringFromTable("DIASTOLIC",
                                                              healthui::PVCorlithStringsTableName));
            break;
        case 3:
        case 4:
            // Basal and bolus: the platform's delivery reasons 1 and 2.
            kind = upper(healthui::PVUIStringForInsulinDeliveryReason(data.dataType - 2));
            break;
        case 5:
            kind = app("ACTIVE_ABBREVIATED");
            break;
        default:
            break;
    }
    // The space goes in only when both words exist, so a lone word comes back without padding.
    if (!kind.empty() && !statistic.empty())
        return healthui::PVUIJoinStringsForLocale({kind, " ", statistic});
    return kind.empty() ? statistic : kind;
}
