/*
 * Feeds and draws the stacked move, exercise and stand charts. One summary provider serves six
 * source delegates: activity values 0 to 2 are the bars and 3 to 5 the goal lines of the same
 * three families, so the value modulo 3 picks stack, colours, title and display type. Each chart
 * point carries its whole summary as user info, from which bar drawing, legend and selection
 * annotation read it back. The series are built before the controller, whose base needs the
 * stacks, so the bars get their delegate only in didCreate. When summaries arrive, the delegates
 * drop their cached points and report the update.
 */
#include "InteractiveCharts/VLInteractiveChartActivityController.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "InteractiveCharts/VLInteractiveChartActivityData.h"
#include "InteractiveCharts/VLInteractiveChartGenericStatFormatter.h"
#include "Models/Categories/VLFormatters.h"
#include "VLProfile.h"
#include "ViewControllers/InteractiveCharts/VLGraphSeriesGenerator.h"
#include "ViewControllers/InteractiveCharts/VLInteractiveChartDisplayType.h"
#include "base/Assert.h"
#include "base/Clock.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "health/PVHealthStore.h"
#include "health/PVObjectType.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWheelchairUseCharacteristicCache.h"
#include "healthui/PVActivityChartColors.h"
#include "healthui/PVActivityDisplayStrings.h"
#include "healthui/PVChartColors.h"
#include "healthui/PVDateGraphView.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVEntryFormatting.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVGradientFillStyle.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"
#include "healthui/PVHealthChartPoint.h"
#include "healthui/PVLineSeries.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVSolidFillStyle.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"
#include "healthui/PVUnitPreferenceController.h"

using healthui::PVChartPointPtr;
using healthui::PVDateRange;
using healthui::PVDisplayTypePtr;
using healthui::PVGraphSeriesPtr;

