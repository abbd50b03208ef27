/*
 * Keeps three caches derived from the stored value: point lists, series and secondary value. A new
 * value or a relevant unit change rebuilds the points and drops the secondary value, which is
 * worked out again when next asked for. The series follow style and scope, not data, so they are
 * built on first use and kept. Point list i pairs with series i, and the renderer callbacks check
 * their indexes because the two counts can differ. Of those callbacks, the question whether
 * loading has finished is the one that can start a fetch.
 */
#include "Models/Data/VLPortraitChartDataProvider.h"

#include "Charts/Chart Series/VLBarSeries.h"
#include "Charts/Chart Series/VLCenteredHorizontalLineSeries.h"
#include "Charts/Chart Series/VLDailySleepSeries.h"
#include "Charts/Chart Series/VLGradientObject.h"
#include "Charts/Chart Series/VLLineSeries.h"
#include "Charts/Chart Series/VLMinMaxSeries.h"
#include "Charts/Chart Series/VLStackedDotSeries.h"
#include "Charts/Chart Series/VLStackedHorizontalLineSeries.h"
#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "base/Assert.h"
#include "healthui/PVUIObjectComparison.h"

using gfx::Color;

VLPortraitChartDataProvider::VLPortraitChartDataProvider(const std::shared_ptr<VLProfile>& profile,
                                                         healthui::PVDisplayTypePtr displayType)
    : VLPortraitDataProvider(profile, std::move(displayType)) {}

// Reached only if a subclass does not override it. Where the assertion does not stop the program,
// the empty set of lists leaves the chart with no series.
std::optional<VLChartPointLists> VLPortraitChartDataProvider::generateChartPoints() {
    BASE_ASSERT(!"Must be subclassed.");
    return VLChartPointLists{};
}

void VLPortraitChartDataProvider::regenerateChartPoints() {
    chartPoints_ = generateChartPoints();
    // The range or average is computed from the points just replaced, so keeping it would show old
    // figures beside the new chart.
    secondaryValue_ = nullptr;
}

void VLPortraitChartDataProvider::unitPreferencesDidUpdate() {
    // Points first, since the base method notifies the observers, and they may read the points
    // straight away.
    regenerateChartPoints();
    VLPortraitDataProvider::unitPreferencesDidUpdate();
}

const std::vector<std::shared_ptr<VLChartSeries>>& VLPortraitChartDataProvider::chartSeries() {
    // Built once and not cleared when the points change, so the time scope has to be set before
    // the first call: the style, radius and line width are read for the scope of that moment.
    if (!chartSeries_)
        chartSeries_ = generateChartSeries();
    return *chartSeries_;
}

VLDataProviderValuePtr VLPortraitChartDataProvider::secondaryValue() {
    // A null result is not remembered as an answer, so with type 0 each call runs the generator
    // again. A non-null one stays until the points are regenerated, so the type has to be set
    // before the first read.
    if (!secondaryValue_)
        secondaryValue_ = generateSecondaryValue();
    return secondaryValue_;
}

VLDataProviderValuePtr VLPortraitChartDataProvider::generateSecondaryValue() {
    if (secondaryValueType_ == 1) {
        auto value = std::make_shared<VLPortraitChartDataProviderMinMaxSecondaryValue>();
        value->setMinMaxValueRange(overallMinMaxRange());
        return value;
    }
    if (secondaryValueType_ == 2) {
        // The average may be absent, but it is wrapped all the same, so type 2 gives a value
        // object even before any points exist.
        auto value = std::make_shared<VLGenericDataProviderSecondaryValue>(generateAverageValue());
        if (auto format = averageSecondaryValueFormatString())
            value->setFormatString(*format);
        return value;
    }
    return nullptr;
}

healthui::PVNumberRange VLPortraitChartDataProvider::minMaxRangeForChartPoints(
    const VLChartPointList& points) {
    std::optional<double> lo, hi;
    for (const auto& point : points) {
        // Lists may hold null entries; such a gap has no bounds to add and must not be
        // dereferenced.
        if (!point)
            continue;
        lo = healthui::PVUIObjectMin(lo, point->minYValue());
        hi = healthui::PVUIObjectMax(hi, point->maxYValue());
    }
    return healthui::PVNumberRange::valueRangeWithMinValue(lo, hi);
}

std::optional<healthui::PVNumberRange> VLPortraitChartDataProvider::overallMinMaxRange() const {
    // The first list seeds the union below, which is why an empty set has to leave before front()
    // is called.
    if (!chartPoints_ || chartPoints_->empty())
        return std::nullopt;
    auto range = minMaxRangeForChartPoints(chartPoints_->front());
    for (size_t i = 1; i < chartPoints_->size(); ++i)
        range = range.unionRange(minMaxRangeForChartPoints((*chartPoints_)[i]));
    return range;
}

