#pragma once
// The activity chart: the image of an activity-summary renderer (three bands,
// move on top, stand at the bottom) above the x-axis gutter, with dividers at
// the top, between the bands and above the gutter. It asks for a new image
// when its canvas changes or on reloadData, applies a result only while the
// renderer that drew it is still its own, and tells its delegate whether the
// no-data state shows after every render. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Charts/VLChartWithXAxis.h"

namespace ui {
class ImageView;
}

class VLActivitySummaryChart;
class VLActivitySummaryChartRenderer;

class VLActivitySummaryChartDelegate {
  public:
    virtual ~VLActivitySummaryChartDelegate() = default;
    virtual void activitySummaryChartDidToggleNoDataVisibility(VLActivitySummaryChart& chart,
                                                               bool visible) = 0;
};

class VLActivitySummaryChart : public VLChartWithXAxis {
  public:
    VLActivitySummaryChart() = default;
    explicit VLActivitySummaryChart(const gfx::Rect& frame) : VLChartWithXAxis(frame) {}
    void didCreate() override;

    std::string className() const override { return "VLActivitySummaryChart"; }

    // Shows the renderer's cached image at once, then asks for a new one.
    void reloadData(bool animated);
    // The bounds above the gutter: what the renderer draws.
    gfx::Rect chartCanvasBounds() const;

    const std::shared_ptr<VLActivitySummaryChartRenderer>& chartRenderer() const {
        return chartRenderer_;
    }
    // Nothing is drawn until the next reloadData or canvas change.
    void setChartRenderer(std::shared_ptr<VLActivitySummaryChartRenderer> renderer) {
        chartRenderer_ = std::move(renderer);
    }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    double dividerInset() const { return dividerInset_; }
    void setDividerInset(double inset) { dividerInset_ = inset; }
    double segmentTopPadding() const { return segmentTopPadding_; }
    void setSegmentTopPadding(double padding) { segmentTopPadding_ = padding; }
    double segmentBottomInset() const { return segmentBottomInset_; }
    void setSegmentBottomInset(double inset) { segmentBottomInset_ = inset; }
    std::shared_ptr<VLActivitySummaryChartDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<VLActivitySummaryChartDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<ui::ImageView>& chartCanvas() const { return chartCanvas_; }
    const std::shared_ptr<ui::View>& topDividerView() const { return topDividerView_; }
    const std::shared_ptr<ui::View>& bottomDividerView() const { return bottomDividerView_; }
    const std::shared_ptr<ui::View>& exerciseDividerView() const { return exerciseDividerView_; }
    const std::shared_ptr<ui::View>& standDividerView() const { return standDividerView_; }

    void setupDividers();
    void _updateChartCanvasWithChartImage(std::shared_ptr<gfx::Image> image, bool animated);
    // Tells the delegate, then hides the inner dividers while no data shows.
    void _toggleNoDataLabelVisibility(bool visible);

    // VLChartWithXAxis:
    void refreshChart() override;
    gfx::Rect chartBounds() const override;
    std::optional<base::Date> rendererMinXValue() const override;
    std::optional<base::Date> rendererMaxXValue() const override;
    // ui::View:
    void layoutSubviews() override;

  private:
    void _layoutChartCanvas();

    std::shared_ptr<VLActivitySummaryChartRenderer> chartRenderer_;
    double animationDuration_ = 0.5;
    double dividerInset_ = 10;
    double segmentTopPadding_ = 0;
    double segmentBottomInset_ = 0;
    std::weak_ptr<VLActivitySummaryChartDelegate> delegate_;
    std::shared_ptr<ui::ImageView> chartCanvas_;
    std::shared_ptr<ui::View> topDividerView_;
    std::shared_ptr<ui::View> bottomDividerView_;
    std::shared_ptr<ui::View> exerciseDividerView_;
    std::shared_ptr<ui::View> standDividerView_;
};
