/*
 * Turns experiment data into styled graph series and presents them in chart view controllers. The
 * helper functions build the display types inside the constructors' initialiser lists, before the
 * controller exists, so they work from their arguments alone. Work on the graph view waits for
 * viewDidLoad or a later hook, and steps that need a shared pointer to the controller wait for
 * didCreate. The stacked experiment goes another way: it keeps its own series and hands them to
 * the graph as its delegate. Charts that compare several series give them one axis object and ask
 * the graph to show their axes together.
 */
#include "Charts/Experiments/VLChartExperimentsCharts.h"

#include <cairo.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "InteractiveCharts/VLInteractiveChartAnnotationFormatter.h"
#include "InteractiveCharts/VLInteractiveChartGenericStatFormatter.h"
#include "InteractiveCharts/VLInteractiveChartOptions.h"
#include "ViewControllers/InteractiveCharts/VLInteractiveChartDisplayType.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Font.h"
#include "healthui/PVAxisLabelStyle.h"
#include "healthui/PVAxisStyle.h"
#include "healthui/PVBarSeries.h"
#include "healthui/PVChartSeriesPointMarker.h"
#include "healthui/PVDateGraphView.h"
#include "healthui/PVGradientFillStyle.h"
#include "healthui/PVGraphSeriesTransform.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"
#include "healthui/PVNumericFixedAxisScalingRule.h"
#include "healthui/PVSolidFillStyle.h"
#include "healthui/PVStrokeStyle.h"
#include "healthui/PVUIUtilities.h"

using healthui::PVChartSeriesPointMarker;
using healthui::PVLineSeriesPresentationStyle;
using healthui::PVStrokeStyle;

