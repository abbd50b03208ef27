// The selection half of the interactive chart: the annotation over a held
// point or range, its two lines down to the points, the header naming the
// selected series, and the navigator hidden while a selection lasts.

#include <cmath>
#include <limits>

#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "InteractiveCharts/VLTimeScopeControl.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVUIUtilities.h"
#include "ui/app/FeedbackGenerator.h"
#include "ui/gestures/TapGestureRecognizer.h"

using namespace healthui;

namespace {

constexpr double kFadeDuration = 0.25;
constexpr double kMargin = 2;
constexpr double kExtensionWidth = 2;

// Snaps to the nearest device pixel. With a pixel of 0.5, 10.3 becomes 20.6 pixels, rounds to 21
// and returns as 10.5. If no positive pixel size is available it rounds to whole points, which
// avoids a division by zero.
double roundToPixels(double value) {
    const double pixel = PVUIOnePixel();
    return pixel > 0 ? std::round(value / pixel) * pixel : std::round(value);
}

}  // namespace

// Hooks.

std::shared_ptr<VLInteractiveChartAnnotationView>
VLInteractiveChartViewController::createAnnotationView() {
    auto view = base::make<VLInteractiveChartAnnotationView>();
    view->setShowSeparators(true);
    return view;
}

void VLInteractiveChartViewController::installAnnotationDataSourceForAnnotationView(
    VLInteractiveChartAnnotationView& annotationView) {
    annotationView.setDataSource(annotationDataSource_);
}

void VLInteractiveChartViewController::configureAnnotationViewBeforeDisplay(
    VLInteractiveChartAnnotationView& annotationView,
    const std::vector<std::shared_ptr<ui::View>>& extensions) {
    // A chart with one display type uses that type's colour. Several types share the key colour,
    // since no single one stands for the chart. The lines copy the annotation's background so that
    // they look like one shape.
    const auto all = allDisplayTypes();
    std::optional<gfx::Color> color;
    if (all.size() == 1)
        color = colorForDisplayType(*all.front());
    annotationView.setBackgroundColor(color.value_or(PVHealthKeyColor()));
    for (const auto& extension : extensions)
        extension->setBackgroundColor(annotationView.backgroundColor());
}

void VLInteractiveChartViewController::updateSelectionAnnotationDataSourceForContext(
    const PVGraphViewPointSelectionContext& context,
    const PVDisplayTypePtr& displayType,
    int64_t) {
    if (annotationDataSource_)
        annotationDataSource_->updateWithSelectionContext(context, displayType, dateZoom());
}

// Graph view reports.

void VLInteractiveChartViewController::graphViewDidUpdateSelectedPoint(
    PVDateGraphView&,
    const std::vector<PVGraphViewPointSelectionContext>& contexts) {
    if (contexts.empty() || !annotationView_)
        return;
    // A selection begins only once some context carries records, so holding an empty spot shows
    // nothing. The flag makes the fade and the haptic tap happen once per selection, not on each
    // move of the finger.
    if (!selectionHasStarted_) {
        size_t records = 0;
        for (const auto& context : contexts)
            records += context.userInfo.size();
        if (records == 0)
            return;
        setupAnnotationViewState();
        selectionHasStarted_ = true;
    }
    // Only the first context drives the annotation; the others count just towards the record check
    // above. Missing range ends are treated as x 0 in window points.
    const PVGraphViewPointSelectionContext& current = contexts.front();
    const double a = rootX(current.selectedRangeXValues.minValue().value_or(0));
    const double b = rootX(current.selectedRangeXValues.maxValue().value_or(0));
    const double xmin = std::min(a, b);
    const double xmax = std::max(a, b);
    const auto displayType = displayTypeForSeries(current.selectedSeries);

    // This refers to the member itself, so the comparisons must finish before the member is
    // overwritten at the end of the method.
    const auto& previous = previouslySelectedPointContext_;
    const bool unchanged =
        previous &&
        (previous->selectedPathIndexRange.minValue() ==
         current.selectedPathIndexRange.minValue()) &&
        (previous->selectedPathIndexRange.maxValue() ==
         current.selectedPathIndexRange.maxValue()) &&
        previous->selectedSeries == current.selectedSeries &&
        (previous->selectedRangeXValues.minValue() == current.selectedRangeXValues.minValue()) &&
        (previous->selectedRangeXValues.maxValue() == current.selectedRangeXValues.maxValue());
    // The header is touched only when the series changes, so moving along one line does not
    // restart its fade.
    if (!previous || previous->selectedSeries != current.selectedSeries)
        setSelectedGraphSeries(current.selectedSeries, true);
    if (!unchanged) {
        // The order matters: the content is reloaded first because the annotation's width is
        // measured from it, and the lines come last because they depend on that width and on the
        // annotation's frame.
        updateSelectionAnnotationDataSourceForContext(current, displayType, dateZoom());
        annotationView_->reloadData();
        layoutAnnotationViewWithCenterX((xmin + xmax) / 2);
        layoutAnnotationViewExtensionsWithSelectionContext(current);
    }
    // Besides serving the next comparison, the stored context gives the anchor date when the scope
    // changes during a selection.
    previouslySelectedPointContext_ = current;
}

