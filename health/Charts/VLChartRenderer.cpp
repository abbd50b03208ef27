/*
 * Draws a chart into images away from the client queue. A request goes through three stages: on
 * the client queue the data group is reloaded through the renderer's own callbacks to its data
 * source, the y bounds are adjusted and a snapshot is taken; on the operation queue the snapshot
 * is drawn; back on the client queue the images are stored and the completion is called. The
 * drawing stage reads the snapshot and the request, not the renderer's fields, so anything new
 * that it needs must be added to one of those two.
 */
#include "Charts/VLChartRenderer.h"

#include <cmath>

#include "Charts/Chart Series/VLChartSeries.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/OperationQueue.h"
#include "gfx/ImageContext.h"

struct VLChartRenderer::RenderRequest {
    gfx::Size size;
    gfx::EdgeInsets renderInsets;
    double viewScale = 1;
    bool shouldRenderFillSeparately = true;
    Completion completion;
};

// What one drawing pass works on, taken on the client queue.
struct VLChartRenderer::Snapshot {
    // Copied after the reload in the same block, so the drawn points and the y bounds below come
    // from one state of the data.
    std::shared_ptr<VLChartDataGroup> dataGroup;
    bool finishedLoading = false;
    std::vector<IndexedSeries> series;
    std::optional<double> minYValue;
    std::optional<double> maxYValue;
    std::optional<base::Date> minXValue;
    std::optional<base::Date> maxXValue;
    gfx::EdgeInsets chartInsets;
};

VLChartRenderer::VLChartRenderer(std::shared_ptr<base::DispatchQueue> clientQueue,
                                 std::weak_ptr<VLChartRendererDataSource> dataSource)
    : clientQueue_(std::move(clientQueue)),
      dataSource_(std::move(dataSource)),
      operationQueue_(std::make_shared<base::OperationQueue>()),
      dataGroup_(base::make<VLChartDataGroup>()) {
    operationQueue_->setName("VLChartRenderer");
}

VLChartRenderer::~VLChartRenderer() = default;

void VLChartRenderer::didCreate() {
    // Needs an owning shared_ptr, which does not exist yet in the constructor; until this has run
    // the group has no source to ask. The weak link keeps group and renderer from owning each
    // other.
    dataGroup_->setDataSource(weak_from_this());
}

void VLChartRenderer::renderChartWithSize(gfx::Size size,
                                          gfx::EdgeInsets renderInsets,
                                          double viewScale,
                                          bool shouldRenderFillSeparately,
                                          Completion completion) {
    auto request = std::make_shared<RenderRequest>();
    request->size = size;
    request->renderInsets = renderInsets;
    request->viewScale = viewScale;
    request->shouldRenderFillSeparately = shouldRenderFillSeparately;
    request->completion = std::move(completion);
    _reloadData(std::move(request));
}

void VLChartRenderer::_reloadData(std::shared_ptr<RenderRequest> request) {
    // Always a later turn of the client queue, even when called on it. The pass
    // keeps the renderer alive until it has completed.
    auto self = shared_from_this();
    clientQueue_->async([self, request] {
        // The order matters: the bounds are read from the reloaded group, and the snapshot copies
        // both.
        self->dataGroup_->reloadData();
        self->_ktr_adjustMinMaxValues();
        self->_renderChart(request);
    });
}

void VLChartRenderer::_ktr_adjustMinMaxValues() {
    auto groupMin = dataGroup_->minYValue();
    auto groupMax = dataGroup_->maxYValue();
    // A single missing bound drops both, and the source is not asked to adjust anything.
    if (!groupMin || !groupMax) {
        minYValue_.reset();
        maxYValue_.reset();
        return;
    }
    // Seeded with the group's own bounds, which stand when there is no source or it leaves them
    // alone. If it widens 52 to 88 into 50 to 90, minYValue_ and maxYValue_ become 50 and 90 while
    // maxYValueInData_ is 88.
    double minOut = *groupMin, maxOut = *groupMax;
    int64_t precision = 0;
    if (auto source = dataSource())
        source->adjustChartBoundsWithMin(*groupMin, *groupMax, minOut, maxOut, precision);
    minYValue_ = std::isnan(minOut) ? std::nullopt : std::optional<double>(minOut);
    maxYValue_ = std::isnan(maxOut) ? std::nullopt : std::optional<double>(maxOut);
    maxYValueInData_ = std::isnan(*groupMax) ? std::nullopt : groupMax;
    decimalPrecision_ = precision;
}