namespace {

constexpr int64_t kAnnotationDataCode = 3;
constexpr int64_t kHeartRateDataCode = 5;

// Fades from 30 percent opacity to fully transparent within the same colour, so the fill
// disappears without a shift in hue.
std::shared_ptr<const healthui::PVFillStyle> fadingFill(gfx::Color color) {
    return std::make_shared<healthui::PVGradientFillStyle>(color.withAlpha(0.3),
                                                           color.withAlpha(0));
}

// An empty stroke or marker, or a null fill, leaves that part out of the style. Callers add the
// axis annotation style afterwards where they want one.
PVLineSeriesPresentationStyle styleWith(std::optional<PVStrokeStyle> stroke,
                                        std::optional<PVChartSeriesPointMarker> marker,
                                        std::shared_ptr<const healthui::PVFillStyle> fill) {
    PVLineSeriesPresentationStyle style;
    style.strokeStyle = std::move(stroke);
    style.pointMarker = std::move(marker);
    style.fillStyle = std::move(fill);
    style.waveForm = 0;
    return style;
}

healthui::PVAxisLabelStyle annotationStyle(gfx::Color color) {
    return healthui::PVAxisLabelStyle::labelStyleWithColor(color, gfx::Font::systemFont(12), 2, 2);
}

// The dress of the dosage and goal-line series: a stroke in the colour, a
// ringed marker when highlighted, red when selected.
void dressPlainLine(healthui::PVLineSeries& series, gfx::Color color, bool annotate) {
    const gfx::Color key = healthui::PVHealthKeyColor();
    const double width = healthui::PVUIOnePixel() + 1;
    const auto m1 = PVChartSeriesPointMarker::chartPointWithColor(color, 3, 1);
    const auto m2 = PVChartSeriesPointMarker::chartPointWithColor(gfx::Color::red(), 3, 0);
    auto unhighlighted =
        styleWith(PVStrokeStyle::strokeStyleWithColor(color, width), std::nullopt, nullptr);
    // Has to happen before the setter below, because the braces there copy the style and a later
    // change would not reach the series.
    if (annotate)
        unhighlighted.axisAnnotationStyle = annotationStyle(color);
    series.setUnhighlightedPresentationStyles({unhighlighted});
    series.setHighlightedPresentationStyles(
        {styleWith(PVStrokeStyle::strokeStyleWithColor(color, width), m1, fadingFill(color))});
    // The selected line takes the health key colour, while its markers and fill turn red whatever
    // colour the series has.
    series.setSelectedPresentationStyles({styleWith(PVStrokeStyle::strokeStyleWithColor(key, width),
                                                    m2, fadingFill(gfx::Color::red()))});
    series.setSelectedPointMarker(
        PVChartSeriesPointMarker::chartPointWithColor(gfx::Color::red(), 5, 0));
}

// Wraps one display type in the list the controller's constructor takes. A null type gives an
// empty list rather than a list holding a null.
std::vector<healthui::PVDisplayTypePtr> one(healthui::PVDisplayTypePtr type) {
    std::vector<healthui::PVDisplayTypePtr> types;
    if (type)
        types.push_back(std::move(type));
    return types;
}

// Configures the series it is given instead of making one, since the controller keeps the same
// object to recolour it later.
std::vector<healthui::PVDisplayTypePtr> appointmentTypes(
    const std::shared_ptr<healthui::PVHorizontalSingleLineSeries>& series,
    const std::vector<VLChartExperimentsDoctorAppointment>& appointments,
    gfx::Color color) {
    series->setShouldConnectPoints(true);
    series->setBaseColor(color);
    series->setLineWidth(5);
    // Selection doubles the line from 5 to 10, while the mark radius stays the same.
    series->setSelectedLineWidth(10);
    series->setMarkRadius(5);
    series->setDataSource(
        std::make_shared<VLChartExperimentHorizontalSingleLineSource>(appointments));
    return one(VLInteractiveChartDisplayType::make(
        series, "Doctor Appointments", "",
        std::make_shared<VLInteractiveChartAnnotationFormatter>(), kAnnotationDataCode));
}

std::vector<healthui::PVDisplayTypePtr> dosageTypes(
    const std::string& name,
    const std::vector<VLChartExperimentsDosage>& dosages,
    gfx::Color color) {
    // This one unit object serves both the data source and the display type's unit text, which
    // keeps the plotted quantities and their label in step.
    const health::PVUnit milligrams = health::PVUnit::unitFromString("mg");
    auto series = std::make_shared<healthui::PVLineSeries>();
    dressPlainLine(*series, color, false);
    series->setYAxis(VLChartExperimentsYAxis());
    series->setDataSource(
        std::make_shared<VLChartExperimentsSimpleDataSource>(dosages, milligrams));
    return one(VLInteractiveChartDisplayType::make(
        series, name, milligrams.unitString(),
        std::make_shared<VLInteractiveChartGenericStatFormatter>(), kAnnotationDataCode));
}

// Builds a bar series from plain number pairs. The y values are read in the given unit, whose text
// also labels the display type.
std::vector<healthui::PVDisplayTypePtr> scalarBarTypes(
    const std::string& title,
    const health::PVUnit& unit,
    const std::vector<gfx::Point>& data,
    const std::optional<healthui::PVNumberRange>& minimumYAxisRange,
    gfx::Color color) {
    const gfx::Color key = healthui::PVHealthKeyColor();
    const double px = healthui::PVUIOnePixel();
    auto series = std::make_shared<healthui::PVBarSeries>();
    // The pixel size is added before doubling: where one pixel is 0.5 points, the stroke is 2 *
    // 3.5 = 7 points wide.
    auto unselected = PVStrokeStyle::strokeStyleWithColor(color.withAlpha(0.8), 2 * (px + 3));
    unselected.setLineCap(1);
    series->setUnselectedStrokeStyle(unselected);
    series->setUnselectedFillStyle(
        std::make_shared<healthui::PVSolidFillStyle>(color.withAlpha(0.8)));
    series->setSelectedFillStyle(std::make_shared<healthui::PVSolidFillStyle>(key.withAlpha(0.8)));
    series->setYAxis(VLChartExperimentsYAxis());
    // Without a minimum range no rule is set here, and the series keeps the scaling it was created
    // with.
    if (minimumYAxisRange)
        series->setAxisScalingRule(
            healthui::PVNumericFixedAxisScalingRule::ruleWithDefaultAxisBounds(*minimumYAxisRange,
                                                                               std::nullopt));
    series->setDataSource(std::make_shared<PVScalarDataSource>(data, unit));
    return one(VLInteractiveChartDisplayType::make(
        series, title, unit.unitString(),
        std::make_shared<VLInteractiveChartGenericStatFormatter>(), kAnnotationDataCode));
}

// Makes two line series over the same kind of data, the irregular beats first and the normal ones
// second. They differ in colour, width, marker size and dash, and share the axis and the vertical
// bounds.
std::vector<healthui::PVDisplayTypePtr> tachogramTypes(const std::vector<gfx::Point>& irregular,
                                                       const std::vector<gfx::Point>& normal) {
    const gfx::Color key = healthui::PVHealthKeyColor();
    const double px = healthui::PVUIOnePixel();
    const health::PVUnit rate = health::PVUnit::unitFromString("count/min");
    // The peak is taken over both lists, so equal rates lie at equal heights in either series:
    // with peaks of 140 and 90, both get the default bounds 0 to 140.
    const double maximumY = VLChartExperimentsTachogram::extentOfData({irregular, normal}).height;
    auto axis = VLChartExperimentsYAxis();
    std::vector<healthui::PVDisplayTypePtr> types;
    for (bool isIrregular : {true, false}) {
        const gfx::Color c = isIrregular ? key : gfx::Color(0.9, 0.9, 0.9, 1);
        // Irregular beats get the heavier line: with a pixel of 0.5 points the widths are 5.5 and
        // 3.5.
        const double width = px + (isIrregular ? 5 : 3);
        const double radius = isIrregular ? 6 : 3;
        const auto m1 = PVChartSeriesPointMarker::chartPointWithColor(c, radius, 1);
        const auto m2 = PVChartSeriesPointMarker::chartPointWithColor(key, radius, 0);
        auto stroke = PVStrokeStyle::strokeStyleWithColor(c, width);
        if (!isIrregular)
            stroke.setDashStyle(PVStrokeStyle::kDashStyleDashed);
        auto series = std::make_shared<healthui::PVLineSeries>();
        // Only the irregular series shows markers while unhighlighted; the normal one is a bare
        // dashed line.
        series->setUnhighlightedPresentationStyles(
            {styleWith(stroke, isIrregular ? std::optional(m1) : std::nullopt, nullptr)});
        series->setHighlightedPresentationStyles({styleWith(stroke, m2, fadingFill(c))});
        series->setSelectedPresentationStyles(
            {styleWith(PVStrokeStyle::strokeStyleWithColor(key, width), m2, fadingFill(key))});
        series->setSelectedPointMarker(m2);
        series->setAxisScalingRule(
            healthui::PVNumericFixedAxisScalingRule::ruleWithDefaultAxisBounds({0.0, maximumY},
                                                                               std::nullopt));
        series->setYAxis(axis);
        series->setDataSource(
            std::make_shared<PVScalarDataSource>(isIrregular ? irregular : normal, rate));
        // A display type that could not be made is dropped, so the result can hold fewer than two
        // entries and no nulls.
        if (auto type = VLInteractiveChartDisplayType::make(
                series, "Abnormal Pulse Rhythm", rate.unitString(),
                std::make_shared<VLInteractiveChartGenericStatFormatter>(), kHeartRateDataCode))
            types.push_back(std::move(type));
    }
    return types;
}

// Uses the same dress as the dosage line but with axis annotations switched on. The axis comes
// from the caller so that several goal lines can share it.
healthui::PVDisplayTypePtr goalLineDisplayType(
    const std::string& name,
    gfx::Color color,
    std::string_view data,
    const std::shared_ptr<healthui::PVNumericAxis>& axis) {
    auto series = std::make_shared<healthui::PVLineSeries>();
    dressPlainLine(*series, color, true);
    series->setFlatLastValue(true);
    series->setYAxis(axis);
    series->setDataSource(std::make_shared<VLChartExperimentsLineSource>(data));
    return VLInteractiveChartDisplayType::make(
        series, name, "", std::make_shared<VLInteractiveChartGenericStatFormatter>(),
        kAnnotationDataCode);
}

// Both lines get the same axis object, and each is added on its own, so one missing display type
// does not cost the other.
std::vector<healthui::PVDisplayTypePtr> goalLineTypes() {
    auto axis = VLChartExperimentsYAxis();
    std::vector<healthui::PVDisplayTypePtr> types;
    if (auto first = goalLineDisplayType("First", gfx::Color::blue(),
                                         "15|38.5,4|35.6,3|32.8,2|51.7,1|48.6,0:5|44.1", axis))
        types.push_back(std::move(first));
    if (auto second = goalLineDisplayType(
            "Second", gfx::Color::red(), "24|10.5,4:4|12.3,3:8|8.5,2:13|7.1,1:2|7.2,0:8|7.3", axis))
        types.push_back(std::move(second));
    return types;
}

// The graph's horizontal axis takes dates, so plain numbers are passed through as raw date values:
// 0 to 40 becomes base::Date(0) to base::Date(40). An end without a value stays open.
healthui::PVDateRange asDates(const healthui::PVNumberRange& range) {
    auto date = [](const std::optional<double>& v) -> std::optional<base::Date> {
        if (!v)
            return std::nullopt;
        return base::Date(*v);
    };
    return {date(range.minValue()), date(range.maxValue())};
}

// Makes one series of the stacked experiment. The reference offset places its extra lines and the
// hour offset goes to the data source, so each series can be told from the others. When selected,
// the line takes the key colour but markers and fill keep the series colour.
std::shared_ptr<VLTestingLineSeries> testSeries(
    double referenceOffset,
    gfx::Color color,
    double hourOffset,
    const std::shared_ptr<healthui::PVNumericAxis>& axis) {
    const gfx::Color key = healthui::PVHealthKeyColor();
    const double width = healthui::PVUIOnePixel() + 2;
    const auto m1 = PVChartSeriesPointMarker::chartPointWithColor(color, 3, 1);
    const auto m2 = PVChartSeriesPointMarker::chartPointWithColor(color, 3, 0);
    auto series = std::make_shared<VLTestingLineSeries>();
    // The stroke of this style also colours the reference lines, which
    // VLTestingLineSeries::drawPoints takes from the first unhighlighted style.
    auto unhighlighted =
        styleWith(PVStrokeStyle::strokeStyleWithColor(color, width), std::nullopt, nullptr);
    unhighlighted.axisAnnotationStyle = annotationStyle(color);
    series->setUnhighlightedPresentationStyles({unhighlighted});
    series->setHighlightedPresentationStyles(
        {styleWith(PVStrokeStyle::strokeStyleWithColor(color, width), m1, fadingFill(color))});
    series->setSelectedPresentationStyles(
        {styleWith(PVStrokeStyle::strokeStyleWithColor(key, width), m2, fadingFill(color))});
    series->setSelectedPointMarker(PVChartSeriesPointMarker::chartPointWithColor(color, 5, 0));
    series->setReferenceLineOffset(referenceOffset);
    series->setYAxis(axis);
    series->setDataSource(std::make_shared<VLChartExperimentsSimpleDataSource>(hourOffset));
    return series;
}

}  // namespace

