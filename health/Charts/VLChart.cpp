/*
 * Shows a renderer's three images, secondary fill, fill and chart, in stacked views of one shared
 * frame, with dividers and an optional background. A render starts from reloadData or from a
 * layout that changes the frame; its result hops to the main queue, is checked against the current
 * renderer, fills the image views and then updates the background from the renderer. didCreate
 * makes the views, so it must run before layout, reloads or the filter setters.
 */
#include "Charts/VLChart.h"

#include <utility>

#include "Charts/VLChartRenderer.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "healthui/PVUIUtilities.h"
#include "ui/views/ImageView.h"
#include "ui/views/Screen.h"

namespace {

std::shared_ptr<ui::ImageView> makeImageView() {
    auto view = base::make<ui::ImageView>();
    // Unscaled, left-aligned and vertically centred.
    view->setContentMode(ui::ViewContentMode::Left);
    return view;
}

std::shared_ptr<ui::View> makeDivider() {
    auto view = base::make<ui::View>();
    view->setBackgroundColor(gfx::Color::white());
    view->setCompositingFilter(gfx::BlendMode::Overlay);
    return view;
}

}  // namespace

void VLChart::didCreate() {
    VLChartWithXAxis::didCreate();
    setOpaque(true);
    setAllowsGroupOpacity(false);

    topDividerView_ = makeDivider();
    bottomDividerView_ = makeDivider();
    chartSecondaryFillView_ = makeImageView();
    chartFillView_ = makeImageView();
    chartCanvas_ = makeImageView();
    // Later subviews lie over earlier ones, so the chart covers both fills and the fills cover the
    // dividers.
    addSubview(topDividerView_);
    addSubview(bottomDividerView_);
    addSubview(chartSecondaryFillView_);
    addSubview(chartFillView_);
    insertSubviewAbove(chartCanvas_, chartFillView_);

    localeObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        base::Locale::currentLocaleDidChangeNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(this, [](const auto& self, const base::Notification&) {
            self->_significantTimeChangeOccurred();
        }));
}

// The renderer's present images go up at once and unanimated, even if they are null, so animated
// concerns only the render started afterwards.
void VLChart::reloadData(bool animated) {
    if (chartRenderer_)
        _updateChartCanvasWithChartImage(chartRenderer_->chartImage(),
                                         chartRenderer_->chartFillImage(),
                                         chartRenderer_->chartSecondaryFillImage(),
                                         chartRenderer_->finishedLoadingData(), false);
    _renderGraph(animated);
}

// Adds only a request for layout, which starts a render just when the chart rectangle has changed,
// so new data needs reloadData.
void VLChart::refreshChart() {
    VLChartWithXAxis::refreshChart();
    setNeedsLayout();
}

void VLChart::setChartBackgroundView(std::shared_ptr<VLChartBackgroundView> view) {
    if (view == chartBackgroundView_)
        return;
    if (chartBackgroundView_)
        chartBackgroundView_->removeFromSuperview();
    chartBackgroundView_ = std::move(view);
    // Index 0 puts the background behind the other subviews. Its values arrive with the next
    // _updateDataWithRenderer.
    if (chartBackgroundView_)
        insertSubview(chartBackgroundView_, 0);
    refreshChart();
}

void VLChart::setChartCompositingFilter(std::optional<gfx::BlendMode> filter) {
    chartCanvas_->setCompositingFilter(filter);
}

void VLChart::setChartFillCompositingFilter(std::optional<gfx::BlendMode> filter) {
    chartFillView_->setCompositingFilter(filter);
}

void VLChart::setChartSecondaryFillCompositingFilter(std::optional<gfx::BlendMode> filter) {
    chartSecondaryFillView_->setCompositingFilter(filter);
}

gfx::Rect VLChart::chartBounds() const {
    const gfx::EdgeInsets insets =
        chartRenderer_ ? chartRenderer_->chartInsets() : gfx::EdgeInsets();
    const gfx::Rect b = bounds();
    return {b.minX() + insets.left, b.minY() + insets.top, b.width() - insets.left - insets.right,
            b.height() - insets.top - insets.bottom};
}

std::optional<base::Date> VLChart::rendererMinXValue() const {
    return chartRenderer_ ? chartRenderer_->minXValue() : std::nullopt;
}

std::optional<base::Date> VLChart::rendererMaxXValue() const {
    return chartRenderer_ ? chartRenderer_->maxXValue() : std::nullopt;
}

void VLChart::layoutSubviews() {
    VLChartWithXAxis::layoutSubviews();
    const double p = healthui::PVUIOnePixel();
    const gfx::Rect b = bounds();
    const double w = b.width() - 2 * dividerInset_;
    topDividerView_->setFrame({dividerInset_, 0, w, p});
    // The divider's lower edge meets the gutter: a height of 200, a pixel of 0.5 and a gutter of
    // 20 give 179.5, so it ends at 180.
    const double bottomY = b.height() - p - xAxisGutterHeight();
    bottomDividerView_->setFrame({dividerInset_, bottomY, w, p});
    if (chartBackgroundView_)
        chartBackgroundView_->setFrame({dividerInset_, 0, w, bottomY});
    _layoutChartCanvas();
    layoutXAxisLabels();
}