// The reset also forgets the previous context, so the first report of the next selection is
// handled as new.
void VLInteractiveChartViewController::graphViewDidEndSelection(PVDateGraphView&) {
    resetAnnotationViewState();
    selectionHasStarted_ = false;
}

void VLInteractiveChartViewController::graphViewDidUpdateLegendViewsWithTopLegendFrame(
    PVDateGraphView&,
    gfx::Rect frame) {
    if (frame.isNull())
        return;
    const double pixel = PVUIOnePixel();
    // Lines over the plot normally end at the legend's bottom, and those left of it one pixel
    // below its top. For a legend at y 10 with height 30 and a pixel of 0.5, that gives 40 and
    // 10.5. An empty frame gives 10.5 for both.
    annotationExtensionExpectedBottomY_ = frame.isEmpty() ? frame.minY() + pixel : frame.maxY();
    annotationExtensionShortBottomY_ = frame.minY() + pixel;
}

void VLInteractiveChartViewController::graphViewDidUpdateAnnotationViewContentWithContexts(
    PVDateGraphView&,
    const std::vector<PVGraphViewPointSelectionContext>& contexts) {
    if (contexts.empty() || !annotationView_)
        return;
    // Refreshes the content in place. The annotation and its lines are not laid out again, because
    // the selected position has not been reported as changed.
    updateSelectionAnnotationDataSourceForContext(
        contexts.front(), displayTypeForSeries(contexts.front().selectedSeries), dateZoom());
    annotationView_->reloadData();
}

// Deselection.

const std::shared_ptr<ui::GestureRecognizer>&
VLInteractiveChartViewController::deselectionTapRecognizer() {
    // Created on first use and then kept. The block holds this controller weakly, since the
    // controller owns the recognizer and a strong capture would form a cycle.
    if (!deselectionTapRecognizer_) {
        auto tap = std::make_shared<ui::TapGestureRecognizer>(
            base::weakBlock(this, [](const auto& self, ui::GestureRecognizer& recognizer) {
                self->handleDeselectionTap(recognizer);
            }));
        tap->setDelegate(base::sharedFrom<ui::GestureRecognizerDelegate>(this));
        // Touches still reach the views underneath, so controls keep working while the recognizer
        // watches for a tap.
        tap->setCancelsTouchesInView(false);
        // A tap must not end a selection that the graph's multi-touch recognizer is still
        // handling. Graphs created later get the same dependency when they replace this one.
        if (auto* graph = graphView())
            if (auto multiTouch = graph->multiTouchGestureRecognizer())
                tap->requireGestureRecognizerToFail(multiTouch);
        deselectionTapRecognizer_ = tap;
    }
    return deselectionTapRecognizer_;
}

// The deselection tap may begin only while an annotation is showing. Other recognizers that ask
// this delegate are not held back.
bool VLInteractiveChartViewController::gestureRecognizerShouldBegin(
    ui::GestureRecognizer& recognizer) {
    if (&recognizer == deselectionTapRecognizer_.get())
        return isShowingAnnotationView();
    return true;
}

void VLInteractiveChartViewController::handleDeselectionTap(ui::GestureRecognizer& recognizer) {
    // A tap on the scope control keeps the selection (the control acts on it).
    if (radioButtons_ &&
        radioButtons_->bounds().contains(recognizer.locationInView(radioButtons_.get())))
        return;
    // The annotation is not reset here; that happens in graphViewDidEndSelection, when the graph
    // reports the end.
    if (auto* graph = graphView())
        graph->finishSelection();
}

// State.

