/*
 * Lays out one label per axis entry in the strip at the bottom, reusing the label views already
 * shown. A call to layoutXAxisLabels does work only when the bounds differ from the cached ones;
 * setNeedsLayoutAxis clears that cache, and refreshChart and a new descriptor go through it. A
 * pass first matches the number of views to the number of labels, then computes target frames and
 * one shared font ratio, and finally moves each view to its target. Positions come from the
 * descriptor's x range, so both ends must be set before labels appear.
 */
#include "Charts/VLChartWithXAxis.h"

#include <cmath>
#include <deque>
#include <utility>

#include "Charts/VLChartPosition.h"
#include "base/Assert.h"
#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "gfx/TextLayout.h"
#include "healthui/PVUIUtilities.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

namespace {

gfx::Size oneLineSize(const std::string& text, const gfx::Font& font) {
    gfx::TextAttributes attributes;
    attributes.font = font;
    gfx::TextLayoutOptions options;
    options.numberOfLines = 1;
    return gfx::TextLayout::sizeThatFits(gfx::AttributedText(text, attributes), {0, 0}, options);
}

// Runs the changes as an animation over duration, or at once for 0.
void animateOver(double duration,
                 const std::function<void()>& changes,
                 ui::View::CompletionBlock completion = nullptr) {
    // Without a duration the completion runs before this returns, so a view it removes is gone at
    // once.
    if (duration <= 0) {
        ui::View::performWithoutAnimation(changes);
        if (completion)
            completion(true);
        return;
    }
    ui::View::animate(duration, changes, std::move(completion));
}

}  // namespace

void VLChartWithXAxis::setXAxisDescriptor(std::shared_ptr<VLAxisDescriptor> descriptor) {
    // Compared by identity, so changing the labels inside the current descriptor needs
    // setNeedsLayoutAxis to show.
    if (descriptor == xAxisDescriptor_)
        return;
    // The range must be copied while xAxisDescriptor_ still points to the old descriptor. With no
    // old one, the new descriptor's range is cleared.
    if (descriptor) {
        descriptor->setMinValue(xAxisDescriptor_ ? xAxisDescriptor_->minValue() : std::nullopt);
        descriptor->setMaxValue(xAxisDescriptor_ ? xAxisDescriptor_->maxValue() : std::nullopt);
    }
    xAxisDescriptor_ = std::move(descriptor);
    refreshChart();
}

void VLChartWithXAxis::refreshChart() {
    setNeedsLayoutAxis();
}

void VLChartWithXAxis::setNeedsLayoutAxis() {
    // An empty rect never equals the bounds of a layout that runs, because areas without width or
    // height return before the comparison.
    boundsCacheForAxisLayout_ = gfx::Rect{0, 0, 0, 0};
}

void VLChartWithXAxis::layoutXAxisLabels() {
    _layoutXAxisLabelsIfNeeded();
}

gfx::Rect VLChartWithXAxis::chartBounds() const {
    return bounds();
}

std::optional<base::Date> VLChartWithXAxis::rendererMinXValue() const {
    return xAxisDescriptor_ ? xAxisDescriptor_->minValue() : std::nullopt;
}

std::optional<base::Date> VLChartWithXAxis::rendererMaxXValue() const {
    return xAxisDescriptor_ ? xAxisDescriptor_->maxValue() : std::nullopt;
}

double VLChartWithXAxis::_relativePositionForXPlaneValue(const base::Value& value) const {
    BASE_ASSERT(xAxisDescriptor_ && value.type() == xAxisDescriptor_->expectedDataType(),
                "Invalid data type on X Plane");
    // A missing end of the range is passed on as NaN, since the position function takes plain
    // numbers.
    const auto seconds = [](const std::optional<base::Date>& d) {
        return d ? d->timeIntervalSinceReferenceDate() : std::nan("");
    };
    return VLChartRelativePositionForXPlaneValue(value.asDate().timeIntervalSinceReferenceDate(),
                                                 seconds(rendererMinXValue()),
                                                 seconds(rendererMaxXValue()));
}

double VLChartWithXAxis::_absolutePositionForXPlaneValue(const base::Value& value) const {
    return VLChartAbsolutePositionForXPlaneValue(*this, _relativePositionForXPlaneValue(value),
                                                 chartBounds());
}

// Each label gets an equal share of the chart width: 300 points and 6 labels give columns of 50.
// Without labels the full width is answered, which avoids dividing by zero.
double VLChartWithXAxis::_xAxisColumnWidth() const {
    auto labels = xAxisDescriptor_ ? xAxisDescriptor_->axisLabels() : std::nullopt;
    const size_t count = labels ? labels->size() : 0;
    return count ? chartBounds().width() / static_cast<double>(count) : chartBounds().width();
}

_VLChartAxisLabelLayoutContext VLChartWithXAxis::_xAxisLabelLayoutContextWithLabelObjects(
    const std::vector<VLAxisLabel>& labels,
    double centerY) const {
    const double column = _xAxisColumnWidth();
    _VLChartAxisLabelLayoutContext context;
    const VLAxisLabel* widest = nullptr;
    double largestOverflow = 0;
    for (const auto& label : labels) {
        const gfx::Size size = oneLineSize(label.text, label.labelFont);
        const double x = _absolutePositionForXPlaneValue(label.location);
        // The frame is a full column wide and centred on the label's location: x = 75 with a
        // column of 50 spans 50 to 100 before the rounding to screen pixels.
        context.targetFrames.push_back(healthui::PVUIRectIntegralToScreenScale(
            {x - column / 2, centerY - size.height / 2, column, size.height}));
        const double overflow = size.width - column;
        // The small threshold keeps rounding noise from shrinking the text. All columns are
        // equally wide, so the largest overflow belongs to the widest text.
        if (overflow > 1.1920928955078125e-7 && overflow > largestOverflow) {
            largestOverflow = overflow;
            widest = &label;
        }
    }
    if (!widest)
        return context;
    // This value stays when even 0.2 is too wide. Otherwise the first ratio that fits wins: if a
    // text 60 wide scales evenly, a column of 50 rejects 0.9 (54) and takes 0.8 (48).
    context.fontRatio = 0.1;
    for (double ratio : {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2}) {
        const gfx::Font font = widest->labelFont.withSize(ratio * widest->labelFont.pointSize());
        if (oneLineSize(widest->text, font).width <= column) {
            context.fontRatio = ratio;
            break;
        }
    }
    return context;
}