// Each call makes a new axis, so series that are meant to share one have to be given the same
// returned pointer rather than call this again.
std::shared_ptr<healthui::PVNumericAxis> VLChartExperimentsYAxis() {
    const gfx::Color grey = gfx::Color::gray();
    healthui::PVAxisStyle style;
    style.labelStyle =
        healthui::PVAxisLabelStyle::labelStyleWithColor(grey, gfx::Font::systemFont(12), 2, 2);
    style.tickPositions = 1;
    style.axisLineStyle = PVStrokeStyle::strokeStyleWithColor(grey, 2);
    style.fillStyle = std::make_shared<healthui::PVSolidFillStyle>(gfx::Color::white());
    style.fillInnerPadding = 4;
    style.fillOuterPadding = 4;
    style.location = 1;
    style.showGridLines = true;
    style.gridLineStyle =
        PVStrokeStyle::strokeStyleWithColor(grey.withAlpha(0.5), healthui::PVUIOnePixel());
    style.borderStyleForFill =
        PVStrokeStyle::strokeStyleWithColor(grey, healthui::PVUIOnePixel() / 2);
    auto axis = std::make_shared<healthui::PVNumericAxis>();
    axis->setPreferredStyle(std::move(style));
    axis->setAutomaticallyFitData(false);
    return axis;
}

