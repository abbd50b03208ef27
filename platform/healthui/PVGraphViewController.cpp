/*
 * Builds the hosted graph on the first request and hands that same instance to the delegate setter
 * and to the loading of the view.
 */
#include "healthui/PVGraphViewController.h"

namespace healthui {

const std::shared_ptr<PVDateGraphView>& PVGraphViewController::graphView() {
    if (!graphView_)
        graphView_ = makeGraph_();
    return graphView_;
}

void PVGraphViewController::setGraphViewDelegateProxy(std::weak_ptr<PVGraphViewDelegate> proxy) {
    // The delegate goes in before the reload, which asks it for the series; without a width the
    // reload is only marked as needed.
    graphView()->setDelegate(std::move(proxy));
    if (graphView_->bounds().size.width > 0)
        graphView_->reloadSeries();
    else
        graphView_->setNeedsReloadSeries();
}

void PVGraphViewController::loadView() {
    setView(graphView());
}

}  // namespace healthui