std::vector<VLChartRenderer::IndexedSeries> VLChartRenderer::_getChartSeries() {
    // Each series stays paired with its own index, so skipping an absent one
    // leaves every later series on its own data set.
    std::vector<IndexedSeries> list;
    uint64_t count = _getNumberOfSeries();
    for (uint64_t i = 0; i < count; ++i) {
        // Copied here on the client queue, so the drawing stage prepares the copy and not the
        // source's object. With series 1 absent out of three, the pairs carry 0 and 2.
        if (auto series = _getSeriesAtIndex(i))
            list.emplace_back(i, series->copy());
    }
    return list;
}

void VLChartRenderer::_renderChart(std::shared_ptr<RenderRequest> request) {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->dataGroup = dataGroup_->copy();
    // Sampled together with the points; data that finishes loading during the drawing is reported
    // only by a later pass.
    snapshot->finishedLoading = dataForChartRendererIsFinishedLoading();
    snapshot->series = _getChartSeries();
    snapshot->minYValue = minYValue_;
    snapshot->maxYValue = maxYValue_;
    snapshot->minXValue = minXValue_;
    snapshot->maxXValue = maxXValue_;
    snapshot->chartInsets = chartInsets_;

    auto self = shared_from_this();
    operationQueue_->addOperationWithBlock([self, snapshot, request] {
        // These stay null when there is nothing to draw; the completion is still called, with null
        // images.
        std::shared_ptr<gfx::Image> chart, fill, secondaryFill;
        drawSnapshot(*snapshot, *request, chart, fill, secondaryFill);
        bool hasAverage = snapshot->dataGroup->averageYValue().has_value();
        self->clientQueue_->async(
            [self, snapshot, request, chart, fill, secondaryFill, hasAverage] {
                // Stored before the completion is called, so it already finds the new images in
                // the renderer.
                self->chartImage_ = chart;
                self->chartFillImage_ = fill;
                self->chartSecondaryFillImage_ = secondaryFill;
                self->finishedLoadingData_ = snapshot->finishedLoading;
                self->dataState_ = hasAverage ? HasAverage : NoAverage;
                if (request->completion)
                    request->completion(chart, fill, secondaryFill, snapshot->finishedLoading);
            });
    });
}

void VLChartRenderer::drawSnapshot(const Snapshot& snapshot,
                                   const RenderRequest& request,
                                   std::shared_ptr<gfx::Image>& chart,
                                   std::shared_ptr<gfx::Image>& fill,
                                   std::shared_ptr<gfx::Image>& secondaryFill) {
    const gfx::Size size = request.size;
    // Written as a negated test so that a NaN size is turned away too, along with zero and
    // negative ones.
    if (!(size.width > 0) || !(size.height > 0) || snapshot.dataGroup->isEmpty())
        return;

    const gfx::EdgeInsets& a = snapshot.chartInsets;
    const gfx::EdgeInsets& b = request.renderInsets;
    const gfx::EdgeInsets insets(a.top + b.top, a.left + b.left, a.bottom + b.bottom,
                                 a.right + b.right);
    // The whole list is prepared before the first pass, as each pass goes over all of it. The
    // index kept in the pair picks the data set, not the place in the list.
    for (const auto& [index, series] : snapshot.series) {
        series->prepareForRenderingWithSize(size, snapshot.minXValue, snapshot.maxXValue,
                                            snapshot.minYValue, snapshot.maxYValue, insets,
                                            snapshot.dataGroup->dataSetAtIndex(index));
    }

    auto fillPass = [&](gfx::Context& ctx) {
        for (const auto& entry : snapshot.series)
            entry.second->renderFillInContext(ctx);
    };
    auto secondaryFillPass = [&](gfx::Context& ctx) {
        for (const auto& entry : snapshot.series)
            entry.second->renderSecondaryFillInContext(ctx);
    };
    const double scale = request.viewScale > 0 ? request.viewScale : 1;
    chart = gfx::ImageContext::render(size, scale, false, [&](gfx::Context& ctx) {
        // Fills go in first, so the chart content of the series is painted over them.
        if (!request.shouldRenderFillSeparately) {
            fillPass(ctx);
            secondaryFillPass(ctx);
        }
        for (const auto& entry : snapshot.series)
            entry.second->renderChartInContext(ctx);
    });
    if (request.shouldRenderFillSeparately) {
        // Same size and scale as the chart image, so the three can be laid over one another.
        fill = gfx::ImageContext::render(size, scale, false, fillPass);
        secondaryFill = gfx::ImageContext::render(size, scale, false, secondaryFillPass);
    }
}