// Removes the views without a fade. The next layout then starts from no old views and places its
// labels without animation.
void VLChartWithXAxis::removeAllLabelViews() {
    for (const auto& view : xAxisLabels_)
        view->removeFromSuperview();
    xAxisLabels_.clear();
}

void VLChartWithXAxis::_layoutXAxisLabelsIfNeeded() {
    const gfx::Rect area = bounds();
    if (area.width() <= 0 || area.height() <= 0 || area == boundsCacheForAxisLayout_)
        return;
    auto labels = xAxisDescriptor_ ? xAxisDescriptor_->axisLabels() : std::nullopt;
    // Without an x range there is nowhere to place the labels.
    if (!labels || labels->empty() || !rendererMinXValue() || !rendererMaxXValue()) {
        removeAllLabelViews();
        // The bounds are not cached here, so a later pass with the same bounds tries again once
        // labels and range are there.
        return;
    }
    boundsCacheForAxisLayout_ = area;
    const size_t oldCount = xAxisLabels_.size();
    const double centerY = VLRoundToViewScale(*this, area.maxY() - _xAxisLabelPadding() * 0.5);
    // The first labels appear in place; only changes to labels already shown are animated.
    const double duration = oldCount > 0 ? kLabelAnimationDuration : 0;

    std::deque<std::shared_ptr<ui::Label>> views(xAxisLabels_.begin(), xAxisLabels_.end());
    // Views are added at the right and left edge in turn, so the old ones stay near the middle: A
    // B C grown to five becomes E A B C D.
    bool atEnd = true;
    while (views.size() < labels->size()) {
        auto view = base::make<ui::Label>();
        view->setAlpha(0);
        view->setTextAlignment(gfx::TextAlignment::Center);
        addSubview(view);
        ui::View::performWithoutAnimation([&] {
            view->setFrame({atEnd ? area.maxX() : 0, centerY, 0, 0});
        });
        if (atEnd)
            views.push_back(view);
        else
            views.push_front(view);
        atEnd = !atEnd;
    }
    // Surplus views leave from alternate ends too, starting at the right. They drop out of the
    // list now but stay on screen until their fade is over.
    while (views.size() > labels->size()) {
        std::shared_ptr<ui::Label> view;
        if (atEnd) {
            view = views.back();
            views.pop_back();
        } else {
            view = views.front();
            views.pop_front();
        }
        atEnd = !atEnd;
        std::weak_ptr<ui::Label> weak = view;
        animateOver(
            duration, [&] { view->setAlpha(0); },
            [weak](bool) {
                if (auto gone = weak.lock())
                    gone->removeFromSuperview();
            });
    }

    const auto context = _xAxisLabelLayoutContextWithLabelObjects(*labels, centerY);
    std::deque<std::shared_ptr<ui::Label>> placed;
    // Both lists have the same length here, so back() never meets an empty deque. Taking views
    // from the back while pushing to the front keeps them in label order.
    for (size_t i = labels->size(); i-- > 0;) {
        const VLAxisLabel& label = (*labels)[i];
        const gfx::Rect& target = context.targetFrames[i];
        auto view = views.back();
        views.pop_back();
        view->setFont(
            healthui::PVUIEqualDoubles(context.fontRatio, 1)
                ? label.labelFont
                : label.labelFont.withSize(context.fontRatio * label.labelFont.pointSize()));
        view->setText(label.text);
        if (label.labelColor)
            view->setTextColor(*label.labelColor);
        view->setCompositingFilter(label.compositingFilter);
        // The view takes its final size around its present centre before the animation, so that
        // only its position and alpha animate and the text doesn't stretch.
        ui::View::performWithoutAnimation([&] {
            const double centerX = view->center().x;
            view->setFrame({centerX - target.width() / 2, centerY - target.height() / 2,
                            target.width(), target.height()});
        });
        animateOver(duration, [&] {
            view->setFrame(target);
            view->setAlpha(1);
        });
        placed.push_front(view);
    }
    xAxisLabels_.assign(placed.begin(), placed.end());
}

// Both views overlap during the fade, and the caller must keep the returned view in place of the
// old one. The changes capture locals by reference, so this relies on animate running them before
// it returns.
std::shared_ptr<ui::ImageView> VLChartWithXAxis::crossFadeImageView(
    const std::shared_ptr<ui::ImageView>& oldView,
    std::shared_ptr<gfx::Image> image,
    double duration) {
    auto view = base::make<ui::ImageView>();
    view->setFrame(oldView->frame());
    view->setCompositingFilter(oldView->compositingFilter());
    view->setImage(std::move(image));
    view->setContentMode(ui::ViewContentMode::Top);
    view->setAlpha(0);
    addSubview(view);
    std::weak_ptr<ui::ImageView> weakOld = oldView;
    ui::View::animate(
        duration,
        [&] {
            oldView->setAlpha(0);
            view->setAlpha(1);
        },
        [weakOld](bool) {
            if (auto old = weakOld.lock())
                old->removeFromSuperview();
        });
    return view;
}
