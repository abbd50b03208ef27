/*
 * Keeps the two column controllers it is given and sets up the split view in didCreate, with the
 * list-only column first.
 */
#include "MQSplitViewController.h"

#include <limits>

MQSplitViewController::MQSplitViewController(
    std::shared_ptr<ui::ViewController> listOnlyNavigationViewController,
    std::shared_ptr<ui::ViewController> recordAndListNavigationViewController)
    : listOnly_(std::move(listOnlyNavigationViewController)),
      recordAndList_(std::move(recordAndListNavigationViewController)) {}

void MQSplitViewController::didCreate() {
    ui::SplitViewController::didCreate();
    setPresentsWithGesture(false);
    setViewControllers({listOnly_, recordAndList_});
    setGutterWidth(0);
    // The largest finite float serves as the limit, so no practical width is cut.
    setMaximumPrimaryColumnWidth(std::numeric_limits<float>::max());
}
