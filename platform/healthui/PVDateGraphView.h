#pragma once
// The date graph: stacks of series over a date axis that scrolls through the
// axis range, one period per plot width. Each stack has a top legend, a plot
// and a y-axis box at its trailing edge; a 25-point date band runs along the
// bottom. Series' blocks are asked for around the visible range and drawn as
// they arrive, into cached tiles per stack that are redrawn only when their
// blocks, the stack's y range or the selection change; a frame composites the
// visible tiles. Holding selects a point, two fingers a range. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Calendar.h"
#include "base/Value.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVGraphSeries.h"
#include "healthui/PVGraphViewDelegate.h"
#include "healthui/PVGraphViewPointSelectionContext.h"
#include "healthui/PVValueRange.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/View.h"

typedef struct _cairo cairo_t;

namespace ui {
class DisplayLink;
class GestureRecognizer;
class LongPressGestureRecognizer;
}  // namespace ui

namespace healthui {

class PVDateGraphView : public ui::View,
                        public ui::ScrollViewDelegate,
                        public PVChartCacheObserver {
  public:
    static constexpr double kDateBandHeight = 25;
    static constexpr double kYAxisBoxWidth = 44;
    static constexpr double kLegendHeight = 22;
    static constexpr double kSettleDuration = 0.25;
    static constexpr double kAutoScaleDuration = 0.25;
    static constexpr double kSelectionPressDuration = 0.2;

    // `previousXAxisSpace`: the plot width of the graph this one replaces; the
    // first layout keeps it so the swap does not jump.
    PVDateGraphView(int64_t dateZoom,
                    int64_t previousDateZoom,
                    std::optional<double> previousXAxisSpace);
    ~PVDateGraphView() override;
    void didCreate() override;
    std::string className() const override { return "PVDateGraphView"; }

    void setDelegate(std::weak_ptr<PVGraphViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    int64_t xAxisDateZoom() const { return dateZoom_; }
    const base::Calendar& calendar() const { return calendar_; }
    void setCalendar(base::Calendar calendar) { calendar_ = std::move(calendar); }

    // Series: asked of the delegate now and after setNeedsReloadSeries.
    void reloadSeries();
    void setNeedsReloadSeries();
    void removeSeries();
    int64_t stackCount() const { return static_cast<int64_t>(stacks_.size()); }
    std::vector<PVGraphSeriesPtr> seriesForStack(int64_t stack) const;
    void setAxesToShowSimultaneously(std::vector<PVGraphSeriesPtr> series, int64_t stackOffset);
    // The series whose axes a stack fits together; none outside the stacks.
    std::vector<PVGraphSeriesPtr> axesToShowSimultaneously(int64_t stackOffset) const;

    // Ranges.
    void setEffectiveAxisRange(const PVDateRange& axisRange,
                               const PVDateRange& cadenceRange,
                               const PVDateRange& activeRange);
    const PVDateRange& effectiveAxisRange() const { return axisRange_; }
    const PVDateRange& effectiveVisibleRangeCadence() const { return cadenceRange_; }
    const PVDateRange& effectiveVisibleRangeActive() const { return activeRange_; }
    void setEffectiveVisibleRangeActive(const PVDateRange& range, bool animated);
    void setContentWidthFromTimeScope(bool fromTimeScope);
    bool isScrollViewDecelerating() const;
    // The user moves the content: dragging, decelerating or settling after
    // either, or a scroll-performance test runs.
    bool isScrolling() const;
    bool isSettling() const { return settle_.has_value(); }
    // The plot's width: what one period spans.
    double xAxisSpace() const;

    // Data.
    void forceYAxisAutoScaleAnimated(bool animated);
    void invalidateDataSourceCaches();
    // The current y range of a stack (mid-animation while one runs).
    PVNumberRange yAxisRangeForStack(int64_t stack) const;
    // Each stack's points of the active range, stack by stack, in x order.
    void enumerateVisibleCoordinatesWithBlock(
        const std::function<void(int64_t stack, const PVGraphSeriesPtr&, const PVChartPointPtr&)>&
            block) const;

    // Numbers instead of dates along the x axis: the whole axis range shows
    // at once, nothing scrolls or settles, and the band labels nice steps.
    void setScalarXAxis(bool scalar);
    bool isScalarXAxis() const { return scalarXAxis_; }

    // Look.
    void setTopMarginColor(gfx::Color color);
    void setDisableXAxis(bool disable);
    bool disableXAxis() const { return disableXAxis_; }
    // The least room the graph asks of its host's layout (its intrinsic size;
    // a zero side has none).
    const gfx::Size& minimumSize() const { return minimumSize_; }
    void setMinimumSize(gfx::Size size);
    void setDetailView(std::shared_ptr<ui::View> view);
    // 1: a day runs from 18:00 to 18:00 (the night); 0: midnight to midnight.
    void setDayScopeType(int64_t type);
    int64_t dayScopeType() const { return dayScopeType_; }
    gfx::Rect plotRectForStack(int64_t stack) const;
    gfx::Rect yAxisRectForStack(int64_t stack) const;
    struct YAxisLabel {
        std::string text;
        double y = 0;  // the label's middle, in the view
    };
    // The labels the y-axis box of a stack draws, bottom to top: the axis'
    // ticks, every other one dropped until no two run into each other.
    std::vector<YAxisLabel> yAxisLabelsForStack(int64_t stack) const;
    gfx::Rect legendRectForStack(int64_t stack) const;
    gfx::Rect dateBandRect() const;
    // The date band's labels as drawn: where each starts (view x), how far it
    // may run (to the next tick) and its text.
    struct DateBandLabel {
        double x = 0;
        double width = 0;
        std::string text;
    };
    std::vector<DateBandLabel> dateBandLabels() const;

    // Selection.
    void setDisableSelection(bool disable);
    void setDisableScrolling(bool disable);
    bool disableSelection() const { return disableSelection_; }
    bool disableScrolling() const;
    std::shared_ptr<ui::GestureRecognizer> multiTouchGestureRecognizer() const;
    void finishSelection();
    bool hasSelection() const { return !selection_.empty(); }
    const std::vector<PVGraphViewPointSelectionContext>& selectionContexts() const {
        return selection_;
    }

    // The performance runner's scroll test: scrolls `delta` points a frame
    // (turning at the axis ends) for `iterations` frames, reporting through
    // Application's test calls with the frame times. False when another runs.
    bool testScrollPerformance(const std::string& testName,
                               int64_t iterations,
                               double delta,
                               const base::Value& options);
    bool isRunningScrollTest() const { return scrollTest_.has_value(); }

    // Counters for tests and benchmarks.
    int64_t tileRenderCount() const { return tileRenders_; }
    int64_t aheadTileRenderCount() const { return aheadRenders_; }
    size_t cachedTileCount() const { return tiles_.size(); }
    ui::ScrollView& scrollView() const { return *scroll_; }

    // View:
    void layoutSubviews() override;
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // ui::ScrollViewDelegate:
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    // PVChartCacheObserver:
    void chartCacheDidUpdateBlocks(PVChartCache& cache,
                                   const std::vector<PVGraphSeriesDataBlockPath>& paths) override;
    void chartCacheDidInvalidate(PVChartCache& cache) override;

  private:
    struct YAnimation {
        PVNumberRange from;
        double start = 0;
    };
    struct Stack {
        std::vector<PVGraphSeriesPtr> series;
        std::vector<PVGraphSeriesPtr> simultaneousAxes;
        std::optional<PVNumberRange> yRange;  // the target
        std::optional<YAnimation> yAnimation;
        bool fittedData = false;  // the range came from points, not the defaults
        gfx::Rect legendRect;
        gfx::Rect plotRect;
        gfx::Rect axisRect;
        std::shared_ptr<ui::View> accessoryView;
    };
    struct TileKey {
        int64_t stack = 0;
        int64_t index = 0;
        auto operator<=>(const TileKey&) const = default;
    };
    struct Tile {
        std::shared_ptr<gfx::Image> image;
        // The look outside the active range, for stacks with series that dim it.
        std::shared_ptr<gfx::Image> inactiveImage;
        PVNumberRange yRange;
        uint64_t selectionGeneration = 0;
        bool dark = false;
        bool dims = false;  // a series of the stack greys what is out of the active range
    };
    struct Settle {
        double from = 0;
        double to = 0;
        double start = 0;
        bool userScroll = false;
    };
    struct Touch;
    struct ScrollTest {
        std::string name;
        int64_t remaining = 0;
        double delta = 0;
        std::vector<double> frameTimes;
        double lastFrame = 0;
    };

    // Geometry.
    double pointsPerSecond() const;
    double tileSpan() const;
    double contentXForDate(base::Date date) const;
    base::Date dateForContentX(double x) const;
    base::Date dateForViewX(double x) const;
    double viewXForDate(base::Date date) const;
    void layoutStacks();
    void updateContentSize();
    PVDateRange activeRangeAtOffset(double offset) const;
    PVDateRange cadenceRangeAround(base::Date anchor) const;

    // Ranges and scrolling.
    void visibleRangeChanged(int64_t context);
    void settleOntoCadence(bool userScroll);
    void settleTick();
    void scrollFinished(bool userScroll);
    void scrollTestTick();
    void updateAccessoryViews();
    int64_t currentChangeContext() const;

    // Data.
    void requestVisibleBlocks();
    // Some block in view is cached already (no arrival will be told).
    bool visibleBlocksAtHand() const;
    void observeDataSources();
    // New points arrived: the first layout, the y ranges, a redraw, the zoom report.
    void dataArrived();
    void dateRangeDataDidUpdate(const PVGraphSeriesPtr& series);
    std::vector<PVChartPointPtr> pointsOfSeries(const PVGraphSeries& series,
                                                double minX,
                                                double maxX,
                                                bool neighbours) const;
    void autoScaleStacks(bool animated);
    void startAnimationTicks();
    void animationTick();
    bool isAnimatingYAxis() const;
    PVNumberRange presentationYRange(const Stack& stack) const;

    // Drawing.
    // The tile with the looks asked for drawn (others drawn when first needed).
    // `ahead`: drawn before a frame needs it (counted apart).
    const Tile* tile(int64_t stack,
                     int64_t index,
                     double scale,
                     bool dark,
                     bool needsActive,
                     bool needsInactive,
                     bool ahead = false);
    // The cached tile when it still shows the stack's y range, selection and look.
    Tile* currentTile(int64_t stack, int64_t index, bool dark);
    // The tiles in view and one on each side that the frame showed: first and last index.
    std::pair<int64_t, int64_t> tilesInView() const;
    // In a frame that drew no tile, one look of a tile about to show; true
    // when it drew one.
    bool drawOneLookAhead(double scale, bool dark);
    void drawActiveRangeAnnotations(gfx::Context& context, int64_t stack);
    void drawGridIntoTile(cairo_t* cr,
                          const Stack& stack,
                          const PVGraphSeriesTransform& transform,
                          double width) const;
    void dropTilesOverlapping(double minX, double maxX);
    void dropAllTiles();
    void drawStack(gfx::Context& context, int64_t stack);
    void drawYAxisBox(gfx::Context& context, int64_t stack);
    void drawLegend(gfx::Context& context, int64_t stack);
    void drawDateBand(gfx::Context& context);
    void drawScalarBand(gfx::Context& context);
    void drawAxisAnnotations(gfx::Context& context, int64_t stack);
    // For a series that carries its last value on: the point to carry, when the
    // tile [minX, maxX) has none after it, and how far (none: nothing to add).
    std::optional<double> lastValueExtension(const PVGraphSeries& series,
                                             std::vector<PVChartPointPtr>& points,
                                             double minX,
                                             double maxX) const;
    void drawOffScreenIndicators(gfx::Context& context, int64_t stack);

    // Selection.
    void installGestures();
    void handlePress(ui::GestureRecognizer& recognizer);
    void handleMultiTouch(ui::GestureRecognizer& recognizer);
    void handleTap(ui::GestureRecognizer& recognizer);
    std::optional<PVGraphViewPointSelectionContext> contextForPoint(gfx::Point point) const;
    std::optional<PVGraphViewPointSelectionContext> contextForRange(gfx::Point a,
                                                                    gfx::Point b) const;
    void updateSelection(std::optional<PVGraphViewPointSelectionContext> context, bool began);
    void refreshSelectionContent();

    std::shared_ptr<PVGraphViewDelegate> delegate() const { return delegate_.lock(); }

    std::weak_ptr<PVGraphViewDelegate> delegate_;
    int64_t dateZoom_;
    int64_t previousDateZoom_;
    std::optional<double> previousXAxisSpace_;
    bool firstLayoutDone_ = false;
    bool reportedZoomChange_ = false;
    base::Calendar calendar_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::vector<Stack> stacks_;
    bool needsReloadSeries_ = false;
    std::vector<std::weak_ptr<PVChartCache>> observedCaches_;

    PVDateRange axisRange_;
    PVDateRange cadenceRange_;
    PVDateRange activeRange_;
    bool contentWidthFromTimeScope_ = true;
    bool dragging_ = false;
    bool applyingOffset_ = false;
    bool programmaticScroll_ = false;
    std::optional<Settle> settle_;
    std::shared_ptr<ui::DisplayLink> link_;
    std::optional<std::pair<int64_t, int64_t>> requestedPaths_;

    std::map<TileKey, Tile> tiles_;
    int64_t tileRenders_ = 0;
    int64_t aheadRenders_ = 0;
    int64_t looksThisFrame_ = 0;
    double lastDrawnOffset_ = 0;
    uint64_t selectionGeneration_ = 0;

    std::optional<gfx::Color> topMarginColor_;
    bool disableXAxis_ = false;
    bool scalarXAxis_ = false;
    gfx::Size minimumSize_;
    std::optional<ScrollTest> scrollTest_;
    std::shared_ptr<ui::View> detailView_;
    int64_t dayScopeType_ = 0;

    bool disableSelection_ = false;
    std::shared_ptr<ui::LongPressGestureRecognizer> press_;
    std::shared_ptr<ui::LongPressGestureRecognizer> multiTouch_;
    std::shared_ptr<ui::GestureRecognizer> tap_;
    std::vector<PVGraphViewPointSelectionContext> selection_;
};

}  // namespace healthui
