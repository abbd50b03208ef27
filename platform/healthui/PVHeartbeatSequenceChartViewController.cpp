/*
 * Draws heartbeat sequences as lines of rate over time, with a grid, axis labels and optional rate
 * annotations. The controller owns the sequences and derives the axis bounds from them; its view
 * reads both through a reference back to the controller. Adding a sequence to a loaded view
 * rebuilds the labels, then asks for layout and drawing. Labels are subviews placed in layout,
 * while grid, lines and markers are painted in draw, and both use the same mapping from time and
 * rate to the plot.
 */
#include "healthui/PVHeartbeatSequenceChartViewController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "base/Make.h"
#include "gfx/Context.h"
#include "gfx/Font.h"
#include "gfx/Path.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace healthui {

// Splits wherever the section number changes, without gathering equal numbers from further on:
// sections 0, 0, 1, 0 give three runs. No run is ever empty, so callers may use front().
std::vector<std::vector<PVHeartbeatSequencePoint>> PVHeartbeatSequenceChartData::sections() const {
    std::vector<std::vector<PVHeartbeatSequencePoint>> runs;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (i == 0 || entries_[i].section != entries_[i - 1].section)
            runs.emplace_back();
        runs.back().push_back(entries_[i].point);
    }
    return runs;
}

namespace {

// The left and bottom insets are the larger ones because the rate and time labels sit there,
// outside the plot.
constexpr double kLeftInset = 40;
constexpr double kRightInset = 16;
constexpr double kTopInset = 16;
constexpr double kBottomInset = 28;
// Counts the gaps, not the lines: 4 steps make five grid lines and five rate labels.
constexpr int kRateSteps = 4;
constexpr size_t kLatestCount = 2;
constexpr double kOlderAlpha = 0.2;

// Keeps no chart data of its own, just labels. Its helpers take the plot and bounds as arguments,
// so one layout or drawing pass computes them once.
class SequenceChartView : public ui::View {
  public:
    explicit SequenceChartView(const PVHeartbeatSequenceChartViewController& owner)
        : owner_(owner) {}

    std::string className() const override { return "PVHeartbeatSequenceChartView"; }

    // Labels come first because layout places whatever labels exist, and their number and text
    // depend on the current sequences.
    void reload() {
        rebuildLabels();
        setNeedsLayout();
        setNeedsDisplay();
    }

    // Takes the offered width and the controller's minimum height, but never less than 1.
    gfx::Size sizeThatFits(gfx::Size size) const override {
        return {size.width, std::max(owner_.minimumHeight(), 1.0)};
    }

    void layoutSubviews() override {
        ui::View::layoutSubviews();
        const gfx::Rect plot = plotRect();
        const auto b = owner_.bounds();
        for (size_t i = 0; i < rateLabels_.size(); ++i) {
            // Must match the rate formula in draw and rebuildLabels, or labels and grid lines
            // drift apart. From 50 to 90 the rates are 50, 60, 70, 80 and 90.
            const double rate =
                b.minRate + (b.maxRate - b.minRate) * static_cast<double>(i) / kRateSteps;
            rateLabels_[i]->sizeToFit();
            const gfx::Size s = rateLabels_[i]->frame().size;
            // Right-aligned 6 short of the plot's left edge and centred on its grid line.
            rateLabels_[i]->setFrame(
                {{plot.x() - s.width - 6, yFor(rate, plot, b) - s.height / 2}, s});
        }
        for (size_t i = 0; i < timeLabels_.size(); ++i) {
            // Dividing by one less than the count puts the last label at maxTime. With no labels
            // the loop body does not run, so the subtraction cannot wrap.
            const double t = b.maxTime * static_cast<double>(i) / (timeLabels_.size() - 1);
            timeLabels_[i]->sizeToFit();
            const gfx::Size s = timeLabels_[i]->frame().size;
            timeLabels_[i]->setFrame({{xFor(t, plot, b) - s.width / 2, plot.maxY() + 6}, s});
        }
        // Annotation labels carry no link to their run. They are matched by position, so this walk
        // must skip and visit in the same order as the one in rebuildLabels.
        size_t next = 0;
        const auto& sequences = owner_.sequences();
        for (size_t index = 0; index < sequences.size(); ++index) {
            const auto& sequence = sequences[index];
            if (!sequence.annotate || !isLatest(index))
                continue;
            for (const auto& run : sequence.data.sections()) {
                // Covers a layout pass that finds more runs than labels built so far; the surplus
                // runs get none. This leaves just the inner loop, and next stays at the end for
                // later sequences.
                if (next >= annotationLabels_.size())
                    break;
                const auto& label = annotationLabels_[next++];
                label->sizeToFit();
                const gfx::Size s = label->frame().size;
                const auto& first = run.front();
                // Centred over the first point of the run and raised by the marker radius plus 2,
                // so that the text clears the dot.
                label->setFrame(
                    {{xFor(first.timeInterval(), plot, b) - s.width / 2,
                      yFor(first.beatsPerMinute(), plot, b) - s.height - sequence.markerRadius - 2},
                     s});
            }
        }
    }