std::optional<double> VLPortraitChartDataProvider::generateAverageValue() {
    double sum = 0;
    int64_t count = 0;
    if (chartPoints_) {
        // Non-null points count equally, whichever series they belong to. With averages 60 and 80
        // around a null entry, sum is 140 and count is 2, giving 70 rather than 46.7.
        for (const auto& list : *chartPoints_)
            for (const auto& point : list)
                if (point) {
                    sum += point->averageYValue().value_or(0);
                    ++count;
                }
    }
    // Reports no average instead of dividing zero by zero, which would give NaN.
    if (count == 0)
        return std::nullopt;
    return sum / static_cast<double>(count);
}

bool VLPortraitChartDataProvider::dataForChartRendererIsFinishedLoading(const VLChartRenderer&) {
    // Goes through value(), so a renderer asking this sets off the first fetch when nothing is
    // loaded or running.
    return hasLoadedData();
}

uint64_t VLPortraitChartDataProvider::numberOfSeriesInChartRenderer(const VLChartRenderer&) {
    return chartPoints_ ? chartPoints_->size() : 0;
}

std::shared_ptr<VLChartSeries> VLPortraitChartDataProvider::chartRendererSeriesAtIndex(
    const VLChartRenderer&,
    uint64_t seriesIndex) {
    // A point list without a series is not drawn.
    const auto& series = chartSeries();
    return seriesIndex < series.size() ? series[seriesIndex] : nullptr;
}

uint64_t VLPortraitChartDataProvider::chartRendererNumberOfDataPointsForSeriesAtIndex(
    const VLChartRenderer&,
    uint64_t seriesIndex) {
    if (!chartPoints_ || seriesIndex >= chartPoints_->size())
        return 0;
    return (*chartPoints_)[seriesIndex].size();
}

std::shared_ptr<VLChartPoint> VLPortraitChartDataProvider::chartRendererDataPointAtIndex(
    const VLChartRenderer&,
    uint64_t pointIndex,
    uint64_t seriesIndex) {
    if (!chartPoints_ || seriesIndex >= chartPoints_->size())
        return nullptr;
    const auto& list = (*chartPoints_)[seriesIndex];
    // Null stands both for an index out of range and for a stored null entry, so the caller cannot
    // tell them apart.
    return pointIndex < list.size() ? list[pointIndex] : nullptr;
}

void VLPortraitChartDataProvider::adjustChartBoundsWithMin(double min,
                                                           double max,
                                                           double& minOut,
                                                           double& maxOut,
                                                           int64_t& decimalPrecision) {
    minOut = min;
    maxOut = max;
    decimalPrecision = 0;
    const auto& rules = VLPortraitDataProvider::displayType()->chartingRules();
    // Pulls the axis down to zero but leaves a negative minimum alone: 40 to 90 becomes 0 to 90,
    // while -5 to 90 stays as it is.
    if (rules && rules->lowerBoundAtZero() && minOut > 0)
        minOut = 0;
}

healthui::PVDateRange VLPortraitChartDataProvider::chartDateRange() const {
    auto cache = dateCache();
    if (!cache)
        return {};
    const auto& type = *VLPortraitDataProvider::displayType();
    return VLGenerateDateRangeForCharts(*cache, timeScope_, vl_startOfDayTransform(type));
}

healthui::PVHealthQueryFetchOperationPtr VLPortraitChartDataProvider::immediateFetchOperation(
    FetchCompletion completion,
    std::any value) {
    auto operation = makeFetchOperation(
        std::move(completion), [](FetchAnswer) { return std::vector<health::PVQueryPtr>{}; });
    // Completes before it is returned, while the caller has not yet recorded it. That works
    // because fetchWithAttemptsLeft() handles the answer in a later main-queue block. No error is
    // passed, so the value is stored without a retry.
    operation->completedWithResults(std::move(value), std::nullopt);
    return operation;
}

std::vector<std::shared_ptr<VLChartSeries>> VLPortraitChartDataProvider::generateChartSeries() {
    const auto& rules = VLPortraitDataProvider::displayType()->chartingRules();
    // Without charting rules the style is 0, which matches no case and gives no series, so the
    // points are kept but not drawn.
    int64_t style = rules ? rules->chartStyleForTimeScope(timeScope_) : 0;
    std::shared_ptr<VLChartSeries> series;
    switch (style) {
        case 1:
            series = generateLineSeriesWithLine(true);
            break;
        case 2:
            series = generateLineSeriesWithLine(false);
            break;
        case 3:
            series = generateMinMaxSeries();
            break;
        case 4:
            series = generateBarSeries();
            break;
        case 5:
        case 7:
            series = generateCenteredHorizontalLineSeries();
            break;
        case 6:
            series = generateStackedSeries();
            break;
        case 8:
            series = generateDailySleepSeries();
            break;
        default:
            break;
    }
    // The renderer callback indexes into the result, so an unknown style gives an empty list
    // rather than a list holding null.
    if (!series)
        return {};
    return {series};
}