// Extends the plot area by kRenderOverhang above and below. With a height of 200, a gutter of 20
// and an overhang of, say, 5 it runs from -5 to 185; the insets passed in _renderGraph bring the
// plot back to 0 to 180.
gfx::Rect VLChart::_chartRect() const {
    return bounds().insetBy(
        gfx::EdgeInsets(-kRenderOverhang, 0, xAxisGutterHeight() - kRenderOverhang, 0));
}

void VLChart::_layoutChartCanvas() {
    const gfx::Rect rect = _chartRect();
    // The canvas frame stands for all three views, which get the same rectangle below. Without
    // this test every layout pass would start a render.
    if (rect == chartCanvas_->frame())
        return;
    chartCanvas_->setFrame(rect);
    chartFillView_->setFrame(rect);
    chartSecondaryFillView_->setFrame(rect);
    _renderGraph(false);
}

void VLChart::_renderGraph(bool animated) {
    auto renderer = chartRenderer_;
    if (!renderer)
        return;
    const gfx::Size size = _chartRect().size;
    const auto screen = ui::Screen::main();
    const double scale = screen ? screen->scale() : 1;
    // The overhang of the chart rectangle is taken back by the render insets,
    // so the plot spans the view's top to the top of the gutter.
    renderer->renderChartWithSize(
        size, gfx::EdgeInsets(kRenderOverhang, 0, kRenderOverhang, 0), scale, true,
        [weak = std::weak_ptr<VLChart>(base::sharedFrom(this)), renderer, animated](
            std::shared_ptr<gfx::Image> chart, std::shared_ptr<gfx::Image> fill,
            std::shared_ptr<gfx::Image> secondaryFill, bool finished) {
            // The chart is held weakly, so a pending render does not keep it alive. The renderer
            // is held strongly, so its address cannot be reused and the comparison below is
            // reliable. Two results of the same renderer are both applied, in the order they
            // arrive.
            base::DispatchQueue::main()->async(
                [weak, renderer, animated, chart, fill, secondaryFill, finished] {
                    auto self = weak.lock();
                    // A result for a renderer the chart no longer shows is dropped.
                    if (!self || self->chartRenderer_ != renderer)
                        return;
                    self->_updateChartCanvasWithChartImage(chart, fill, secondaryFill, finished,
                                                           animated);
                });
        });
}

void VLChart::_updateChartCanvasWithChartImage(std::shared_ptr<gfx::Image> chartImage,
                                               std::shared_ptr<gfx::Image> chartFillImage,
                                               std::shared_ptr<gfx::Image> chartSecondaryFillImage,
                                               bool finishedLoadingData,
                                               bool animated) {
    (void)finishedLoadingData;
    // With animated set but another style, the images change at once while the background update
    // below still animates.
    if (animated && animationStyle_ == AnimationStyleCrossFade) {
        chartSecondaryFillView_ = crossFadeImageView(
            chartSecondaryFillView_, std::move(chartSecondaryFillImage), animationDuration_);
        chartFillView_ =
            crossFadeImageView(chartFillView_, std::move(chartFillImage), animationDuration_);
        chartCanvas_ = crossFadeImageView(chartCanvas_, std::move(chartImage), animationDuration_);
    } else {
        chartSecondaryFillView_->setImage(std::move(chartSecondaryFillImage));
        chartFillView_->setImage(std::move(chartFillImage));
        chartCanvas_->setImage(std::move(chartImage));
    }
    _updateDataWithRenderer(chartRenderer_, animated);
}

void VLChart::_updateDataWithRenderer(const std::shared_ptr<VLChartRenderer>& renderer,
                                      bool animated) {
    auto background = chartBackgroundView_;
    if (!background || !renderer)
        return;
    // Captures locals by reference, so it must have run by the time this method returns.
    auto changes = [&] {
        background->setInverted(renderer->shouldInvertAxis());
        gfx::EdgeInsets insets = renderer->chartInsets();
        // The background view starts dividerInset_ inside the chart, so a renderer inset of 16
        // with a divider inset of 10 becomes 6, which is the same place on screen.
        insets.left -= dividerInset_;
        insets.right -= dividerInset_;
        background->setChartInsets(insets);
        auto group = renderer->dataGroup();
        background->setMinValue(renderer->minYValue(), renderer->maxYValue(),
                                group ? group->averageYValue() : std::nullopt,
                                renderer->maxYValueInData(), renderer->decimalPrecision(),
                                renderer->displayType(), renderer->unitController());
        // The label waits for loading to finish and for all three images to be absent, so it does
        // not show during the first load.
        background->setShowNoDataLabel(!renderer->chartImage() && !renderer->chartFillImage() &&
                                       !renderer->chartSecondaryFillImage() &&
                                       renderer->finishedLoadingData());
        // Done inside the block so that, when animated, the resulting layout changes are animated
        // too.
        background->layoutIfNeeded();
    };
    if (animated)
        ui::View::animate(kBackgroundAnimationDuration, 0, ui::ViewAnimationOptionCurveEaseOut,
                          changes);
    else
        changes();
}

// A locale change leaves the range as it is, so the range setters would not drop the old labels;
// the cache must go before the refresh leads to new ones being asked for.
void VLChart::_significantTimeChangeOccurred() {
    if (xAxisDescriptor())
        xAxisDescriptor()->invalidateCache();
    refreshChart();
}