// Draws the ordinary series first and then a horizontal and a vertical reference line over it,
// each with a short barb at both ends. The offset differs between series, which makes their
// placement visible.
void VLTestingLineSeries::drawPoints(cairo_t* cr,
                                     const std::vector<healthui::PVChartPointPtr>& points,
                                     const healthui::PVGraphSeriesTransform& transform,
                                     const DrawState& state) const {
    PVLineSeries::drawPoints(cr, points, transform, state);
    const auto& styles = unhighlightedPresentationStyles();
    // Without a first style or its stroke there is no colour to draw with, so the reference lines
    // are left out and the points stay.
    if (styles.empty() || !styles.front().strokeStyle)
        return;
    // The tile is the chart here; offsets are in points, the context in pixels.
    const double s = transform.scale;
    const double x = 0;
    const double y = transform.plotTop;
    // The plot width is in axis units and has to be multiplied into pixels, while the height is
    // used as it is. A width of zero or less gives 0, which keeps the line from running backwards.
    const double w = transform.plotWidth > 0 ? transform.plotWidth * transform.pixelsPerX : 0;
    const double h = transform.plotHeight;
    // An offset of 15 at scale 2 becomes 30 pixels, and the barbs below measure 10.
    const double o = referenceLineOffset_ * s;
    const double tick = 5 * s;
    // Resolving against the transform's dark flag gives concrete components, which cairo needs.
    const gfx::Color c = styles.front().strokeStyle->strokeColor().resolved(transform.dark);
    // Saving here and restoring at the end keeps the colour and line width from leaking into
    // whatever is drawn next in this context.
    cairo_save(cr);
    cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(), c.alpha());
    cairo_set_line_width(cr, 1);
    // The horizontal line: with scale 2, offset 15 and a plot top of 0, it starts at (10, 20),
    // goes to (0, 30), crosses to (w, 30) and ends at (w - 10, 40). The left barb therefore lies
    // above the line and the right one below.
    cairo_move_to(cr, x + tick, y + o - tick);
    cairo_line_to(cr, x, y + o);
    cairo_line_to(cr, x + w, y + o);
    cairo_line_to(cr, x + w - tick, y + o + tick);
    // Moving without drawing begins a second subpath, so the one stroke call below paints both
    // lines. Here the top barb lies to the left of the vertical line and the bottom barb to the
    // right.
    cairo_move_to(cr, x + o - tick, y + tick);
    cairo_line_to(cr, x + o, y);
    cairo_line_to(cr, x + o, y + h);
    cairo_line_to(cr, x + o + tick, y + h - tick);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Delegates so that the series exists before the base class is built; the other constructor can
