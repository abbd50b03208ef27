/*
 * Places child controllers, answers questions about their layout and position, and tracks which
 * controllers have screen updates turned off. Several functions walk the parent chain and stop at
 * the first match. The flags and handlers for screen updates live in a map beside the controllers,
 * keyed by address and checked through weak pointers. Setting a flag works out the state of each
 * follower again and calls the handlers of those whose state differs from the last one recorded.
 */
#include "recordings/MQViewControllerAdditions.h"

#include <map>
#include <vector>

#include "base/MainThread.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/NavigationItem.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"

void mq_addChildViewWithViewController(ui::ViewController& parent,
                                       const std::shared_ptr<ui::ViewController>& child) {
    auto parentView = parent.view();
    // The child joins the parent before its view is added, and is told of the move only once that
    // view is in place.
    parent.addChildViewController(child);
    auto childView = child->view();
    childView->setFrame(parentView->bounds());
    // The frame is set only once, so the flexible width and height are what keep the child filling
    // the parent when it is resized later.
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
    // viewIfLoaded avoids loading the view just to answer. Until there is a view with a width, the
    // main screen's size is used.
    if (auto view = controller.viewIfLoaded(); view && view->bounds().width() > 0)
        size = view->bounds().size;
    else if (auto screen = ui::Screen::main())
        size = screen->bounds().size;
    // In a regular width class, 1024 by 768 is wide and 768 by 1024 is not. A square or a compact
    // width is not wide either, and since the answer for one axis negates the other, exactly one
    // axis is primary.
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
    // When the item already belongs to the top controller, there is nothing to copy.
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
    // The walk starts at the controller itself, so a controller counts as its own descendant.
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
        // The nearest presenter decides: its answer is returned as it is, and presenters further
        // up are not asked.
        if (auto presenting = std::dynamic_pointer_cast<MQNavigationItemPresenting>(vc))
            return presenting->mq_navigationItemForPresentingNavigationItem(item, asking);
    }
    return item;
}

namespace {

// One controller's own flag, and its handler if one was registered. lastReported is the state the
// handler was last listed to hear, or the state at registration, and serves to tell real changes
// from repeated ones.
struct ScreenUpdatesEntry {
    std::weak_ptr<ui::ViewController> controller;
    bool disabled = false;
    std::function<void(bool)> handler;
    bool lastReported = false;
};

// Keyed by address; an entry whose controller is gone is dropped on the next use.
std::map<const ui::ViewController*, ScreenUpdatesEntry>& screenUpdatesEntries() {
    // The map is not deleted, so it stays usable while other statics are destroyed at exit.
    static auto* entries = new std::map<const ui::ViewController*, ScreenUpdatesEntry>();
    return *entries;
}

void pruneScreenUpdatesEntries() {
    auto& entries = screenUpdatesEntries();
    for (auto it = entries.begin(); it != entries.end();)
        it = it->second.controller.expired() ? entries.erase(it) : std::next(it);
}

ScreenUpdatesEntry& entryFor(const std::shared_ptr<ui::ViewController>& controller) {
    // Pruning first drops an entry left by a dead controller at the same address, so a new
    // controller does not inherit its flag or handler.
    pruneScreenUpdatesEntries();
    auto& entry = screenUpdatesEntries()[controller.get()];
    // A fresh slot holds an empty weak pointer, so the comparison fails and the entry is bound to
    // this controller here.
    if (entry.controller.lock() != controller)
        entry = ScreenUpdatesEntry{controller, false, nullptr, false};
    return entry;
}

bool ownScreenUpdatesDisabled(const ui::ViewController& controller) {
    auto& entries = screenUpdatesEntries();
    auto found = entries.find(&controller);
    // The lookup does not prune, so it must test for expiry itself: a new controller may have the
    // address of a dead one.
    return found != entries.end() && !found->second.controller.expired() && found->second.disabled;
}

}  // namespace

bool mq_screenUpdatesDisabled(const ui::ViewController& controller) {
    if (ownScreenUpdatesDisabled(controller))
        return true;
    for (auto parent = controller.parentViewController(); parent;
         parent = parent->parentViewController())
        if (ownScreenUpdatesDisabled(*parent))
            return true;
    return false;
}

void mq_setScreenUpdatesDisabled(const std::shared_ptr<ui::ViewController>& controller,
                                 bool disabled) {
    BASE_ASSERT_MAIN_THREAD();
    if (!controller)
        return;
    entryFor(controller).disabled = disabled;
    // Followers whose state changed hear it (a handler may change entries: copy first).
    std::vector<std::pair<std::shared_ptr<ui::ViewController>, std::function<void(bool)>>> calls;
    // All followers are checked, since a flag also counts for the controllers below the one it was
    // set on. If a parent's flag is turned on, a following child goes from false to true and is
    // listed; a child whose own flag was already set stays at true and is not.
    for (auto& [key, follower] : screenUpdatesEntries()) {
        auto followed = follower.controller.lock();
        if (!followed || !follower.handler)
            continue;
        bool now = mq_screenUpdatesDisabled(*followed);
        if (now != follower.lastReported) {
            // Recorded before any handler runs, so a nested call made by a handler compares
            // against this state.
            follower.lastReported = now;
            calls.emplace_back(followed, follower.handler);
        }
    }
    // The list holds strong pointers, which keep the controllers alive until their handlers have
    // run. The state is read again for each call because an earlier handler may have changed it.
    for (auto& [followed, handler] : calls)
        handler(mq_screenUpdatesDisabled(*followed));
}

void mq_automaticallyUpdateScreenUpdatesDisabled(
    const std::shared_ptr<ui::ViewController>& controller,
    std::function<void(bool disabled)> handler) {
    BASE_ASSERT_MAIN_THREAD();
    if (!controller)
        return;
    auto& entry = entryFor(controller);
    entry.handler = std::move(handler);
    // The present state counts as already reported, so registering does not call the handler.
    // Registering again replaces the earlier handler.
    entry.lastReported = mq_screenUpdatesDisabled(*controller);
}
