#include "recordings/MQViewControllerAdditions.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/NavigationItem.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"

void mq_addChildViewWithViewController(ui::ViewController& parent,
                                       const std::shared_ptr<ui::ViewController>& child) {
    auto parentView = parent.view();
    parent.addChildViewController(child);
    auto childView = child->view();
    childView->setFrame(parentView->bounds());
    childView->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                   ui::ViewAutoresizingFlexibleHeight);
    parentView->addSubview(childView);
    child->didMoveToParentViewController(parent.shared_from_this());
}

void mq_loadViewIfNecessary(ui::ViewController& controller) {
    controller.loadViewIfNeeded();
}

bool mq_isHorizontalSizeClassRegularOrGreater(const ui::ViewController& controller) {
    return controller.traitCollection().horizontalSizeClass() ==
           ui::UserInterfaceSizeClass::Regular;
}

bool mq_isPrimaryLayoutAxis(ui::ViewController& controller, MQLayoutAxis axis) {
    gfx::Size size;
    if (auto view = controller.viewIfLoaded(); view && view->bounds().width() > 0)
        size = view->bounds().size;
    else if (auto screen = ui::Screen::main())
        size = screen->bounds().size;
    bool wide = size.width > size.height && mq_isHorizontalSizeClassRegularOrGreater(controller);
    return axis == MQLayoutAxis::Horizontal ? wide : !wide;
}

void mq_changeTopNavigationItemPropertiesToPropertiesInNavigationItem(
    ui::NavigationController& navigationController,
    const std::shared_ptr<ui::NavigationItem>& item,
    bool animated) {
    auto top = navigationController.topViewController();
    if (!top || !item)
        return;
    auto target = top->navigationItem();
    if (target == item)
        return;
    target->setTitle(item->title());
    target->setLeftBarButtonItems(item->leftBarButtonItems(), animated);
    target->setRightBarButtonItems(item->rightBarButtonItems(), animated);
}

bool mq_isDescendantOfViewController(const std::shared_ptr<ui::ViewController>& controller,
                                     const std::shared_ptr<ui::ViewController>& ancestor) {
    if (!controller || !ancestor)
        return false;
    for (auto vc = controller; vc; vc = vc->parentViewController()) {
        if (vc == ancestor)
            return true;
    }
    return false;
}

std::shared_ptr<ui::NavigationItem> mq_navigationItemForPresentingNavigationItem(
    const std::shared_ptr<ui::ViewController>& asking,
    const std::shared_ptr<ui::NavigationItem>& item) {
    if (!asking)
        return item;
    for (auto vc = asking->parentViewController(); vc; vc = vc->parentViewController()) {
        if (auto presenting = std::dynamic_pointer_cast<MQNavigationItemPresenting>(vc))
            return presenting->mq_navigationItemForPresentingNavigationItem(item, asking);
    }
    return item;
}
