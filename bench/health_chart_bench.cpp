// The chart engine's drawing cost beside cairo alone: a line series of 10,000
// points with its gradient fill into a dashboard-sized image (343×150 at scale
// 3), and a year of daily bars, each next to a plain cairo stroke of the same
// path on a surface of the same size.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Charts/Chart Series/VLBarSeries.h"
#include "Charts/Chart Series/VLChartSeriesPointMarker.h"
#include "Charts/Chart Series/VLLineSeries.h"
#include "Charts/VLChartDataSet.h"
#include "Charts/VLChartPointNumeric.h"
#include "Charts/VLChartRenderer.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"

namespace {

constexpr double kDay = 86400;
// In points; at kScale the image is 1029 by 450 pixels.
const gfx::Size kSize(343, 150);
constexpr double kScale = 3;
const gfx::EdgeInsets kInsets(3, 0, 3, 0);

// Serves a fixed list to a data set. The index isn't checked, so callers must stay below the count
// reported here.
class ListSource : public VLChartDataSetDataSource {
  public:
    explicit ListSource(std::vector<std::shared_ptr<VLChartPoint>> points)
        : points_(std::move(points)) {}
    uint64_t numberOfDataPointsForDataSet(const VLChartDataSet&) override { return points_.size(); }
    std::shared_ptr<VLChartPoint> dataSetChartPointForIndex(const VLChartDataSet&,
                                                            uint64_t i) override {
        return points_[i];
    }

  private:
    std::vector<std::shared_ptr<VLChartPoint>> points_;
};

// count points one step apart with a wavy value between 0 and 100.
std::shared_ptr<VLChartDataSet> wavySet(int count, double step) {
    std::vector<std::shared_ptr<VLChartPoint>> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        // A slow wave of about 628 points and a fast one of about 17. The amplitudes add up to 49,
        // so values stay between 1 and 99 and fit the 0 to 100 axis that the benchmarks pass.
        double v = 50 + 40 * std::sin(i * 0.01) + 9 * std::sin(i * 0.37);
        // x is in seconds from Date(0). With a step of 60 the last of 10,000 points lies at 9999 *
        // 60, the right edge used below.
        points.push_back(VLChartPointNumeric::chartPointWithXValue(base::Date(i * step), v));
    }
    // Holds each source until the process ends, so the returned set can be used after this
    // function whether or not it owns its source. It grows by one entry per call, which is why the
    // benchmarks build their sets outside the timed loop.
    static std::vector<std::shared_ptr<ListSource>> keepAlive;
    auto source = std::make_shared<ListSource>(std::move(points));
    keepAlive.push_back(source);
    auto set = base::make<VLChartDataSet>();
    set->setDataSource(source);
    // Has to follow setDataSource, since the points are read from that source.
    set->reloadData();
    return set;
}

std::shared_ptr<VLLineSeries> styledLine() {
    auto line = base::make<VLLineSeries>();
    line->setLineColor(gfx::Color(1, 0.2, 0.3));
    // Fades from half opaque at the top to fully transparent in the same red, so the fill has to
    // be blended with what lies beneath it.
    line->setFillGradient(VLGradientObject::gradientWithTopColor(gfx::Color(1, 0.2, 0.3, 0.5),
                                                                 gfx::Color(1, 0.2, 0.3, 0)));
    // Markers are turned off so that the basic benchmark measures only line and fill; the marker
    // benchmark sets style and radius again.
    line->setPointStyle(VLChartSeriesPointMarker::None);
    line->setPointRadius(0);
    return line;
}

std::shared_ptr<VLBarSeries> styledBars() {
    auto bars = base::make<VLBarSeries>();
    bars->setFillColor(gfx::Color(0.2, 0.6, 1));
    bars->setBarWidth(0.6);
    return bars;
}