// then give the same object to the display type and to the member.
VLChartExperimentsDoctorAppointments::VLChartExperimentsDoctorAppointments(
    const std::vector<VLChartExperimentsDoctorAppointment>& appointments,
    std::shared_ptr<VLProfile> profile,
    gfx::Color color)
    : VLChartExperimentsDoctorAppointments(
          std::make_shared<healthui::PVHorizontalSingleLineSeries>(),
          appointments,
          std::move(profile),
          color) {}

// The base is initialised before the member, so the series is first shared with the display type
// and moved into the member afterwards.
VLChartExperimentsDoctorAppointments::VLChartExperimentsDoctorAppointments(
    std::shared_ptr<healthui::PVHorizontalSingleLineSeries> series,
    const std::vector<VLChartExperimentsDoctorAppointment>& appointments,
    std::shared_ptr<VLProfile> profile,
    gfx::Color color)
    : VLInteractiveChartViewController(appointmentTypes(series, appointments, color),
                                       std::move(profile),
                                       std::nullopt,
                                       VLInteractiveChartOptionNone),
      appointmentSeries_(std::move(series)) {}

// Parses one appointment from each text, in the order given, and passes the list to the ordinary
// constructor.
std::shared_ptr<VLChartExperimentsDoctorAppointments>
VLChartExperimentsDoctorAppointments::makeWithTexts(const std::vector<std::string>& texts,
                                                    std::shared_ptr<VLProfile> profile,
                                                    gfx::Color color) {
    std::vector<VLChartExperimentsDoctorAppointment> appointments;
    for (const auto& text : texts)
        appointments.push_back(VLChartExperimentsAppointmentFromText(text));
    return base::make<VLChartExperimentsDoctorAppointments>(appointments, std::move(profile),
                                                            color);
}

// Changes the series that the constructor configured, so no new display type is built; line widths
// and mark radius are left alone.
void VLChartExperimentsDoctorAppointments::setColor(gfx::Color color) {
    appointmentSeries_->setBaseColor(color);
}

// The series takes its colour from the parameter while the base is being built; the member is set
// after that and does not feed the drawing here.
VLChartExperimentsMedicationDosage::VLChartExperimentsMedicationDosage(
    const std::string& medicationName,
    const std::vector<VLChartExperimentsDosage>& dosages,
    std::shared_ptr<VLProfile> profile,
    gfx::Color color)
    : VLInteractiveChartViewController(dosageTypes(medicationName, dosages, color),
                                       std::move(profile),
                                       std::nullopt,
                                       VLInteractiveChartOptionNone),
      color_(color) {}