// Does not stop a pass under way, which will store its images again when it completes.
void VLChartRenderer::_clearCachedImages() {
    chartImage_.reset();
    chartFillImage_.reset();
    chartSecondaryFillImage_.reset();
    finishedLoadingData_ = false;
}

bool VLChartRenderer::shouldInvertAxis() {
    // The first series decides for the whole chart; without one the axis is not inverted.
    auto series = _getSeriesAtIndex(0);
    return series && series->shouldInvertAxis();
}

std::shared_ptr<healthui::PVDisplayType> VLChartRenderer::displayType() const {
    auto source = dataSource();
    return source ? source->displayType() : nullptr;
}

std::shared_ptr<healthui::PVUnitPreferenceController> VLChartRenderer::unitController() const {
    auto source = dataSource();
    return source ? source->unitController() : nullptr;
}

bool VLChartRenderer::dataForChartRendererIsFinishedLoading() {
    auto source = dataSource();
    return source && source->dataForChartRendererIsFinishedLoading(*this);
}

uint64_t VLChartRenderer::numberOfDataSetsInGroup(const VLChartDataGroup&) {
    // Sets and series share one numbering, set i holding the points of series i; drawSnapshot
    // relies on it.
    return _getNumberOfSeries();
}

uint64_t VLChartRenderer::dataGroupNumberOfPointsInSetAtIndex(const VLChartDataGroup&,
                                                              uint64_t setIndex) {
    return _getNumberOfDataPointsForSeriesAtIndex(setIndex);
}

std::shared_ptr<VLChartPoint> VLChartRenderer::dataGroupPointForSetAtIndex(const VLChartDataGroup&,
                                                                           uint64_t setIndex,
                                                                           uint64_t pointIndex) {
    // The order turns round here: the group names the set first, the helper the point. Both are
    // uint64_t, so a swap would compile unnoticed.
    return _getDataPointAtIndex(pointIndex, setIndex);
}

uint64_t VLChartRenderer::_getNumberOfSeries() {
    auto source = dataSource();
    return source ? source->numberOfSeriesInChartRenderer(*this) : 0;
}

std::shared_ptr<VLChartSeries> VLChartRenderer::_getSeriesAtIndex(uint64_t index) {
    auto source = dataSource();
    return source ? source->chartRendererSeriesAtIndex(*this, index) : nullptr;
}

uint64_t VLChartRenderer::_getNumberOfDataPointsForSeriesAtIndex(uint64_t index) {
    auto source = dataSource();
    return source ? source->chartRendererNumberOfDataPointsForSeriesAtIndex(*this, index) : 0;
}

std::shared_ptr<VLChartPoint> VLChartRenderer::_getDataPointAtIndex(uint64_t pointIndex,
                                                                    uint64_t seriesIndex) {
    auto source = dataSource();
    return source ? source->chartRendererDataPointAtIndex(*this, pointIndex, seriesIndex) : nullptr;
}
