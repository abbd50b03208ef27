/*
 * Shows an image drawn by chartRenderer_ over four divider lines, which split the area above the x
 * axis into three equal bands. reloadData puts up the renderer's cached image, then requests a new
 * one and swaps it in from the callback. Layout places the dividers and the canvas and starts a
 * reload when the canvas changes its frame. The callback also decides whether the chart counts as
 * having no data.
 */
#include "Charts/VLActivitySummaryChart.h"

#include <cmath>
#include <utility>

#include "Charts/VLActivitySummaryChartRenderer.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVUIUtilities.h"
#include "ui/views/ImageView.h"
#include "ui/views/Screen.h"

void VLActivitySummaryChart::didCreate() {
    VLChartWithXAxis::didCreate();
    // The dividers are added before the canvas, so the canvas lies in front of them.
    setupDividers();
    chartCanvas_ = base::make<ui::ImageView>();
    // Unscaled, left-aligned and vertically centred.
    chartCanvas_->setContentMode(ui::ViewContentMode::Left);
    addSubview(chartCanvas_);
}

void VLActivitySummaryChart::setupDividers() {
    auto divider = [this] {
        auto view = base::make<ui::View>();
        view->setBackgroundColor(gfx::Color::systemGray());
        view->setCompositingFilter(gfx::BlendMode::Overlay);
        addSubview(view);
        return view;
    };
    topDividerView_ = divider();
    bottomDividerView_ = divider();
    exerciseDividerView_ = divider();
    standDividerView_ = divider();
}

void VLActivitySummaryChart::reloadData(bool animated) {
    // This copy is also captured by the callback, which compares it with chartRenderer_ to tell
    // whether the renderer was replaced meanwhile. With no renderer, the current image and the
    // no-data state stay as they are.
    auto renderer = chartRenderer_;
    if (!renderer)
        return;
    chartCanvas_->setImage(renderer->cachedImage());
    const auto screen = ui::Screen::main();
    renderer->renderChartWithSize(
        chartCanvasBounds().size, segmentTopPadding_, segmentBottomInset_,
        screen ? screen->scale() : 1,
        [weak = std::weak_ptr<VLActivitySummaryChart>(base::sharedFrom(this)), renderer, animated](
            std::shared_ptr<gfx::Image> image, bool finished) {
            // The weak pointer lets the chart go away while a render is pending; the result is
            // then dropped.
            auto self = weak.lock();
            if (!self)
                return;
            // A result for a renderer the chart no longer shows is not drawn.
            if (self->chartRenderer_ == renderer && finished)
                self->_updateChartCanvasWithChartImage(image, animated);
            // No data means a finished render without an image. An unfinished call passes false
            // even when its image is null.
            self->_toggleNoDataLabelVisibility(finished && !image);
        });
}

void VLActivitySummaryChart::refreshChart() {
    VLChartWithXAxis::refreshChart();
    // The layout pass requested here renders again only if the canvas frame has changed.
    setNeedsLayout();
}

gfx::Rect VLActivitySummaryChart::chartCanvasBounds() const {
    return bounds().insetBy(gfx::EdgeInsets(0, 0, xAxisGutterHeight(), 0));
}

// Measured from the full bounds with the renderer's own insets, not from the canvas rectangle.
gfx::Rect VLActivitySummaryChart::chartBounds() const {
    const gfx::EdgeInsets insets =
        chartRenderer_ ? chartRenderer_->chartInsets() : gfx::EdgeInsets();
    return bounds().insetBy(insets);
}

std::optional<base::Date> VLActivitySummaryChart::rendererMinXValue() const {
    return chartRenderer_ ? chartRenderer_->minXValue() : std::nullopt;
}

std::optional<base::Date> VLActivitySummaryChart::rendererMaxXValue() const {
    return chartRenderer_ ? chartRenderer_->maxXValue() : std::nullopt;
}

void VLActivitySummaryChart::layoutSubviews() {
    VLChartWithXAxis::layoutSubviews();
    const double p = healthui::PVUIOnePixel();
    const gfx::Rect b = bounds();
    const double w = b.width() - 2 * dividerInset_;
    // A third of the canvas height, rounded to whole pixels so the lines stay sharp. With a height
    // of 200 and p of 0.5, 66.67 becomes 66.5, and the inner dividers sit at 66.5 and 133.
    const double g = std::round(chartCanvasBounds().height() / 3 / p) * p;
    topDividerView_->setFrame({dividerInset_, 0, w, p});
    exerciseDividerView_->setFrame({dividerInset_, g, w, p});
    standDividerView_->setFrame({dividerInset_, 2 * g, w, p});
    bottomDividerView_->setFrame({dividerInset_, b.height() - p - xAxisGutterHeight(), w, p});
    _layoutChartCanvas();
    layoutXAxisLabels();
}

void VLActivitySummaryChart::_layoutChartCanvas() {
    const gfx::Rect rect = chartCanvasBounds();
    // Layout can run often with nothing moved; without this check each pass would start another
    // render.
    if (rect == chartCanvas_->frame())
        return;
    chartCanvas_->setFrame(rect);
    reloadData(false);
}

void VLActivitySummaryChart::_updateChartCanvasWithChartImage(std::shared_ptr<gfx::Image> image,
                                                              bool animated) {
    if (animated)
        chartCanvas_ = crossFadeImageView(chartCanvas_, std::move(image), animationDuration_);
    else
        chartCanvas_->setImage(std::move(image));
}

void VLActivitySummaryChart::_toggleNoDataLabelVisibility(bool visible) {
    // The delegate is told on every call, even when the value is unchanged. If it is gone, the two
    // inner dividers are still switched; the top and bottom ones stay visible either way.
    if (auto delegate = delegate_.lock())
        delegate->activitySummaryChartDidToggleNoDataVisibility(*this, visible);
    exerciseDividerView_->setHidden(visible);
    standDividerView_->setHidden(visible);
}
