/*
 * Applies a background colour and a side inset to a navigation controller. Both values may arrive
 * before the view exists: they are stored, then used by viewDidLoad and the layout pass.
 */
#include "MQDetailNavigationController.h"

#include "recordings/MQLayoutMetrics.h"
#include "recordings/MQUIConfiguration.h"
#include "ui/controls/NavigationBar.h"
#include "ui/views/View.h"

void MQDetailNavigationController::setUIConfiguration(
    std::shared_ptr<MQUIConfiguration> configuration) {
    // Compared by value, so an equal configuration in another object changes nothing.
    if (configuration_ && configuration && *configuration_ == *configuration)
        return;
    configuration_ = std::move(configuration);
    applyConfiguration();
}

void MQDetailNavigationController::setLayoutMetrics(std::shared_ptr<MQLayoutMetrics> metrics) {
    if (!(metrics_ && metrics && *metrics_ == *metrics && metrics_ == metrics))
        metrics_ = std::move(metrics);
    // Requested even for the same metrics object, so values changed inside it still reach the bar.
    if (auto view = viewIfLoaded())
        view->setNeedsLayout();
}

void MQDetailNavigationController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    applyConfiguration();
}

void MQDetailNavigationController::applyConfiguration() {
    if (auto view = viewIfLoaded(); view && configuration_)
        view->setBackgroundColor(configuration_->backgroundColor);
}

void MQDetailNavigationController::viewDidLayoutSubviews() {
    ui::NavigationController::viewDidLayoutSubviews();
    auto bar = navigationBar();
    auto view = viewIfLoaded();
    if (!bar || !view || !metrics_)
        return;
    double inset = metrics_->hDetailNavigationBarInset;
    auto frame = bar->frame();
    // Measured from the view's bounds, so repeated passes don't add up. A width of 320 and an
    // inset of 20 give x 20 and width 280; an inset over half the width gives 0, not a negative
    // width.
    bar->setFrame({{view->bounds().minX() + inset, frame.minY()},
                   {std::max(0.0, view->bounds().width() - 2 * inset), frame.height()}});
}
