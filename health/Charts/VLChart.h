#pragma once
// A small chart that shows the three images of a chart renderer (chart, fill,
// secondary fill) between a top and a bottom divider, over a background view
// that labels the bounds and the average, above the x-axis gutter. Images are
// asked for when the canvas changes or on reloadData, and applied only while
// the renderer that drew them is still this chart's. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Charts/VLChartBackgroundView.h"
#include "Charts/VLChartWithXAxis.h"
#include "gfx/Image.h"

namespace base {
class ObserverToken;
}

namespace ui {
class ImageView;
}

class VLChartRenderer;

class VLChart : public VLChartWithXAxis {
  public:
    // animationStyle: 1 cross-fades image changes.
    enum AnimationStyle : int64_t { AnimationStyleNone = 0, AnimationStyleCrossFade = 1 };
    static constexpr double kRenderOverhang = 3;
    static constexpr double kBackgroundAnimationDuration = 0.25;

    VLChart() = default;
    explicit VLChart(const gfx::Rect& frame) : VLChartWithXAxis(frame) {}
    void didCreate() override;

    std::string className() const override { return "VLChart"; }

    // Shows the renderer's current images at once, then asks for new ones.
    void reloadData(bool animated);

    const std::shared_ptr<VLChartRenderer>& chartRenderer() const { return chartRenderer_; }
    // Nothing is drawn until the next reloadData or canvas change.
    void setChartRenderer(std::shared_ptr<VLChartRenderer> renderer) {
        chartRenderer_ = std::move(renderer);
    }
    int64_t animationStyle() const { return animationStyle_; }
    void setAnimationStyle(int64_t style) { animationStyle_ = style; }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    const std::shared_ptr<VLChartBackgroundView>& chartBackgroundView() const {
        return chartBackgroundView_;
    }
    void setChartBackgroundView(std::shared_ptr<VLChartBackgroundView> view);
    double dividerInset() const { return dividerInset_; }
    void setDividerInset(double inset) { dividerInset_ = inset; }
    bool shouldAnimateAxisChanges() const { return shouldAnimateAxisChanges_; }
    void setShouldAnimateAxisChanges(bool animate) { shouldAnimateAxisChanges_ = animate; }

    void setChartCompositingFilter(std::optional<gfx::BlendMode> filter);
    void setChartFillCompositingFilter(std::optional<gfx::BlendMode> filter);
    void setChartSecondaryFillCompositingFilter(std::optional<gfx::BlendMode> filter);

    const std::shared_ptr<ui::ImageView>& chartCanvas() const { return chartCanvas_; }
    const std::shared_ptr<ui::ImageView>& chartFillView() const { return chartFillView_; }
    const std::shared_ptr<ui::ImageView>& chartSecondaryFillView() const {
        return chartSecondaryFillView_;
    }
    const std::shared_ptr<ui::View>& topDividerView() const { return topDividerView_; }
    const std::shared_ptr<ui::View>& bottomDividerView() const { return bottomDividerView_; }

    // The bounds reaching kRenderOverhang points above the view and into the gutter.
    gfx::Rect _chartRect() const;
    void _updateChartCanvasWithChartImage(std::shared_ptr<gfx::Image> chartImage,
                                          std::shared_ptr<gfx::Image> chartFillImage,
                                          std::shared_ptr<gfx::Image> chartSecondaryFillImage,
                                          bool finishedLoadingData,
                                          bool animated);
    void _significantTimeChangeOccurred();

    // VLChartWithXAxis:
    void refreshChart() override;
    gfx::Rect chartBounds() const override;
    std::optional<base::Date> rendererMinXValue() const override;
    std::optional<base::Date> rendererMaxXValue() const override;
    // ui::View:
    void layoutSubviews() override;

  private:
    void _layoutChartCanvas();
    void _renderGraph(bool animated);
    void _updateDataWithRenderer(const std::shared_ptr<VLChartRenderer>& renderer, bool animated);

    std::shared_ptr<VLChartRenderer> chartRenderer_;
    int64_t animationStyle_ = AnimationStyleNone;
    double animationDuration_ = 0.5;
    std::shared_ptr<VLChartBackgroundView> chartBackgroundView_;
    double dividerInset_ = 10;
    bool shouldAnimateAxisChanges_ = true;
    std::shared_ptr<ui::ImageView> chartCanvas_;
    std::shared_ptr<ui::ImageView> chartFillView_;
    std::shared_ptr<ui::ImageView> chartSecondaryFillView_;
    std::shared_ptr<ui::View> topDividerView_;
    std::shared_ptr<ui::View> bottomDividerView_;
    std::shared_ptr<base::ObserverToken> localeObserver_;
};
