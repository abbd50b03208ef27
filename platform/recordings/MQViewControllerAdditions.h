#pragma once
// The recordings library's helpers for view controllers, as free functions:
// adding a child that fills its parent, the layout-axis and size-class tests,
// copying bar items onto a navigation container's top item, the parent-chain
// test and the navigation-item hook that a controller hands up its parents
// to the nearest one that presents items (MQNavigationItemPresenting).

#include <functional>
#include <memory>

namespace ui {
class NavigationController;
class NavigationItem;
class ViewController;
}  // namespace ui

enum class MQLayoutAxis { Horizontal = 0, Vertical = 1 };

// Implemented by a controller that shapes the navigation items of the
// controllers below it.
class MQNavigationItemPresenting {
  public:
    virtual ~MQNavigationItemPresenting() = default;
    virtual std::shared_ptr<ui::NavigationItem> mq_navigationItemForPresentingNavigationItem(
        const std::shared_ptr<ui::NavigationItem>& item,
        const std::shared_ptr<ui::ViewController>& viewController) = 0;
};

void mq_addChildViewWithViewController(ui::ViewController& parent,
                                       const std::shared_ptr<ui::ViewController>& child);
void mq_loadViewIfNecessary(ui::ViewController& controller);
// Horizontal: the controller is wider than tall on a regular-width size class (the wide layout).
bool mq_isPrimaryLayoutAxis(ui::ViewController& controller, MQLayoutAxis axis);
bool mq_isHorizontalSizeClassRegularOrGreater(const ui::ViewController& controller);
void mq_changeTopNavigationItemPropertiesToPropertiesInNavigationItem(
    ui::NavigationController& navigationController,
    const std::shared_ptr<ui::NavigationItem>& item,
    bool animated);
bool mq_isDescendantOfViewController(const std::shared_ptr<ui::ViewController>& controller,
                                     const std::shared_ptr<ui::ViewController>& ancestor);
// Hands the item to the nearest ancestor of `asking` (from its parent up) that
// is MQNavigationItemPresenting; the item unchanged when there is none.
std::shared_ptr<ui::NavigationItem> mq_navigationItemForPresentingNavigationItem(
    const std::shared_ptr<ui::ViewController>& asking,
    const std::shared_ptr<ui::NavigationItem>& item);

// Screen updates: a controller whose screen is off (behind a transition, or
// shown by a service that is not visible) skips the work of keeping its views
// current. A controller's state is its own flag or any ancestor's.
void mq_setScreenUpdatesDisabled(const std::shared_ptr<ui::ViewController>& controller,
                                 bool disabled);
bool mq_screenUpdatesDisabled(const ui::ViewController& controller);
// From now on the handler hears each change of the controller's state (its
// own flag or an ancestor's), with the new state; it is dropped with the controller.
void mq_automaticallyUpdateScreenUpdatesDisabled(
    const std::shared_ptr<ui::ViewController>& controller,
    std::function<void(bool disabled)> handler);