PVDisplayTypePtr VLInteractiveChartViewController::displayTypeForSeries(
    const PVGraphSeriesPtr& series) const {
    if (!series)
        return nullptr;
    // Managers are asked in order at the current zoom, and the first match wins. A series that
    // belongs to another zoom level may find no match, and the null result makes the header treat
    // it as no selection.
    for (const auto& manager : configurationManagers())
        if (auto configuration = manager->configurationForGraphSeries(*series, dateZoom()))
            return configuration->displayType();
    return nullptr;
}

// Appends to three parallel vectors, in which index i describes the same line. They must keep
// equal lengths, because placement uses one index for all three. The lines start hidden and
// transparent until a selection begins.
void VLInteractiveChartViewController::setupAnnotationViewExtensionWithCount(int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        auto extension = base::make<ui::View>();
        extension->setHidden(true);
        extension->setAlpha(0);
        view()->addSubview(extension);
        annotationExtensions_.push_back(extension);
        annotationExtensionCenterX_.push_back(0);
        annotationExtensionBottomY_.push_back(0);
    }
}

void VLInteractiveChartViewController::setupAnnotationViewState() {
    // Colours are set before anything becomes visible, and the views are unhidden before the fade,
    // since a hidden view would not show it.
    configureAnnotationViewBeforeDisplay(*annotationView_, annotationExtensions_);
    annotationView_->setHidden(false);
    for (const auto& extension : annotationExtensions_)
        extension->setHidden(false);
    view()->bringSubviewToFront(annotationView_);
    auto annotation = annotationView_;
    auto navigator = currentTimeView_;
    ui::View::animate(kFadeDuration, [annotation, navigator] {
        navigator->setAlpha(0);
        annotation->setAlpha(1);
    });
    // The lines appear at once, outside the animation block, while the annotation fades in and the
    // navigator fades out.
    for (const auto& extension : annotationExtensions_)
        extension->setAlpha(1);
    if (feedbackGenerator_)
        feedbackGenerator_->impactOccurred();
}

void VLInteractiveChartViewController::resetAnnotationViewState() {
    if (annotationView_) {
        auto annotation = annotationView_;
        auto navigator = currentTimeView_;
        // Read now and captured, so the navigator comes back only for a chart with a date axis.
        const bool dateAxis = chartHasDateAxis();
        auto extensions = annotationExtensions_;
        ui::View::animate(
            kFadeDuration,
            [annotation, navigator, dateAxis] {
                if (dateAxis)
                    navigator->setAlpha(1);
                annotation->setAlpha(0);
            },
            [annotation, extensions](bool) {
                // A selection that began meanwhile keeps its annotation.
                if (annotation->alpha() > 0)
                    return;
                // Hiding waits for the end of the fade, otherwise the annotation would vanish at
                // its start.
                annotation->setHidden(true);
                for (const auto& extension : extensions)
                    extension->setHidden(true);
            });
        // As on appearing, the lines change at once while the annotation fades.
        for (const auto& extension : annotationExtensions_)
            extension->setAlpha(0);
    }
    setSelectedGraphSeries(nullptr, true);
    // With no previous context, the next report always updates the annotation, and a later scope
    // change no longer anchors on this point.
    previouslySelectedPointContext_.reset();
}

void VLInteractiveChartViewController::setSelectedGraphSeries(const PVGraphSeriesPtr& series,
                                                              bool animated) {
    const auto displayType = displayTypeForSeries(series);
    // Set before layout is forced below, so that the pass already sees the new state. A series
    // without a display type gives 0, the same as no selection.
    displayState_ = displayType ? 1 : 0;
    if (displayType)
        updateSelectedSeriesLabel(displayType);
    // Layout is forced only on a loaded view, because asking for the view earlier would load it.
    if (isViewLoaded()) {
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
    }
    if (!selectedDateRangeLabelEnabled() || !chartHasDateAxis() || !selectedPointDateLabel_)
        return;
    auto dateLabel = selectedPointDateLabel_;
    auto unitLabel = selectedSeriesUnitLabel_;
    const bool found = displayType != nullptr;
    // The date and unit labels take turns: a found display type shows the date and hides the unit,
    // and clearing the selection reverses this.
    const auto apply = [dateLabel, unitLabel, found] {
        dateLabel->setAlpha(found ? 1 : 0);
        unitLabel->setAlpha(found ? 0 : 1);
    };
    if (animated)
        ui::View::animate(kFadeDuration, apply);
    else
        apply();
}

// Placement.