// Each text yields one dosage in the given order, and an empty list of texts still makes a chart,
// with no dosages.
std::shared_ptr<VLChartExperimentsMedicationDosage>
VLChartExperimentsMedicationDosage::makeWithTexts(const std::string& medicationName,
                                                  const std::vector<std::string>& texts,
                                                  std::shared_ptr<VLProfile> profile,
                                                  gfx::Color color) {
    std::vector<VLChartExperimentsDosage> dosages;
    for (const auto& text : texts)
        dosages.push_back(VLChartExperimentsDosageFromText(text));
    return base::make<VLChartExperimentsMedicationDosage>(medicationName, dosages,
                                                          std::move(profile), color);
}

// The two x ranges are just stored here, as they are applied to the graph view in viewDidLoad. The
// minimum y range takes a different path and goes straight into the series' scaling rule.
VLChartExperimentsScalarBarChart::VLChartExperimentsScalarBarChart(
    const std::string& title,
    const health::PVUnit& unitForYAxis,
    const std::vector<gfx::Point>& data,
    healthui::PVNumberRange axisRange,
    healthui::PVNumberRange visibleRange,
    std::optional<healthui::PVNumberRange> minimumYAxisRange,
    gfx::Color color,
    std::shared_ptr<VLProfile> profile)
    : VLInteractiveChartViewController(
          scalarBarTypes(title, unitForYAxis, data, minimumYAxisRange, color),
          std::move(profile),
          std::nullopt,
          VLInteractiveChartOptionNoDateAxis),
      axisRange_(std::move(axisRange)),
      visibleRange_(std::move(visibleRange)) {}

// The base class loads first, then the stored number ranges are applied as dates. Without a graph
// view they are simply not applied.
void VLChartExperimentsScalarBarChart::viewDidLoad() {
    VLInteractiveChartViewController::viewDidLoad();
    if (auto* graph = graphView())
        graph->setEffectiveAxisRange(asDates(axisRange_), asDates(visibleRange_),
                                     asDates(visibleRange_));
}

// extentOfData is static, so it can be called while the object is still being built. The x axis
// starts at 0 and reaches the largest x of both lists, whichever list holds it.
VLChartExperimentsTachogram::VLChartExperimentsTachogram(
    const std::vector<gfx::Point>& irregularBeatData,
    const std::vector<gfx::Point>& normalData,
    healthui::PVNumberRange visibleRange,
    std::shared_ptr<VLProfile> profile)
    : VLInteractiveChartViewController(tachogramTypes(irregularBeatData, normalData),
                                       std::move(profile),
                                       std::nullopt,
                                       VLInteractiveChartOptionNoDateAxis),
      axisRange_(0.0, extentOfData({irregularBeatData, normalData}).width),
      visibleRange_(std::move(visibleRange)) {}

// Finds the largest x and the largest y separately, so they may come from different points: (1,
// 60) and (4, 90) in one list and (3, 120) in another give 4 by 120.
gfx::Size VLChartExperimentsTachogram::extentOfData(
    const std::vector<std::vector<gfx::Point>>& data) {
    // This limit is the smallest positive normal double, not the most negative one, so empty or
    // wholly negative data gives an extent just above zero.
    gfx::Size extent{std::numeric_limits<double>::min(), std::numeric_limits<double>::min()};
    for (const auto& points : data) {
        for (const auto& point : points) {
            extent.width = std::max(extent.width, point.x);
            extent.height = std::max(extent.height, point.y);
        }
    }
    return extent;
}

void VLChartExperimentsTachogram::viewDidLoad() {
    VLInteractiveChartViewController::viewDidLoad();
    auto* graph = graphView();
    if (!graph)
        return;
    graph->setEffectiveAxisRange(asDates(axisRange_), asDates(visibleRange_),
                                 asDates(visibleRange_));
    // Collects the series from the graph's own stacks rather than from the constructor's data, so
    // the list matches what the graph holds at this point.
    std::vector<healthui::PVGraphSeriesPtr> all;
    for (int64_t stack = 0; stack < graph->stackCount(); ++stack)
        for (auto& series : graph->seriesForStack(stack))
            all.push_back(series);
    graph->setAxesToShowSimultaneously(std::move(all), 0);
}

VLChartExperimentsGoalLineController::VLChartExperimentsGoalLineController(
    std::shared_ptr<VLProfile> profile)
    : VLInteractiveChartViewController(goalLineTypes(),
                                       std::move(profile),
                                       std::nullopt,
                                       VLInteractiveChartOptionNone) {}

