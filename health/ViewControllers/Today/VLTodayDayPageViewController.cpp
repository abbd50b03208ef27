/*
 * Passes the pager's appearance events on to its delegate and places the shared profile button
 * according to the parent it moves to. Each override runs the base class first and then its own
 * part.
 */
#include "ViewControllers/Today/VLTodayDayPageViewController.h"

#include "healthui/PVNavigationController.h"
#include "healthui/PVProfileBarButtonItem.h"
#include "ui/controls/NavigationItem.h"

VLTodayDayPageViewController::VLTodayDayPageViewController()
    : ui::PageViewController(ui::PageViewControllerTransitionStyle::Scroll,
                             ui::PageViewControllerNavigationOrientation::Horizontal) {}

std::shared_ptr<VLTodayDayPageViewControllerDelegate> VLTodayDayPageViewController::dayDelegate()
    const {
    // Null when no delegate is set or when it is a plain page view controller delegate, so callers
    // test the result before each call.
    return std::dynamic_pointer_cast<VLTodayDayPageViewControllerDelegate>(delegate());
}

void VLTodayDayPageViewController::viewWillAppear(bool animated) {
    ui::PageViewController::viewWillAppear(animated);
    if (auto delegate = dayDelegate())
        delegate->dayPageViewControllerViewWillAppear(*this, animated);
}

void VLTodayDayPageViewController::viewWillDisappear(bool animated) {
    ui::PageViewController::viewWillDisappear(animated);
    if (auto delegate = dayDelegate())
        delegate->dayPageViewControllerViewWillDisappear(*this, animated);
}

void VLTodayDayPageViewController::viewDidAppear(bool animated) {
    ui::PageViewController::viewDidAppear(animated);
    if (auto delegate = dayDelegate())
        delegate->dayPageViewControllerViewDidAppear(*this, animated);
}

void VLTodayDayPageViewController::willMoveToParentViewController(
    const std::shared_ptr<ui::ViewController>& parent) {
    ui::PageViewController::willMoveToParentViewController(parent);
    // Leaving a parent changes nothing; the button is reconsidered only when a new parent comes.
    if (!parent)
        return;
    if (auto navigation = std::dynamic_pointer_cast<healthui::PVNavigationController>(parent)) {
        auto item = navigation->commonProfileBarButtonItem();
        navigationItem()->setRightBarButtonItem(item);
        // Held weakly, and remembered so that a later move to another kind of parent removes this
        // item alone and spares a button somebody else has set since.
        profileItem_ = item;
    } else if (auto item = profileItem_.lock();
               item && navigationItem()->rightBarButtonItem() == item) {
        // Bar button items are not polymorphic: the profile item is the one put here.
        navigationItem()->setRightBarButtonItem(nullptr);
    }
}