namespace {

// Both numbers serve twice: as ring tags on the bar series and as the identifiers under which
// realDisplayTypeForActivityValue finds the display types.
constexpr int64_t kMove = 8;
constexpr int64_t kStand = 75;
// The exercise series' ring tag; the catalogue numbers exercise differently.
constexpr int64_t kExerciseRingTag = 85;
constexpr int64_t kActivitySummary = 86;
// Scope 0 draws a bar for each month, 1 and 2 one for each day, 3 one for each hour. Comparisons
// such as scope >= kDayScope depend on this order.
constexpr int64_t kDayScope = 3;
// Statistics options of the points: the span from minimum to maximum.
constexpr uint32_t kPointOptions = 12;

std::string tivoran(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

// A ring and its goal are three apart, so 1 (exercise) and 4 (its goal) both give 1. The argument
// must not be negative: the remainder would be negative too, and it indexes the tables below.
int64_t family(int64_t activityValue) {
    return activityValue % 3;
}

// The line colour serves the goal line and the legend title of the bars; the two pairs are the
// gradients of bars that met or missed the goal.
struct FamilyColors {
    gfx::Color line, metTop, metBottom, missedTop, missedBottom;
};

FamilyColors colorsOfFamily(int64_t family) {
    using namespace healthui;
    switch (family) {
        case 0:
            return {pv_activityMoveGoalLineColor(), pv_activityMoveGoalMetGradientTopColor(),
                    pv_activityMoveGoalMetGradientBottomColor(),
                    pv_activityMoveGoalMissedGradientTopColor(),
                    pv_activityMoveGoalMissedGradientBottomColor()};
        case 1:
            return {pv_activityExerciseGoalLineColor(),
                    pv_activityExerciseGoalMetGradientTopColor(),
                    pv_activityExerciseGoalMetGradientBottomColor(),
                    pv_activityExerciseGoalMissedGradientTopColor(),
                    pv_activityExerciseGoalMissedGradientBottomColor()};
        default:
            return {pv_activityStandGoalLineColor(), pv_activityStandGoalMetGradientTopColor(),
                    pv_activityStandGoalMetGradientBottomColor(),
                    pv_activityStandGoalMissedGradientTopColor(),
                    pv_activityStandGoalMissedGradientBottomColor()};
    }
}

// The data-type code the chart display type of each family reports.
int64_t dataTypeCodeOfFamily(int64_t family) {
    // There is no range check, so the family must be 0 to 2. These codes are not the ring tags: 75
    // is exercise here but stand there.
    static constexpr int64_t codes[] = {10, 75, 70};
    return codes[family];
}

int64_t ringTagOfFamily(int64_t family) {
    static constexpr int64_t tags[] = {kMove, kExerciseRingTag, kStand};
    return tags[family];
}

// The quantity an activity value reads from a summary.
std::optional<health::PVQuantity> quantityForActivityValue(int64_t activityValue,
                                                           const health::PVActivitySummary& summary,
                                                           bool hourly) {
    // Values 0 to 2 read what was achieved, 3 to 5 the matching goal. Any other value gives none,
    // and chartPointForSummary then makes no point.
    switch (activityValue) {
        case 0:
            return summary.activeEnergyBurned();
        case 1:
            return summary.quenvarExerciseTime();
        case 2:
            // An hour's bar stands as high as its goal; its fill says whether the user stood.
            return hourly ? summary.quenvarStandHoursGoal() : summary.quenvarStandHours();
        case 3:
            return summary.activeEnergyBurnedGoal();
        case 4:
            return summary.quenvarExerciseTimeGoal();
        case 5:
            return summary.quenvarStandHoursGoal();
        default:
            return std::nullopt;
    }
}

// The ring quantity and its goal of values 0 to 2.
std::pair<std::optional<health::PVQuantity>, std::optional<health::PVQuantity>> valueAndGoal(
    const health::PVActivitySummary& summary,
    int64_t activityValue) {
    // Stand is the hours really stood here, even for an hourly summary, because the legend and the
    // ring need the true value and not the height of the bar.
    switch (activityValue) {
        case 0:
            return {summary.activeEnergyBurned(), summary.activeEnergyBurnedGoal()};
        case 1:
            return {summary.quenvarExerciseTime(), summary.quenvarExerciseTimeGoal()};
        case 2:
            return {summary.quenvarStandHours(), summary.quenvarStandHoursGoal()};
        default:
            return {};
    }
}

std::optional<double> inOwnUnit(const std::optional<health::PVQuantity>& q,
                                const health::PVUnit& unit) {
    // The unit is tested before the conversion, so a goal that cannot be expressed in the value's
    // unit counts as no goal at all; the day legend then writes "--" for it.
    if (!q || !q->isCompatibleWithUnit(unit))
        return std::nullopt;
    return q->doubleValueForUnit(unit);
}

// Stand gets no quantity type, so the points of values 2 and 5 carry a null one.
health::PVQuantityTypePtr quantityTypeOfFamily(int64_t family) {
    switch (family) {
        case 0:
            return health::PVObjectType::quantityTypeForIdentifier(
                health::PVQuantityTypeIdentifierActiveEnergyBurned);
        case 1:
            return health::PVObjectType::quantityTypeForIdentifier(
                health::PVQuantityTypeIdentifierQuenvarExerciseTime);
        default:
            return nullptr;
    }
}

// Seconds of one bar's period at a scope: bars are this wide (less the gap).
double periodSeconds(int64_t timeScope) {
    switch (timeScope) {
        case 0:
            // The mean Gregorian month: 365.2425 / 12 is 30.436875 days, or 2,629,746 seconds.
            // Short and long months therefore get bars of equal width.
            return 365.2425 / 12 * 86400;
        case 3:
            return 3600;
        default:
            return 86400;
    }
}

std::shared_ptr<healthui::PVNumericAxis> makeYAxis(int64_t stackOffset,
                                                   double bottomLabelPadding,
                                                   const VLProfile& profile) {
    using namespace healthui;
    PVAxisStyle style = VLGraphSeriesGenerator::standardYAxisStyle(4);

    // Zero in the stack's fixed unit: kilocalories, minutes, hours.
    std::string zero;
    static const char* const units[] = {"kcal", "min"};
    if (stackOffset == 2) {
        // Stand counts hours; its catalogue type writes periods of time instead.
        zero = PVLocalizedDisplayStringForQuenvarStandHours(
            health::PVQuantity(health::PVUnit::countUnit(), 0), std::nullopt, false, false);
    } else if (stackOffset >= 0 && stackOffset < 2) {
        // If the type or its formatter is missing, zero stays empty and the axis is built all the
        // same. The units table has two entries, which is why only offsets 0 and 1 come this way.
        if (auto type = VLInteractiveChartActivityController::realDisplayTypeForActivityValue(
                stackOffset, profile)) {
            const health::PVUnit unit = health::PVUnit::unitFromString(units[stackOffset]);
            if (auto formatter = vl_valueFormatterForUnit(*type, unit))
                zero = formatter->stringFromValue(0, *type, *profile.unitController()).value_or("");
        }
    }
    auto axis = std::make_shared<PVNumericAxisZeroOnly>(zero);
    axis->setPreferredStyle(std::move(style));
    axis->setAutomaticallyFitData(false);
    axis->setTopVerticalLabelPadding(0);
    axis->setBottomVerticalLabelPadding(bottomLabelPadding);
    return axis;
}

PVGraphSeriesPtr makeBarSeries(int64_t activityValue, const std::shared_ptr<VLProfile>& profile) {
    const FamilyColors colors = colorsOfFamily(family(activityValue));
    // The delegate is empty because the controller does not exist yet while makeParts runs.
    auto series = std::make_shared<VLActivityBarSeries>(
        profile, std::weak_ptr<VLActivityBarSeriesDelegate>());
    // The controller later picks the ring beside the axis by this tag, and a series without a
    // known tag gets none.
    series->setActivityDisplayTypeIdentifier(ringTagOfFamily(family(activityValue)));
    // A clearing stroke leaves a 3-point gap round each bar.
    healthui::PVStrokeStyle separator =
        healthui::PVStrokeStyle::strokeStyleWithColor(gfx::Color::white().withAlpha(0), 3);
    // Destination-in keeps what is already drawn in proportion to the stroke's alpha. At alpha 0
    // it erases, so the white is never seen and the gap shows what lies behind the bars.
    separator.setBlendMode(healthui::PVStrokeStyle::kBlendModeDestinationIn);
    series->setUnselectedStrokeStyle(separator);
    series->setUnselectedFillStyle(
        std::make_shared<healthui::PVGradientFillStyle>(colors.metTop, colors.metBottom));
    series->setMissedGoalUnselectedFillStyle(
        std::make_shared<healthui::PVGradientFillStyle>(colors.missedTop, colors.missedBottom));
    series->setCornerRadii({1.5, 1.5});
    healthui::PVLegendEntry title{
        VLInteractiveChartActivityController::titleForActivityValue(activityValue, *profile),
        nullptr, std::nullopt, colors.line};
    series->setTitleLegendEntries({title});
    // The detail text starts empty; activeRangeWillDraw replaces this entry once it has counts or
    // a summary to show.
    series->setDetailLegendEntries({{"", nullptr, std::nullopt, gfx::Color::black()}});
    return series;
}

PVGraphSeriesPtr makeGoalLineSeries(int64_t activityValue, const VLProfile& profile) {
    using namespace healthui;
    const gfx::Color c = colorsOfFamily(family(activityValue)).line;
    auto fill = [&] {
        return std::make_shared<PVGradientFillStyle>(c.withAlpha(0.3), c.withAlpha(0));
    };
    PVStrokeStyle stroke = PVStrokeStyle::strokeStyleWithColor(c, 1);
    stroke.setDashStyle(PVStrokeStyle::kDashStyleDotted);
    PVAxisLabelStyle annotation;
    annotation.color = c;
    // Small enough that "Goal 1,250" fits the axis box.
    annotation.font = gfx::Font::systemFont(9, gfx::FontWeight::Semibold);
    // The formatter gets the real display type along, since the axis may call it without one.
    annotation.numberFormatter = std::make_shared<VLActivityGoalLineAnnotationFormatter>(
        VLInteractiveChartActivityController::realDisplayTypeForActivityValue(activityValue,
                                                                              profile));
    auto series = std::make_shared<PVLineSeries>();
    PVLineSeriesPresentationStyle unhighlighted;
    unhighlighted.strokeStyle = stroke;
    unhighlighted.axisAnnotationStyle = annotation;
    PVLineSeriesPresentationStyle highlighted;
    highlighted.strokeStyle = stroke;
    highlighted.fillStyle = fill();
    PVLineSeriesPresentationStyle selected;
    PVStrokeStyle key = PVStrokeStyle::strokeStyleWithColor(PVHealthKeyColor(), 1);
    key.setDashStyle(PVStrokeStyle::kDashStyleDashed);
    selected.strokeStyle = key;
    selected.pointMarker = PVChartSeriesPointMarker::chartPointWithColor(c, 3, 0);
    selected.fillStyle = fill();
    series->setUnhighlightedPresentationStyles({unhighlighted});
    series->setHighlightedPresentationStyles({highlighted});
    series->setSelectedPresentationStyles({selected});
    series->setSelectedPointMarker(PVChartSeriesPointMarker::chartPointWithColor(c, 5, 0));
    series->setFlatLastValue(true);
    series->setAllowsSelection(false);
    return series;
}

// Without a cache the user counts as not using a wheelchair, which decides the suffix of the stand
// title.
bool isWheelchairUser(const VLProfile& profile) {
    const auto& cache = profile.wheelchairUseCharacteristicCache();
    return cache && cache->isWheelchairUser();
}

}  // namespace

// VLActivitySourceDelegate

VLActivitySourceDelegate::VLActivitySourceDelegate(
    std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> provider,
    int64_t activityValue,
    const std::shared_ptr<VLProfile>& profile)
    : provider_(std::move(provider)),
      activityValue_(activityValue),
      profile_(profile),
      calendar_(base::Calendar::kGregorian) {}

// Registration waits until here because shared_from_this needs a shared_ptr that already owns the
// object, which a constructor does not have. Without it the cached points would outlive new
// summaries.
void VLActivitySourceDelegate::didCreate() {
    provider_->addObserver(shared_from_this());
}

std::vector<PVChartPointPtr> VLActivitySourceDelegate::dataForDateRange(const PVDateRange& range,
                                                                        int64_t timeScope) {
    constexpr size_t kKeptRanges = 512;
    // The key is the exact start, end and scope, so a range shifted by one second is read and
    // converted anew.
    const auto key = std::make_tuple(
        range.startDate() ? range.startDate()->timeIntervalSinceReferenceDate() : 0.0,
        range.endDate() ? range.endDate()->timeIntervalSinceReferenceDate() : 0.0, timeScope);
    if (auto it = points_.find(key); it != points_.end())
        return it->second;
    std::vector<PVChartPointPtr> points;
    const auto summaries = provider_->activitySummariesForDateRange(range, timeScope);
    // Nothing loaded yet: the provider tells when it is, and then the range is read again.
    if (!summaries)
        return points;
    // From here on the result is cached even if it is empty. An unloaded range has already
    // returned above, so that its empty list is not mistaken for a final answer on the next call.
    points.reserve(summaries->size());
    for (const auto& summary : *summaries)
        if (auto point = chartPointForSummary(summary, timeScope))
            points.push_back(std::move(point));
    // The 513th range empties the whole cache before it goes in, which bounds the memory without
    // tracking which entry is oldest. Dropped ranges are built again when asked for.
    if (points_.size() >= kKeptRanges)
        points_.clear();
    points_.emplace(key, points);
    return points;
}

// Null means that the summary gives no point: the profile is gone, or the summary lacks a usable
// date or the quantity asked for. dataForDateRange skips such summaries, so there can be fewer
// points than summaries.
PVChartPointPtr VLActivitySourceDelegate::chartPointForSummary(
    const health::PVActivitySummaryPtr& summary,
    int64_t timeScope) const {
    const auto profile = profile_.lock();
    if (!summary || !profile)
        return nullptr;
    const auto components = summary->dateComponentsForCalendar(calendar_);
    if (!components)
        return nullptr;
    // The hour in the summary's own date decides this, not the requested scope.
    const bool hourly = components->hour().has_value();
    const bool goal = activityValue_ >= 3;
    // Goal lines follow days and months only.
    if (goal && hourly)
        return nullptr;
    const auto quantity = quantityForActivityValue(activityValue_, *summary, hourly);
    if (!quantity)
        return nullptr;
    const auto displayType = VLInteractiveChartActivityController::realDisplayTypeForActivityValue(
        activityValue_, *profile);
    // The quantity's own unit is the fallback. The user's preferred unit replaces it only if the
    // quantity can be converted, which matters for stand: it is a count of hours, while its
    // display type deals in periods of time.
    health::PVUnit unit = quantity->_unit();
    if (displayType)
        if (auto preferred = profile->unitController()->unitForDisplayType(*displayType);
            preferred && quantity->isCompatibleWithUnit(*preferred))
            unit = *preferred;
    auto date = calendar_.dateFromComponents(*components);
    if (!date)
        return nullptr;
    if (!goal && timeScope <= kDayScope) {
        // Bars sit in the middle of their period.
        if (auto configuration =
                healthui::PVGraphZoomLevelConfiguration::configurationForZoomLevel(timeScope)) {
            // The half step is measured between two calendar dates rather than taken from a fixed
            // length. If the unit is a day, the point moves 12 hours on a normal day and 11.5 on
            // one of 23 hours. Without a configuration or a next date it stays at the start of the
            // period.
            if (auto next =
                    calendar_.dateByAddingUnit(configuration->majorTickCalendarUnit(), 1, *date))
                *date = date->addingTimeInterval((next->timeIntervalSinceReferenceDate() -
                                                  date->timeIntervalSinceReferenceDate()) /
                                                 2);
        }
    }
    healthui::PVQuantityTypeDataSourceValue value;
    value.quantityType = quantityTypeOfFamily(family(activityValue_));
    value.startDate = *date;
    value.endDate = *date;
    // A bar spans zero to its value, with the zero in the same unit so that both ends convert
    // alike. For a goal both ends are equal, say 500 and 500, which gives the line one height.
    value.minQuantity = goal ? *quantity : health::PVQuantity(quantity->_unit(), 0);
    value.maxQuantity = *quantity;
    auto point =
        std::make_shared<healthui::PVHealthChartPoint>(value, kPointOptions, unit, displayType);
    // The whole summary travels with the point, not just this value: the annotation shows all
    // three rings from one selected bar, and missedGoal can judge the bar without going back to
    // the provider.
    auto data = std::make_shared<VLInteractiveChartActivityData>();
    data->setActivitySummaryData(summary);
    data->setActivityValue(activityValue_);
    point->setUserInfo(data);
    return point;
}

void VLActivitySourceDelegate::activitySummaryDataProviderDidUpdateActivitySummaries(
    VLPortraitActivitySummaryChartDataProvider&) {
    // The cache must be empty before the delegate is told, since it may read the range again at
    // once and would get the old points.
    points_.clear();
    if (auto delegate = updateDelegate_.lock())
        delegate->dateRangeDataUpdated();
}

// VLGoalDetailCollator

void VLGoalDetailCollator::processCoordinateUserInfo(
    const std::shared_ptr<healthui::PVGraphSeriesChartData>& info) {
    // Only bars count. Points with other or no user info are passed over, and so are goal points,
    // whose values are 3 to 5.
    const auto* data = dynamic_cast<const VLInteractiveChartActivityData*>(info.get());
    if (!data || !data->activitySummaryData() || data->activityValue() < 0 ||
        data->activityValue() > 2)
        return;
    const auto [value, goal] = valueAndGoal(*data->activitySummaryData(), data->activityValue());
    if (!value)
        return;
    // Any entry with a value counts towards the total, with or without a goal.
    ++entryCount_;
    const double v = value->doubleValueForUnit(value->_unit());
    const auto g = inOwnUnit(goal, value->_unit());
    // Reaching the goal is enough: 30 of 30 gives 30 / 30 - 1 = 0 and counts, 29 of 30 does not.
    // The test for a goal above zero comes first and keeps the division finite.
    if (g && *g > 0 && v / *g - 1 >= 0)
        ++entriesExceedingGoal_;
}

std::string VLGoalDetailCollator::detailStringWithProfile(const VLProfile&,
                                                          int64_t timeScope) const {
    // Only scopes 1 and 2 have one bar for each day, which is what the text counts; elsewhere, or
    // with no entry, the legend stays empty.
    if (entryCount_ < 1 || (timeScope != 1 && timeScope != 2))
        return {};
    // The counts are written in the user's locale (its digits and grouping).
    const auto& integers = healthui::PVIntegerFormatter();
    return base::localizedFormat(
        base::Locale::current(), tivoran("DAYS_EXCEEDING_GOAL %d %d"),
        integers.stringFromNumber(static_cast<double>(entriesExceedingGoal_)),
        integers.stringFromNumber(static_cast<double>(entryCount_)));
}

std::string VLGoalDetailCollator::activitySummaryDetailStringWithActivitySummary(
    const health::PVActivitySummaryPtr& summary,
    const VLProfile& profile,
    int64_t activityValue) {
    // activeRangeWillDraw passes -1 if it met no bar with activity data, and that ends here with
    // an empty text.
    if (!summary || activityValue < 0 || activityValue > 2)
        return {};
    const auto [value, goal] = valueAndGoal(*summary, activityValue);
    if (!value)
        return {};
    const double v = value->doubleValueForUnit(value->_unit());
    const auto& integers = healthui::PVIntegerFormatter();
    // The goal is expressed in the value's unit because the text names a single unit for both
    // numbers.
    const auto g = inOwnUnit(goal, value->_unit());
    return base::localizedFormat(
        base::Locale::current(), tivoran("ACTIVITY_GOAL_IN_LEGEND %@ %@ %@"),
        integers.stringFromNumber(v), g ? integers.stringFromNumber(*g) : std::string("--"),
        profile.unitController()->localizedDisplayNameForUnit(value->_unit(), v));
}

// VLActivityBarSeries

VLActivityBarSeries::VLActivityBarSeries(const std::shared_ptr<VLProfile>& profile,
                                         std::weak_ptr<VLActivityBarSeriesDelegate> delegate)
    : profile_(profile), delegate_(std::move(delegate)) {}

void VLActivityBarSeries::setActivityBarDelegate(std::weak_ptr<VLActivityBarSeriesDelegate> d) {
    delegate_ = std::move(d);
}

double VLActivityBarSeries::barWidth(const healthui::PVGraphSeriesTransform& transform) const {
    const auto delegate = delegate_.lock();
    // Without a delegate the bars are sized as for scope 2, one for each day.
    const int64_t scope = delegate ? delegate->graphSeriesTimeScope() : 2;
    // The x axis runs in seconds. At 0.0005 pixels per second a day has 86400 * 0.0005 = 43.2
    // pixels, and the base derives the width of one bar from that room.
    return barWidthForVisibleBarCount(1, periodSeconds(scope) * transform.pixelsPerX);
}

bool VLActivityBarSeries::missedGoal(const healthui::PVChartPoint& point) {
    const auto info = point.userInfo();
    const auto* data = dynamic_cast<const VLInteractiveChartActivityData*>(info.get());
    // A bar without activity data or without a goal is not a miss and is drawn in the met
    // gradient.
    return data && data->hasActivityGoal() && !data->activityValueGoalMet();
}

std::vector<healthui::PVBarSeries::BarCoordinate>
VLActivityBarSeries::enumerateCoordinatesWithTransform(
    const std::vector<PVChartPointPtr>& points,
    const healthui::PVGraphSeriesTransform& transform) const {
    std::vector<BarCoordinate> bars;
    bars.reserve(points.size());
    const double width = barWidth(transform);
    for (const PVChartPointPtr& point : points) {
        // A point without a maximum gets no bar, so the result can be shorter than the points and
        // must not be matched to them by index; each bar holds its own point instead.
        const auto high = point->maxYValue();
        if (!high)
            continue;
        const double low = point->minYValue().value_or(0);
        const double centre = transform.x(point->xValueAsGenericType());
        BarCoordinate bar{
            centre - width / 2, centre + width / 2, transform.y(*high), transform.y(low), point, 0};
        // Whichever way the transform runs, top ends up as the smaller coordinate, which the fill
        // and outline code can then rely on.
        if (bar.top > bar.bottom)
            std::swap(bar.top, bar.bottom);
        bars.push_back(bar);
    }
    return bars;
}

void VLActivityBarSeries::drawWithBlockCoordinates(
    cairo_t* cr,
    const std::vector<BarCoordinate>& bars,
    const healthui::PVGraphSeriesTransform& transform,
    const DrawState& state) const {
    std::vector<BarCoordinate> met, missed;
    // Sorting the bars into two lists lets each group be filled in a single call with its own
    // gradient.
    for (const BarCoordinate& bar : bars)
        (missedGoal(*bar.point) ? missed : met).push_back(bar);
    // Missed first, then met, each in its gradient; the base strokes the
    // clearing outline round all of them.
    if (const auto& fill = missedFill_ ? missedFill_ : unselectedFillStyle())
        fillBars(cr, missed, *fill, cornerRadii(), transform);
    if (unselectedFillStyle())
        fillBars(cr, met, *unselectedFillStyle(), cornerRadii(), transform);
    const auto& stroke = unselectedStrokeStyle();
    if (stroke && !bars.empty()) {
        cairo_save(cr);
        stroke->applyToCairo(cr, transform.scale, transform.dark);
        // The stroke is centred on the bar's edge, so half its width eats into each side. With 3
        // points at scale 2 the line is 6 pixels wide and a bar needs at least 12, of which 6
        // remain; narrower bars go without the gap so that they do not vanish.
        for (const BarCoordinate& bar : bars)
            if (bar.right - bar.left >= 2 * stroke->lineWidth() * transform.scale)
                addBarPath(cr, bar, cornerRadii().width * transform.scale);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    (void)state;
}

void VLActivityBarSeries::activeRangeWillDraw(const std::vector<PVChartPointPtr>& points,
                                              const healthui::PVGraphSeriesTransform& transform,
                                              const gfx::Rect& plot) {
    const double now = base::Clock::current().uptime();
    const bool scrolling = seriesDrawingDuringScrolling();
    // While scrolling, the legend is rewritten at most once per kLegendThrottle, since this runs
    // at each draw; at rest it is always brought up to date.
    if (scrolling && now - lastLegendUpdate_ < kLegendThrottle)
        return;
    const auto delegate = delegate_.lock();
    const auto profile = profile_.lock();
    if (!delegate || !profile)
        return;
    VLGoalDetailCollator collator;
    int64_t lastActivityValue = -1;
    const double width = barWidth(transform);
    for (const PVChartPointPtr& point : points) {
        if (!point->maxYValue())
            continue;
        const double centre = transform.x(point->xValueAsGenericType());
        const auto info = point->userInfo();
        // Only bars wholly in the plot count.
        if (centre - width / 2 >= plot.minX() && centre + width / 2 <= plot.maxX())
            collator.processCoordinateUserInfo(info);
        // This also reads bars cut off by the edge of the plot: the day text only has to know
        // which ring the series shows, not how many bars fit.
        if (const auto* data = dynamic_cast<const VLInteractiveChartActivityData*>(info.get()))
            lastActivityValue = data->activityValue();
    }
    const int64_t scope = delegate->graphSeriesTimeScope();
    // At the day scope the text comes from the summary of the visible day, as the hourly bars each
    // hold only a part of it. At the wider scopes it comes from the counts gathered above.
    const std::string text =
        scope >= kDayScope
            ? VLGoalDetailCollator::activitySummaryDetailStringWithActivitySummary(
                  delegate->activitySummaryForCurrentRange(), *profile, lastActivityValue)
            : collator.detailStringWithProfile(*profile, scope);
    setDetailLegendEntries({{text, nullptr, std::nullopt, gfx::Color(0.7, 0.7, 0.7, 1)}});
    ++legendUpdates_;
    // Only updates during scrolling start the interval, so one made at rest does not hold back the
    // first of the next scroll.
    if (scrolling)
        lastLegendUpdate_ = now;
}

// VLActivityGoalLineAnnotationFormatter

std::optional<std::string> VLActivityGoalLineAnnotationFormatter::stringFromNumber(
    double number,
    const healthui::PVDisplayType* displayType,
    const healthui::PVUnitPreferenceController*) const {
    // The caller's type goes first and the stored one fills in. With neither, rounding mode 0 is
    // used.
    if (!displayType)
        displayType = realDisplayType_.get();
    const int64_t rounding = displayType ? displayType->roundingMode() : 0;
    const std::string value = healthui::PVDecimalFormatter(rounding, 0).stringFromNumber(number);
    return base::localizedFormat(base::Locale::current(), tivoran("GOAL_LINE_AXIS_LABEL %@"),
                                 value);
}

// VLInteractiveChartActivityController

PVDisplayTypePtr VLInteractiveChartActivityController::realDisplayTypeForActivityValue(
    int64_t activityValue,
    const VLProfile& profile) {
    const auto& types = *profile.displayTypeController();
    switch (family(activityValue)) {
        case 0:
            return types.displayTypeWithIdentifier(kMove);
        case 1:
            // Exercise is looked up by its object type because the ring tag 85 is not its
            // catalogue number. Callers have to allow for a null result in each of the three
            // cases.
            return types.displayTypeForObjectType(health::PVObjectType::quantityTypeForIdentifier(
                health::PVQuantityTypeIdentifierQuenvarExerciseTime));
        default:
            return types.displayTypeWithIdentifier(kStand);
    }
}

std::string VLInteractiveChartActivityController::titleForActivityValue(int64_t activityValue,
                                                                        const VLProfile& profile) {
    switch (family(activityValue)) {
        case 0:
            return healthui::PVCorlithLocalizedString("MOVE_CHART_TITLE");
        case 1:
            return healthui::PVCorlithLocalizedString("EXERCISE_CHART_TITLE");
        default:
            return healthui::PVCorlithLocalizedString(
                "STAND_CHART_TITLE" +
                health::PVHealthStore::localizationStringSuffixForWheelchairUser(
                    isWheelchairUser(profile)));
    }
}

// Builds everything that must exist before the controller's base can be constructed. All six
// delegates share the one provider made here, and the controller later keeps it for its own day
// lookups.
VLInteractiveChartActivityController::Parts VLInteractiveChartActivityController::makeParts(
    const std::shared_ptr<VLProfile>& profile) {
    Parts parts;
    parts.provider = base::make<VLPortraitActivitySummaryChartDataProvider>(profile);
    // One axis for each stack: the bars and their goal line share it, so both are measured on the
    // same scale. Stand alone gets padding below its label.
    const std::shared_ptr<healthui::PVNumericAxis> axes[] = {
        makeYAxis(0, 0, *profile), makeYAxis(1, 0, *profile), makeYAxis(2, 5, *profile)};
    // The axis reaches as far back as the provider reads.
    const base::Date now = base::Date::now();
    const base::Calendar calendar(base::Calendar::kGregorian);
    // On 10 June at 15:30 this gives 00:00 on 10 June five years earlier. If the calendar finds no
    // such date, the range starts with today.
    const base::Date from = calendar.startOfDayForDate(
        calendar.dateByAddingUnit(base::CalendarUnit::Year, -5, now).value_or(now));
    parts.stacks.resize(3);
    // The order matters: values 0 to 2 come first, so in each stack the bars precede the goal
    // line. Stack 1, for one, receives values 1 and 4.
    for (int64_t value = 0; value < 6; ++value) {
        auto delegate = base::make<VLActivitySourceDelegate>(parts.provider, value, profile);
        auto source = base::make<healthui::PVDateRangeDataSource>(delegate);
        PVGraphSeriesPtr series =
            value < 3 ? makeBarSeries(value, profile) : makeGoalLineSeries(value, *profile);
        series->setYAxis(axes[family(value)]);
        series->setDataSource(source);
        auto formatter = std::make_shared<VLInteractiveChartGenericStatFormatter>();
        formatter->setStatDisplayItems({VLInteractiveChartGenericStatFormatter::kAverage});
        const auto real = realDisplayTypeForActivityValue(value, *profile);
        // A missing catalogue type only leaves the unit name empty; the chart type is still made
        // from the series and its title.
        auto type = VLInteractiveChartDisplayType::make(
            series, titleForActivityValue(value, *profile),
            real ? profile->unitController()->localizedDisplayNameForDisplayType(*real) : "",
            formatter, dataTypeCodeOfFamily(family(value)));
        BASE_ASSERT(type, "activity value %lld has no chart type", static_cast<long long>(value));
        type->setDefaultDataRange(PVDateRange(from, now));
        parts.stacks[static_cast<size_t>(family(value))].push_back(type);
        parts.series.push_back(series);
    }
    return parts;
}

// The parts are made first and handed to the second constructor, because the stacks go to the base
// class while provider and series stay here.
VLInteractiveChartActivityController::VLInteractiveChartActivityController(
    const std::shared_ptr<VLProfile>& profile,
    std::optional<base::Date> initialXValue)
    : VLInteractiveChartActivityController(makeParts(profile), profile, initialXValue) {}

VLInteractiveChartActivityController::VLInteractiveChartActivityController(
    Parts parts,
    const std::shared_ptr<VLProfile>& profile,
    std::optional<base::Date> initialXValue)
    : VLInteractiveChartViewController(std::move(parts.stacks), profile, initialXValue, kOptions),
      provider_(std::move(parts.provider)),
      series_(std::move(parts.series)),
      activityAnnotationDataSource_(std::make_shared<VLActivitySummaryAnnotationViewDataSource>()) {
    activityAnnotationDataSource_->setProfile(profile);
}

void VLInteractiveChartActivityController::didCreate() {
    VLInteractiveChartViewController::didCreate();
    // The bars can only be tied to the controller now that a shared_ptr owns it. They hold it
    // weakly, so the series and the controller do not keep each other alive.
    auto self = base::sharedFrom<VLInteractiveChartActivityController>(this);
    for (const auto& series : series_) {
        // Goal lines fail the cast and are left alone, since they have neither a ring nor a legend
        // to update.
        if (auto bars = std::dynamic_pointer_cast<VLActivityBarSeries>(series)) {
            bars->setActivityBarDelegate(self);
            bars->setYAxisAccessoryViewDelegate(self);
        }
    }
    addChartViewObserver(self);
}

std::shared_ptr<VLSingleRingView> VLInteractiveChartActivityController::ringViewForSeries(
    const healthui::PVGraphSeries& series) const {
    // The map does not keep the rings alive. A view that has been released gives null, just like a
    // series that never had one.
    auto it = yAxisAccessoryViewsByGraphSeries_.find(&series);
    return it == yAxisAccessoryViewsByGraphSeries_.end() ? nullptr : it->second.lock();
}

health::PVActivitySummaryPtr VLInteractiveChartActivityController::dayActivitySummaryForDateRange(
    const PVDateRange& range) {
    if (!range.endDate())
        return nullptr;
    // Scope 2 asks for whole days whatever the graph shows, so the hourly bars of the day scope
    // still get the day's totals.
    const auto summaries = provider_->activitySummariesForDateRange(range, 2);
    if (!summaries)
        return nullptr;
    const base::Calendar calendar(base::Calendar::kGregorian);
    // A day's range ends at the next midnight, which belongs to the following day. Going back a
    // minute turns 11 June 00:00 into 10 June 23:59, and so the search is for 10 June.
    base::DateComponents target = health::PVActivitySummaryDateComponentsFromDate(
        range.endDate()->addingTimeInterval(-60), calendar);
    // The calendar is cleared on both sides, so that the comparison rests on the date fields
    // alone.
    target.setCalendar(std::nullopt);
    for (const auto& summary : *summaries) {
        auto components = summary->dateComponentsForCalendar(calendar);
        if (!components)
            continue;
        components->setCalendar(std::nullopt);
        if (*components == target)
            return summary;
    }
    // Null stands both for summaries not loaded yet and for a day without one; callers show
    // nothing in either case.
    return nullptr;
}

void VLInteractiveChartActivityController::primaryGraphViewControllerDidInitialize(
    const std::shared_ptr<healthui::PVDateGraphViewController>& graph) {
    // The graph reports its zoom only once a chart cache answers, and these
    // series read no cache: take the scope as the graph comes in.
    currentTimeScope_ = graph->dateZoom();
}

PVDisplayTypePtr VLInteractiveChartActivityController::calendarQueryDisplayType() const {
    return profile()->displayTypeController()->displayTypeWithIdentifier(kActivitySummary);
}

health::PVObjectTypePtr VLInteractiveChartActivityController::calendarQuerySampleType() const {
    return health::PVObjectType::activityCacheType();
}

std::optional<gfx::Color>
VLInteractiveChartActivityController::seriesSelectionLineColorForGraphView(
    healthui::PVDateGraphView&) const {
    return gfx::Color::black();
}

std::shared_ptr<VLInteractiveChartAnnotationView>
VLInteractiveChartActivityController::createAnnotationView() {
    auto view = base::make<VLInteractiveChartAnnotationView>();
    view->setShowSeparators(false);
    return view;
}

void VLInteractiveChartActivityController::installAnnotationDataSourceForAnnotationView(
    VLInteractiveChartAnnotationView& annotationView) {
    annotationView.setDataSource(activityAnnotationDataSource_);
}

void VLInteractiveChartActivityController::configureAnnotationViewBeforeDisplay(
    VLInteractiveChartAnnotationView& annotationView,
    const std::vector<std::shared_ptr<ui::View>>& extensions) {
    // The annotation's titles are white, so the view and its extensions need the same dark ground
    // in either appearance.
    annotationView.setBackgroundColor(gfx::Color::black());
    for (const auto& extension : extensions)
        extension->setBackgroundColor(gfx::Color::black());
}

void VLInteractiveChartActivityController::updateSelectionAnnotationDataSourceForContext(
    const healthui::PVGraphViewPointSelectionContext& context,
    const PVDisplayTypePtr&,
    int64_t) {
    // Without activity data the annotation keeps the summary and scope it had.
    if (context.userInfo.empty())
        return;
    // The first entry is enough, because each point carries the complete summary of its period and
    // not just its own ring.
    const auto* data =
        dynamic_cast<const VLInteractiveChartActivityData*>(context.userInfo.front().get());
    if (!data)
        return;
    activityAnnotationDataSource_->setActivitySummary(data->activitySummaryData());
    activityAnnotationDataSource_->setTimeScope(dateZoom());
}

void VLInteractiveChartActivityController::didUpdateFromDateZoom(int64_t,
                                                                 int64_t toZoom,
                                                                 const PVDateRange&) {
    currentTimeScope_ = toZoom;
}

void VLInteractiveChartActivityController::configureDisplayTypes(
    const std::vector<PVDisplayTypePtr>& displayTypes,
    int64_t timeScope,
    int64_t stackOffset) {
    // Types without a series at this scope are left out, so the graph receives no null axes.
    std::vector<PVGraphSeriesPtr> axes;
    for (const auto& type : displayTypes)
        if (auto series = graphSeriesForDisplayType(*type, timeScope, stackOffset))
            axes.push_back(series);
    if (auto* graph = graphView())
        graph->setAxesToShowSimultaneously(std::move(axes), stackOffset);
}

health::PVActivitySummaryPtr
VLInteractiveChartActivityController::activitySummaryForCurrentRange() {
    auto* graph = graphView();
    return graph ? dayActivitySummaryForDateRange(graph->effectiveVisibleRangeActive()) : nullptr;
}

gfx::Size VLInteractiveChartActivityController::accessoryViewSizeForSeries(
    const healthui::PVGraphSeries& series) {
    const auto* bars = dynamic_cast<const VLActivityBarSeries*>(&series);
    // Goal lines share the axis but are not bar series; their empty size leaves the ring to the
    // bars.
    if (!bars)
        return {};
    const int64_t tag = bars->activityDisplayTypeIdentifier();
    if (tag == kMove || tag == kStand || tag == kExerciseRingTag)
        return {VLSingleRingView::kDiameter, VLSingleRingView::kDiameter};
    return {};
}

gfx::EdgeInsets VLInteractiveChartActivityController::accessoryViewEdgeInsetsForSeries(
    const healthui::PVGraphSeries&) {
    return {0, kRingInsetLeft, 0, kRingInsetRight};
}

// Gives the ring beside the axis for one series, at the day scope only. Elsewhere the result is
// null and the stored view is forgotten, so a return to the day scope makes a new ring.
std::shared_ptr<ui::View> VLInteractiveChartActivityController::seriesAccessoryViewForDateRange(
    const healthui::PVGraphSeries& series,
    const PVDateRange& range,
    int64_t timeScope) {
    const auto stored = ringViewForSeries(series);
    std::shared_ptr<VLSingleRingView> view;
    const auto* bars = dynamic_cast<const VLActivityBarSeries*>(&series);
    // Ring types run from 1 to 3 and are one above the activity value: exercise is type 2 and
    // reads value 1. Zero means that the series has no ring.
    uint64_t type = 0;
    if (bars) {
        switch (bars->activityDisplayTypeIdentifier()) {
            case kMove:
                type = 1;
                break;
            case kExerciseRingTag:
                type = 2;
                break;
            case kStand:
                type = 3;
                break;
            default:
                break;
        }
    }
    if (timeScope == kDayScope && type != 0) {
        // A stored ring is reused only if its type still matches, so that redrawing does not
        // replace the view each time.
        view = stored && stored->type() == type ? stored : base::make<VLSingleRingView>(type);
        const auto summary = dayActivitySummaryForDateRange(range);
        const auto [value, goal] =
            summary
                ? valueAndGoal(*summary, static_cast<int64_t>(type) - 1)
                : std::pair<std::optional<health::PVQuantity>, std::optional<health::PVQuantity>>{};
        (void)goal;
        // A ring without progress is given no summary at all, so a missing day, a missing value
        // and a value of zero look the same.
        const bool shows = value && value->doubleValueForUnit(value->_unit()) > 0;
        view->setActivitySummary(shows ? summary : nullptr, true);
    }
    // The map is touched only when the view has changed, and it holds the ring weakly: the caller
    // must keep the returned view for it to be found again.
    if (view != stored)
        yAxisAccessoryViewsByGraphSeries_[&series] = view;
    return view;
}
