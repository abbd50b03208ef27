#pragma once
// The base of the small chart views: reserves a gutter at the bottom and lays
// out one label per entry of an x-axis descriptor there, all shrunk by one
// ratio when the widest text does not fit its column, sliding in from the
// edges as labels are added and fading out as they go. Subclasses show the
// chart above the gutter and call layoutXAxisLabels from their layout. Main
// thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/VLAxisDescriptor.h"
#include "base/Date.h"
#include "ui/views/View.h"

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The outcome of one label layout pass.
struct _VLChartAxisLabelLayoutContext {
    std::vector<gfx::Rect> targetFrames;  // one per label, in label order
    double fontRatio = 1;                 // applied to every label's font size
};

class VLChartWithXAxis : public ui::View {
  public:
    static constexpr double kLabelAnimationDuration = 0.25;

    VLChartWithXAxis() = default;
    explicit VLChartWithXAxis(const gfx::Rect& frame) : ui::View(frame) {}

    std::string className() const override { return "VLChartWithXAxis"; }

    const std::shared_ptr<VLAxisDescriptor>& xAxisDescriptor() const { return xAxisDescriptor_; }
    // A new descriptor takes over the old one's range before it is kept.
    void setXAxisDescriptor(std::shared_ptr<VLAxisDescriptor> descriptor);
    double xAxisGutterHeight() const { return xAxisGutterHeight_; }
    void setXAxisGutterHeight(double height) { xAxisGutterHeight_ = height; }
    // The label views shown, in the descriptor's label order.
    const std::vector<std::shared_ptr<ui::Label>>& xAxisLabels() const { return xAxisLabels_; }
    const gfx::Rect& boundsCacheForAxisLayout() const { return boundsCacheForAxisLayout_; }

    virtual void refreshChart();
    // Makes the next label layout run even when the bounds stay.
    void setNeedsLayoutAxis();
    void layoutXAxisLabels();

    // The area the labels spread over and the x range they are placed in.
    virtual gfx::Rect chartBounds() const;
    virtual std::optional<base::Date> rendererMinXValue() const;
    virtual std::optional<base::Date> rendererMaxXValue() const;

    // A location of another type than the descriptor expects is a programming error.
    double _relativePositionForXPlaneValue(const base::Value& value) const;
    double _absolutePositionForXPlaneValue(const base::Value& value) const;
    double _xAxisColumnWidth() const;
    double _xAxisLabelPadding() const { return xAxisGutterHeight_; }
    _VLChartAxisLabelLayoutContext _xAxisLabelLayoutContextWithLabelObjects(
        const std::vector<VLAxisLabel>& labels,
        double centerY) const;

  protected:
    // Puts a top-aligned image view of the image in front, with the old view's
    // frame and filter, fades it in and the old one out over duration, then
    // removes the old one. Answers the new view.
    std::shared_ptr<ui::ImageView> crossFadeImageView(const std::shared_ptr<ui::ImageView>& oldView,
                                                      std::shared_ptr<gfx::Image> image,
                                                      double duration);

  private:
    void _layoutXAxisLabelsIfNeeded();
    void removeAllLabelViews();

    std::shared_ptr<VLAxisDescriptor> xAxisDescriptor_;
    double xAxisGutterHeight_ = 33;
    std::vector<std::shared_ptr<ui::Label>> xAxisLabels_;
    gfx::Rect boundsCacheForAxisLayout_{0, 0, 0, 0};
};