    void draw(gfx::Context& context, const gfx::Rect&) override {
        const gfx::Rect plot = plotRect();
        // A view smaller than its insets has no plot area to draw in.
        if (plot.width() <= 0 || plot.height() <= 0)
            return;
        const auto b = owner_.bounds();
        context.save();
        context.setStrokeColor(gfx::Color::separator());
        // One device pixel wide: at a scale of 2 the width is 0.5. The max keeps scales below 1
        // from making it thicker.
        context.setLineWidth(1 / std::max(1.0, context.baseScale()));
        for (int i = 0; i <= kRateSteps; ++i) {
            const double rate = b.minRate + (b.maxRate - b.minRate) * i / kRateSteps;
            const double y = yFor(rate, plot, b);
            context.strokeLine({plot.x(), y}, {plot.maxX(), y});
        }
        context.restore();
        const auto& sequences = owner_.sequences();
        for (size_t index = 0; index < sequences.size(); ++index) {
            const auto& sequence = sequences[index];
            // Lines and markers of older sequences fade to 0.2 alpha; later sequences are painted
            // over them.
            const gfx::Color color =
                isLatest(index) ? sequence.color : sequence.color.withAlpha(kOlderAlpha);
            context.save();
            context.setStrokeColor(color);
            context.setFillColor(color);
            gfx::StrokeStyle style;
            style.lineWidth = sequence.lineWidth;
            style.lineCap = gfx::LineCap::Round;
            style.lineJoin = gfx::LineJoin::Round;
            // Any value but 0 means dashed, with dashes and gaps of twice the line width so that
            // the pattern grows with the line.
            if (sequence.dashStyle != 0)
                style.dashes = {sequence.lineWidth * 2, sequence.lineWidth * 2};
            // Each run gets its own path, so no line bridges the gap between two sections.
            for (const auto& run : sequence.data.sections()) {
                gfx::Path path;
                for (size_t i = 0; i < run.size(); ++i) {
                    const gfx::Point p{xFor(run[i].timeInterval(), plot, b),
                                       yFor(run[i].beatsPerMinute(), plot, b)};
                    if (i == 0)
                        path.moveTo(p);
                    else
                        path.lineTo(p);
                }
                // A run of one point has no line to stroke; it shows only if it has a marker.
                if (run.size() > 1)
                    context.strokePath(path, style);
                if (sequence.markerRadius > 0) {
                    const double r = sequence.markerRadius;
                    for (const auto& point : run) {
                        const double x = xFor(point.timeInterval(), plot, b);
                        const double y = yFor(point.beatsPerMinute(), plot, b);
                        context.fillEllipse({{x - r, y - r}, {2 * r, 2 * r}});
                    }
                }
            }
            context.restore();
        }
    }

  private:
    // The sets of the last update draw in full; earlier ones stay faint behind.
    bool isLatest(size_t index) const { return index + kLatestCount >= owner_.sequences().size(); }

    gfx::Rect plotRect() const {
        const gfx::Rect b = bounds();
        return {{b.x() + kLeftInset, b.y() + kTopInset},
                {b.width() - kLeftInset - kRightInset, b.height() - kTopInset - kBottomInset}};
    }

    static double xFor(double t,
                       const gfx::Rect& plot,
                       const PVHeartbeatSequenceChartViewController::Bounds& b) {
        // Time 0 lies on the left edge and maxTime on the right. A zero maxTime puts everything on
        // the left edge instead of dividing by zero.
        return plot.x() + plot.width() * (b.maxTime > 0 ? t / b.maxTime : 0);
    }

    static double yFor(double rate,
                       const gfx::Rect& plot,
                       const PVHeartbeatSequenceChartViewController::Bounds& b) {
        const double span = b.maxRate - b.minRate;
        // Measured up from the bottom, since y grows downward: with bounds 50 to 90, a rate of 60
        // sits a quarter of the height above the lower edge. Without a span the rate goes to the
        // middle.
        return plot.maxY() - plot.height() * (span > 0 ? (rate - b.minRate) / span : 0.5);
    }

    // Adds the label as a subview but leaves its frame to layoutSubviews, so the caller has to
    // request a layout.
    std::shared_ptr<ui::Label> makeLabel(std::string text, gfx::Color color) {
        auto label = base::make<ui::Label>();
        label->setFont(gfx::Font::systemFont(11));
        label->setTextColor(color);
        label->setText(std::move(text));
        addSubview(label);
        return label;
    }