// Registration waits until here because a shared pointer to this object cannot be taken inside its
// constructor.
void VLChartExperimentsGoalLineController::didCreate() {
    VLInteractiveChartViewController::didCreate();
    addChartViewObserver(base::sharedFrom<VLInteractiveChartViewObserver>(this));
}

// Looks up the graph series behind each display type for this scope and stack, and asks the graph
// to show their axes together. Types without a series there are skipped, so the list can be
// shorter than the input or empty.
void VLChartExperimentsGoalLineController::configureDisplayTypes(
    const std::vector<healthui::PVDisplayTypePtr>& displayTypes,
    int64_t timeScope,
    int64_t stackOffset) {
    std::vector<healthui::PVGraphSeriesPtr> axes;
    for (const auto& type : displayTypes)
        if (auto series = graphSeriesForDisplayType(*type, timeScope, stackOffset))
            axes.push_back(std::move(series));
    if (auto* graph = graphView())
        graph->setAxesToShowSimultaneously(std::move(axes), stackOffset);
}

VLStackedSeriesExperiment::VLStackedSeriesExperiment(std::shared_ptr<VLProfile> profile)
    : PVDateGraphViewController(2, 2, 0), profile_(std::move(profile)) {}

// The order matters: the stacks are filled before the delegate is set and the series reloaded, so
// graphViewGraphSeriesForZoom has something to return when the graph asks. The axes are aligned
// last.
void VLStackedSeriesExperiment::didCreate() {
    PVDateGraphViewController::didCreate();
    setMinimumSize({1, 400});
    auto axis = VLChartExperimentsYAxis();
    // The outer list is the stack and the inner one its series, so three stacks hold two, one and
    // two. Reference offsets rise by 10 and hour offsets by 4, which keeps the five apart although
    // they share one axis.
    series_ = {
        {testSeries(15, gfx::Color::red(), 0, axis), testSeries(25, gfx::Color::blue(), 4, axis)},
        {testSeries(35, gfx::Color::green(), 8, axis)},
        {testSeries(45, gfx::Color::purple(), 12, axis),
         testSeries(55, gfx::Color::black(), 16, axis)},
    };
    graphView()->setDelegate(base::sharedFrom<healthui::PVGraphViewDelegate>(this));
    graphView()->reloadSeries();
    _alignYAxes();
}

// Flattens the three stacks into one list of five series, so that axes are lined up across stacks
// and not just within one.
void VLStackedSeriesExperiment::_alignYAxes() {
    std::vector<healthui::PVGraphSeriesPtr> all;
    for (const auto& stack : series_)
        all.insert(all.end(), stack.begin(), stack.end());
    graphView()->setAxesToShowSimultaneously(std::move(all), 0);
}

gfx::Color VLStackedSeriesExperiment::seriesSelectionLineColorForGraphView(
    healthui::PVDateGraphView&) const {
    return healthui::PVHealthKeyColor();
}

// The zoom level is ignored, so a stack shows the same series at each level.
std::vector<healthui::PVGraphSeriesPtr> VLStackedSeriesExperiment::graphViewGraphSeriesForZoom(
    healthui::PVDateGraphView&,
    int64_t,
    int64_t stackOffset) {
    // The sign is checked before the cast, since a negative offset would turn into a huge index.
    // With three stacks, offsets 0 to 2 are answered and others get an empty list.
    if (stackOffset < 0 || stackOffset >= static_cast<int64_t>(series_.size()))
        return {};
    return series_[static_cast<size_t>(stackOffset)];
}

// Opens the graph at the end of its data: the visible range stops where the axis range stops and
// reaches back by the zoom level's canonical size. With a size of 3600 seconds and an axis ending
// at 12:00, it shows 11:00 to 12:00.
void VLStackedSeriesExperiment::viewDidLoad() {
    PVDateGraphViewController::viewDidLoad();
    const auto& graph = graphView();
    const auto configuration =
        healthui::PVGraphZoomLevelConfiguration::configurationForZoomLevel(2);
    const auto& axisRange = graph->effectiveAxisRange();
    // Without a configuration there is no length, and without an upper end no place to anchor it,
    // so the visible range stays as it is.
    if (!configuration || !axisRange.maxValue())
        return;
    const base::Date end = *axisRange.maxValue();
    graph->setEffectiveVisibleRangeActive(
        {end.addingTimeInterval(-configuration->canonicalSize()), end}, false);
}
