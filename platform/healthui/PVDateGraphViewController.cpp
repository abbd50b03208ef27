#include "healthui/PVDateGraphViewController.h"

#include "base/Make.h"

namespace healthui {

PVDateGraphViewController::PVDateGraphViewController(int64_t dateZoom,
                                                     int64_t previousDateZoom,
                                                     std::optional<double> previousXAxisSpace)
    : dateZoom_(dateZoom),
      previousDateZoom_(previousDateZoom),
      previousXAxisSpace_(previousXAxisSpace) {}

const std::shared_ptr<PVDateGraphView>& PVDateGraphViewController::graphView() {
    if (!graphView_)
        graphView_ = base::make<PVDateGraphView>(dateZoom_, previousDateZoom_, previousXAxisSpace_);
    return graphView_;
}

void PVDateGraphViewController::setGraphViewDelegateProxy(
    std::weak_ptr<PVGraphViewDelegate> proxy) {
    graphView()->setDelegate(std::move(proxy));
    if (graphView_->bounds().size.width > 0)
        graphView_->reloadSeries();
    else
        graphView_->setNeedsReloadSeries();
}

void PVDateGraphViewController::loadView() {
    setView(graphView());
}

}  // namespace healthui