// A plain cairo stroke of a path on a surface like the chart's.
void strokeWithCairo(const gfx::Path& path, double lineWidth, cairo_line_cap_t cap) {
    // A new surface for each call, so its allocation is part of the timed stroke, just as the
    // chart benchmarks make a new image in each pass.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kSize.width * kScale),
                                   static_cast<int>(kSize.height * kScale));
    cairo_t* cr = cairo_create(surface);
    // Set before the path is added, so that path coordinates and line width are both given in
    // points: a width of 2 covers 6 pixels.
    cairo_scale(cr, kScale, kScale);
    path.appendTo(cr);
    cairo_set_source_rgba(cr, 1, 0.2, 0.3, 1);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, cap);
    cairo_stroke(cr);
    // Finishes pending drawing before the pixel data is read directly.
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    // Each create call needs its own destroy, or every iteration would leak a surface of about 1.8
    // MB (1029 * 450 * 4 bytes).
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void LineSeries10kWithGradient(benchmark::State& state) {
    // Built once and outside the loop, so making the 10,000 points isn't timed.
    auto set = wavySet(10000, 60);
    auto line = styledLine();
    for (auto _ : state) {
        // Each iteration prepares a fresh copy, so the layout work is timed every time and nothing
        // prepared by one pass is left over for the next.
        auto pass = std::static_pointer_cast<VLLineSeries>(line->copy());
        // The range runs from the first point to the last, so the whole series has to be drawn.
        pass->prepareForRenderingWithSize(kSize, base::Date(0), base::Date(9999 * 60), 0.0, 100.0,
                                          kInsets, set);
        auto image = gfx::ImageContext::render(kSize, kScale, false, [&](gfx::Context& ctx) {
            // The fills go first so that the line is painted over them.
            pass->renderFillInContext(ctx);
            pass->renderSecondaryFillInContext(ctx);
            pass->renderChartInContext(ctx);
        });
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(LineSeries10kWithGradient)->Unit(benchmark::kMillisecond);

// The same with the default hollow markers: a hole cut and a marker drawn at every point.
void LineSeries10kWithGradientAndMarkers(benchmark::State& state) {
    auto set = wavySet(10000, 60);
    auto line = styledLine();
    // Replaces the None and 0 set by styledLine; the rest of the pass matches the benchmark above,
    // so the difference in time is the cost of the markers.
    line->setPointStyle(VLChartSeriesPointMarker::Hollow);
    line->setPointRadius(5);
    for (auto _ : state) {
        auto pass = std::static_pointer_cast<VLLineSeries>(line->copy());
        pass->prepareForRenderingWithSize(kSize, base::Date(0), base::Date(9999 * 60), 0.0, 100.0,
                                          kInsets, set);
        auto image = gfx::ImageContext::render(kSize, kScale, false, [&](gfx::Context& ctx) {
            pass->renderFillInContext(ctx);
            pass->renderSecondaryFillInContext(ctx);
            pass->renderChartInContext(ctx);
        });
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(LineSeries10kWithGradientAndMarkers)->Unit(benchmark::kMillisecond);

void LineSeries10kPlainCairoStroke(benchmark::State& state) {
    auto line = styledLine();
    // The series is prepared once before timing starts. Only surface setup and stroking are
    // measured here, whereas the chart benchmark also pays for preparing its copy in each pass.
    line->prepareForRenderingWithSize(kSize, base::Date(0), base::Date(9999 * 60), 0.0, 100.0,
                                      kInsets, wavySet(10000, 60));
    const gfx::Path path = line->linePath();
    for (auto _ : state)
        strokeWithCairo(path, line->lineWidth(), CAIRO_LINE_CAP_BUTT);
}
BENCHMARK(LineSeries10kPlainCairoStroke)->Unit(benchmark::kMillisecond);

void YearOfDailyBars(benchmark::State& state) {
    // 365 points one day apart, numbered from 0, so the last lies at 364 * kDay, the end of the
    // range below.
    auto set = wavySet(365, kDay);
    auto bars = styledBars();
    for (auto _ : state) {
        // A copy per pass, as for the line, so that computing the bars is part of the measured
        // time.
        auto pass = std::static_pointer_cast<VLBarSeries>(bars->copy());
        pass->prepareForRenderingWithSize(kSize, base::Date(0), base::Date(364 * kDay), 0.0, 100.0,
                                          kInsets, set);
        auto image = gfx::ImageContext::render(kSize, kScale, false, [&](gfx::Context& ctx) {
            pass->renderFillInContext(ctx);
            pass->renderChartInContext(ctx);
        });
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(YearOfDailyBars)->Unit(benchmark::kMillisecond);

void YearOfDailyBarsPlainCairoStroke(benchmark::State& state) {
    auto bars = styledBars();
    bars->prepareForRenderingWithSize(kSize, base::Date(0), base::Date(364 * kDay), 0.0, 100.0,
                                      kInsets, wavySet(365, kDay));
    // The path is stroked with the series' own bar width and round caps, so each bar is one thick
    // line to cairo.
    const gfx::Path path = bars->barPath();
    for (auto _ : state)
        strokeWithCairo(path, bars->barWidth(), CAIRO_LINE_CAP_ROUND);
}
BENCHMARK(YearOfDailyBarsPlainCairoStroke)->Unit(benchmark::kMillisecond);

// The whole renderer round trip for the same line: reload on the main queue,
// snapshot, drawing on the renderer's queue, result back on the main queue.
class LineSource : public VLChartRendererDataSource {
  public:
    LineSource() : line_(styledLine()) {
        // The same wave as in wavySet, stored as plain numbers; the point objects are created when
        // the renderer asks for them, so their creation is part of the round trip.
        for (int i = 0; i < 10000; ++i)
            values_.push_back(50 + 40 * std::sin(i * 0.01) + 9 * std::sin(i * 0.37));
    }
    bool dataForChartRendererIsFinishedLoading(const VLChartRenderer&) override { return true; }
    uint64_t numberOfSeriesInChartRenderer(const VLChartRenderer&) override { return 1; }
    std::shared_ptr<VLChartSeries> chartRendererSeriesAtIndex(const VLChartRenderer&,
                                                              uint64_t) override {
        // The same line object is handed out for every request, so it is shared by all iterations.
        return line_;
    }
    uint64_t chartRendererNumberOfDataPointsForSeriesAtIndex(const VLChartRenderer&,
                                                             uint64_t) override {
        return values_.size();
    }
    // The point index comes before the series index, which is ignored because there is only one
    // series.
    std::shared_ptr<VLChartPoint> chartRendererDataPointAtIndex(const VLChartRenderer&,
                                                                uint64_t point,
                                                                uint64_t) override {
        return VLChartPointNumeric::chartPointWithXValue(base::Date(point * 60.0), values_[point]);
    }
    void adjustChartBoundsWithMin(double, double, double& lo, double& hi, int64_t&) override {
        // Pins the axis to 0 to 100, whatever the data's own bounds, to match the range the direct
        // benchmarks pass.
        lo = 0;
        hi = 100;
    }
    std::shared_ptr<healthui::PVDisplayType> displayType() override { return nullptr; }
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController() override {
        return nullptr;
    }

  private:
    std::shared_ptr<VLLineSeries> line_;
    std::vector<double> values_;
};

void RendererLine10kRoundTrip(benchmark::State& state) {
    auto source = std::make_shared<LineSource>();
    // The main queue is passed in, so the main run loop has to be running for the result to
    // arrive.
    auto renderer = base::make<VLChartRenderer>(base::DispatchQueue::main(), source);
    // These limits match the source's x values, 0 to 9999 * 60, so all points are in view.
    renderer->setMinXValue(base::Date(0));
    renderer->setMaxXValue(base::Date(9999 * 60));
    for (auto _ : state) {
        // Fresh for each iteration and captured by reference; the callback sets it, and the wait
        // below keeps this scope alive meanwhile.
        bool done = false;
        renderer->renderChartWithSize(kSize, kInsets, kScale, true,
                                      [&](auto, auto, auto, bool) { done = true; });
        // Runs the main loop on this thread, which lets both the reload and the callback proceed,
        // until the chart is finished or the timeout of 60 passes. Blocking here instead would
        // hold up the very queue that delivers the result.
        base::RunLoop::main().runUntil([&] { return done; }, 60);
    }
}
BENCHMARK(RendererLine10kRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
