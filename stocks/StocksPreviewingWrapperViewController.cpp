/*
 * Embeds the wrapped controller when the view loads, in the containment order: parent link first,
 * then its view sized and added, then the didMove call.
 */
#include "StocksPreviewingWrapperViewController.h"

#include "ui/views/View.h"

StocksPreviewingWrapperViewController::StocksPreviewingWrapperViewController(
    std::shared_ptr<ui::ViewController> wrappedViewController)
    : wrappedViewController_(std::move(wrappedViewController)) {}

void StocksPreviewingWrapperViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    addChildViewController(wrappedViewController_);
    auto child = wrappedViewController_->view();
    child->setFrame(view()->bounds());
    // The flexible mask keeps the child filling the view when its bounds change later.
    child->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                               ui::ViewAutoresizingFlexibleHeight);
    view()->addSubview(child);
    wrappedViewController_->didMoveToParentViewController(shared_from_this());
}