double VLInteractiveChartViewController::rootX(double windowX) const {
    // The graph reports x in window points; the annotation lives in the root view.
    const auto root = viewIfLoaded();
    return root ? root->convertPointFromView({windowX, 0}, nullptr).x : windowX;
}

double VLInteractiveChartViewController::annotationViewTop() const {
    // With an origin of 10 and a banner bottom of 20, the annotation starts at 72 when the time
    // scope is enabled and at 30 when it is not.
    return originY_ + (timeScopeEnabled() ? 42 : 0) + bannerBottom_;
}

void VLInteractiveChartViewController::layoutAnnotationViewWithCenterX(double x) {
    if (!annotationView_)
        return;
    const double width = annotationView_->compressedWidth();
    const double rootWidth = view()->bounds().width();
    // Centres the annotation on x but keeps it inside the root view with a margin of 2. For a root
    // width of 320 and an annotation width of 100, x 30 gives -20, raised to 2, and x 300 gives
    // 250, lowered to 218. The right limit is applied last and so takes precedence.
    double left = std::max(x - width / 2, kMargin);
    left = std::min(left, rootWidth - width - kMargin);
    annotationViewOriginX_ = roundToPixels(left);
    annotationView_->setFrame({annotationViewOriginX_, annotationViewTop(), width,
                               VLInteractiveChartAnnotationView::kHeight});
    annotationView_->layoutIfNeeded();
    // The lines hang from the annotation's lower edge, so they are placed again after its frame
    // has changed.
    placeAnnotationExtensions();
}

void VLInteractiveChartViewController::layoutAnnotationViewExtensionsWithSelectionContext(
    const PVGraphViewPointSelectionContext& context) {
    if (annotationExtensions_.empty())
        return;
    const double a = rootX(context.selectedRangeXValues.minValue().value_or(0));
    const double b = rootX(context.selectedRangeXValues.maxValue().value_or(0));
    const double xmin = std::min(a, b);
    const double xmax = std::max(a, b);
    // An earlier wide range or single point may have hidden lines, so they are shown again before
    // this selection decides.
    for (const auto& extension : annotationExtensions_)
        extension->setHidden(false);
    // Left of the plot the lines stop at the legend's top.
    double margin = 0;
    if (auto* graph = graphView())
        margin = graph->convertPointToView({graph->plotRectForStack(0).minX(), 0}, view().get()).x;
    const auto bottomFor = [&](double x) {
        return x < margin ? annotationExtensionShortBottomY_ : annotationExtensionExpectedBottomY_;
    };
    if (xmax - xmin > std::numeric_limits<double>::epsilon()) {
        // When the range is wider than the annotation, lines at its ends would hang beside the
        // box, so they are hidden. With a width of 100, a range from 40 to 200 hides them, while
        // 40 to 110 puts them at 40 and 110.
        if (annotationView_->compressedWidth() < xmax - xmin) {
            for (const auto& extension : annotationExtensions_)
                extension->setHidden(true);
            return;
        }
        annotationExtensionCenterX_[0] = roundToPixels(xmin);
        annotationExtensionBottomY_[0] = bottomFor(xmin);
        if (annotationExtensions_.size() > 1) {
            annotationExtensionCenterX_[1] = roundToPixels(xmax);
            annotationExtensionBottomY_[1] = bottomFor(xmax);
        }
    } else {
        // A selection without width needs one line, so of two lines the last is hidden and the
        // first marks the point.
        annotationExtensions_.back()->setHidden(true);
        annotationExtensionCenterX_[0] = roundToPixels(xmin);
        annotationExtensionBottomY_[0] = bottomFor(xmin);
    }
    placeAnnotationExtensions();
}

void VLInteractiveChartViewController::placeAnnotationExtensions() {
    if (!annotationView_ || !graphWrapper_)
        return;
    const double top = annotationView_->frame().maxY();
    for (size_t i = 0; i < annotationExtensions_.size(); ++i) {
        // The stored bottoms are measured inside the graph wrapper, so its top is added to reach
        // root view coordinates. With the wrapper at 80, a stored bottom of 50 and the annotation
        // ending at 100, the line runs from 100 to 130. The height is held at 0 if the annotation
        // reaches below that bottom.
        const double bottom = graphWrapper_->frame().minY() + annotationExtensionBottomY_[i];
        annotationExtensions_[i]->setFrame({annotationExtensionCenterX_[i] - kExtensionWidth / 2,
                                            top, kExtensionWidth, std::max(0.0, bottom - top)});
    }
}