    // Starts over instead of updating, as new data can change the bounds and which sequences count
    // as latest.
    void rebuildLabels() {
        for (auto* list : {&rateLabels_, &timeLabels_, &annotationLabels_}) {
            // Clearing the list alone would not be enough: the view holds the labels as subviews,
            // and the old ones would stay on screen.
            for (const auto& label : *list)
                label->removeFromSuperview();
            list->clear();
        }
        const auto b = owner_.bounds();
        for (int i = 0; i <= kRateSteps; ++i) {
            const double rate = b.minRate + (b.maxRate - b.minRate) * i / kRateSteps;
            rateLabels_.push_back(
                makeLabel(fmt::format("{:.0f}", rate), gfx::Color::secondaryLabel()));
        }
        // Five labels at quarters of the time axis: a maxTime of 40 gives 0s, 10s, 20s, 30s and
        // 40s.
        for (int i = 0; i <= 4; ++i) {
            const double t = b.maxTime * i / 4;
            timeLabels_.push_back(
                makeLabel(fmt::format("{:.0f}s", t), gfx::Color::secondaryLabel()));
        }
        const auto& sequences = owner_.sequences();
        for (size_t index = 0; index < sequences.size(); ++index) {
            const auto& sequence = sequences[index];
            // The same test as in layoutSubviews; a change to one has to be made in the other to
            // keep labels and runs paired.
            if (!sequence.annotate || !isLatest(index))
                continue;
            for (const auto& run : sequence.data.sections())
                annotationLabels_.push_back(
                    makeLabel(fmt::format("{:.0f}", run.front().beatsPerMinute()), sequence.color));
        }
    }

    // Not owned: the controller must outlive any layout, drawing or reload of this view.
    const PVHeartbeatSequenceChartViewController& owner_;
    std::vector<std::shared_ptr<ui::Label>> rateLabels_;
    std::vector<std::shared_ptr<ui::Label>> timeLabels_;
    std::vector<std::shared_ptr<ui::Label>> annotationLabels_;
};

}  // namespace

PVHeartbeatSequenceChartViewController::PVHeartbeatSequenceChartViewController(double minimumHeight,
                                                                               base::Date startDate)
    : minimumHeight_(minimumHeight), startDate_(startDate) {}

void PVHeartbeatSequenceChartViewController::loadView() {
    // Other code here casts view() back to SequenceChartView, so this has to stay the type
    // installed.
    auto view = base::make<SequenceChartView>(*this);
    view->setBackgroundColor(gfx::Color::systemBackground());
    // A starting frame; the width of 320 is provisional, and layout works from the view's actual
    // bounds.
    view->setFrame({{0, 0}, {320, minimumHeight_}});
    setView(view);
}

void PVHeartbeatSequenceChartViewController::addSequenceData(PVHeartbeatSequenceChartData data,
                                                             gfx::Color color,
                                                             double lineWidth,
                                                             double markerRadius,
                                                             int64_t dashStyle,
                                                             bool annotate) {
    // Appended at the end, and that position decides emphasis: a new sequence pushes the
    // third-latest one into the faint group.
    sequences_.push_back({std::move(data), color, lineWidth, markerRadius, dashStyle, annotate});
    // Asking first avoids touching a view that does not exist yet, and makes the cast valid, since
    // loadView sets that type.
    if (isViewLoaded())
        static_cast<SequenceChartView&>(*view()).reload();
}

// Computed afresh from every entry at each call, older faint sequences included, so that they stay
// inside the plot as well.
PVHeartbeatSequenceChartViewController::Bounds PVHeartbeatSequenceChartViewController::bounds()
    const {
    double maxTime = 0;
    double low = 0;
    double high = 0;
    // Marks whether low and high hold a real rate. Without it their initial 0 would always win as
    // the minimum.
    bool any = false;
    for (const auto& sequence : sequences_) {
        for (const auto& entry : sequence.data.entries()) {
            const auto& p = entry.point;
            maxTime = std::max(maxTime, p.timeInterval());
            low = any ? std::min(low, p.beatsPerMinute()) : p.beatsPerMinute();
            high = any ? std::max(high, p.beatsPerMinute()) : p.beatsPerMinute();
            any = true;
        }
    }
    Bounds b;
    // With no points the default Bounds are returned, without rounding.
    if (!any)
        return b;
    // Rounded up to whole tens, and at least 10: a last beat at 47 gives 50, and a single beat at
    // 0 still gets an axis.
    b.maxTime = maxTime > 0 ? std::ceil(maxTime / 10) * 10 : 10;
    // A margin of 5 keeps the extremes off the edges before rounding outward to tens. Rates from
    // 62 to 88 give 50 to 100, and a lone 65 gives 60 to 70.
    b.minRate = std::floor((low - 5) / 10) * 10;
    b.maxRate = std::ceil((high + 5) / 10) * 10;
    if (b.maxRate <= b.minRate)
        b.maxRate = b.minRate + 10;
    return b;
}

}  // namespace healthui