namespace {

double pointRadius(const healthui::PVDisplayType& type, int64_t scope) {
    return type.chartingRules() ? type.chartingRules()->chartPointRadiusForTimeScope(scope) : 3;
}

double pointLineWidth(const healthui::PVDisplayType& type, int64_t scope) {
    return type.chartingRules() ? type.chartingRules()->chartPointLineWidthForTimeScope(scope) : 1;
}

template <class Series>
void setStackedLabels(Series& series, const healthui::PVDisplayType& type) {
    series.setLabelFont(gfx::Font::systemFont(10));
    series.setLabelColor(Color::white());
    // Both the order and the label keys go through the same conversion to double, so a value such
    // as 2 is 2.0 in each and the two still match.
    std::vector<double> order;
    for (auto v : vl_valueOrderForStackedCharts(type))
        order.push_back(static_cast<double>(v));
    series.setEnumeratedValueOrder(std::move(order));
    std::map<double, std::string> labels;
    for (const auto& [v, label] : type.pv_enumeratedValueLabels())
        labels[static_cast<double>(v)] = label;
    series.setValueLabels(std::move(labels));
}

}  // namespace

std::shared_ptr<VLChartSeries> VLPortraitChartDataProvider::generateLineSeriesWithLine(bool line) {
    const auto& type = *VLPortraitDataProvider::displayType();
    auto series = std::make_shared<VLLineSeries>();
    series->setLineWidth(1.0);
    series->setWaveForm(1);
    series->setSecondaryFillGradient(
        VLGradientObject::gradientWithTopColor(Color::fromWhite(0, 1), Color::fromWhite(0, 0)));
    series->setPointRadius(pointRadius(type, timeScope_));
    series->setPointLineWidth(pointLineWidth(type, timeScope_));
    series->setPointStyle(pointMarkerStyle());
    // Style 1 gets the white line and a white fill fading from 0.8 opacity to none; style 2 leaves
    // both unset, so only the shared settings above apply.
    if (line) {
        series->setLineColor(Color::white());
        series->setFillGradient(VLGradientObject::gradientWithTopColor(Color::fromWhite(1, 0.8),
                                                                       Color::fromWhite(1, 0)));
    }
    return series;
}

std::shared_ptr<VLChartSeries> VLPortraitChartDataProvider::generateMinMaxSeries() {
    const auto& type = *VLPortraitDataProvider::displayType();
    auto series = std::make_shared<VLMinMaxSeries>();
    series->setMinPointStyle(pointMarkerStyle());
    series->setMaxPointStyle(pointMarkerStyle());
    series->setPointRadius(pointRadius(type, timeScope_));
    series->setPointLineWidth(pointLineWidth(type, timeScope_));
    series->setFillColor(Color::fromWhite(1, 0.5));
    return series;
}

std::shared_ptr<VLChartSeries> VLPortraitChartDataProvider::generateBarSeries() {
    auto series = std::make_shared<VLBarSeries>();
    series->setBarWidth(5.0);
    series->setLineCapStyle(1);
    series->setFillColor(Color::fromWhite(1, 0.5));
    series->setBottomPadding(8.0);
    return series;
}

std::shared_ptr<VLChartSeries> VLPortraitChartDataProvider::generateCenteredHorizontalLineSeries() {
    auto series = std::make_shared<VLCenteredHorizontalLineSeries>();
    series->setFillColor(Color::fromWhite(1, 0.5));
    series->setAccentColor(Color::white());
    series->setLineWidth(5.0);
    return series;
}

std::shared_ptr<VLChartSeries> VLPortraitChartDataProvider::generateStackedSeries() {
    auto series = std::make_shared<VLStackedHorizontalLineSeries>();
    series->setFillColor(Color::fromWhite(1, 0.5));
    series->setLineWidth(5.0);
    setStackedLabels(*series, *VLPortraitDataProvider::displayType());
    return series;
}

std::shared_ptr<VLChartSeries> VLPortraitChartDataProvider::generateDailySleepSeries() {
    auto series = std::make_shared<VLDailySleepSeries>();
    series->setBarWidth(5.0);
    series->setLineCapStyle(1);
    series->setFillColor(Color::fromWhite(1, 0.5));
    return series;
}

std::shared_ptr<VLChartSeries> VLPortraitChartDataProvider::generateStackedDotSeries() {
    const auto& type = *VLPortraitDataProvider::displayType();
    auto series = std::make_shared<VLStackedDotSeries>();
    // Same order and labels as the stacked lines, so a category is named and ranked alike in both
    // kinds of series.
    setStackedLabels(*series, type);
    series->setPointColor(Color::white());
    series->setPointRadius(pointRadius(type, timeScope_));
    series->setPointLineWidth(pointLineWidth(type, timeScope_));
    series->setPointStyle(pointMarkerStyle());
    return series;
}
