/*
 * Shows one of several child view controllers at a time in a content view, with a tab bar drawn
 * over its bottom edge. Taps, programmatic selection and state restoration all pass through
 * setSelectedIndex, which records the index and lets showSelected swap the views. selectedIndex_
 * is the wanted tab, while shown_ is the controller whose view was last placed; they can differ
 * until the root view is loaded. Replacing the tab list goes through the same swap, with the
 * parent and child calls arranged around it.
 */
#include "ui/controllers/TabBarController.h"

#include <algorithm>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/TabBar.h"
#include "ui/controls/TabBarItem.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"

namespace ui {

namespace {

// Written and read under the same key, so changing it makes state saved earlier restore without a
// selection.
constexpr const char* kSelectedIndexKey = "selectedIndex";

// Root view that hands its layout pass back to the controller. The reference is weak so the view
// does not keep alive the controller it belongs to.
class TabBarLayoutView final : public View {
  public:
    using View::View;
    std::string className() const override { return "LayoutContainerView"; }
    std::weak_ptr<TabBarController> controller;
    void layoutSubviews() override {
        if (auto tab = controller.lock())
            tab->layoutContainer();
    }
};

class TabBarTransitionView final : public View {
  public:
    using View::View;
    std::string className() const override { return "TabBarTransitionView"; }
};

}  // namespace

TabBarController::TabBarController() = default;

TabBarController::TabBarController(std::optional<std::string> nibName,
                                   std::optional<base::Bundle> nibBundle)
    : ViewController(std::move(nibName), std::move(nibBundle)) {}

TabBarController::TabBarController(base::KeyedUnarchiver& coder) : ViewController(coder) {}

TabBarController::~TabBarController() = default;

// The constructors leave tabBar_ null, and the methods that set tabs or load the view use it
// unchecked, so an override must call this one first. The tap handler holds the controller weakly,
// since the controller owns the bar.
void TabBarController::didCreate() {
    ViewController::didCreate();
    tabBar_ = base::make<TabBar>();
    tabBar_->setItemTapHandler(base::weakBlock(
        this, [](const auto& self, size_t index) { self->tabBarDidTapItemAtIndex(index); }));
}

void TabBarController::loadView() {
    auto root = base::make<TabBarLayoutView>(Screen::main()->bounds());
    root->controller = base::sharedFrom(this);
    root->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    contentView_ = base::make<TabBarTransitionView>(root->bounds());
    contentView_->setAutoresizingMask(ViewAutoresizingFlexibleWidth |
                                      ViewAutoresizingFlexibleHeight);
    root->addSubview(contentView_);
    // Added after the content view so that the bar is drawn on top of it.
    root->addSubview(tabBar_);
    setView(root);
    // Tabs set before the view existed are placed now. This must follow setView, because
    // showSelected leaves the views alone while viewIfLoaded is null.
    showSelected();
}

void TabBarController::layoutContainer() {
    auto root = viewIfLoaded();
    if (!root)
        return;
    gfx::Rect bounds = root->bounds();
    double bottom = root->safeAreaInsets().bottom;
    // The bar grows by the bottom inset and still ends at the root's lower edge: with an inset of
    // 34 it is DefaultHeight + 34 tall.
    double height = TabBar::DefaultHeight + bottom;
    tabBar_->setBackgroundExtension(bottom);
    tabBar_->setFrame({bounds.minX(), bounds.maxY() - height, bounds.width(), height});
    contentView_->setFrame(bounds);
    // The content view runs beneath the bar, so the bar's height is added to its safe area. The
    // bottom inset is left out here because it is already part of the root's own safe area.
    contentView_->setAdditionalSafeAreaInsets({0, 0, TabBar::DefaultHeight, 0});
    if (shown_) {
        if (auto view = shown_->viewIfLoaded(); view && view->superview() == contentView_)
            view->setFrame(contentView_->bounds());
    }
}

// --- Tabs -----------------------------------------------------------------------------------

void TabBarController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> viewControllers,
    bool animated) {
    // Read before the list is replaced, since selectedIndex_ only has meaning for the old list.
    auto previous = selectedViewController();
    auto self = base::sharedFrom(this);
    auto contains = [](const std::vector<std::shared_ptr<ViewController>>& list,
                       const std::shared_ptr<ViewController>& vc) {
        return std::find(list.begin(), list.end(), vc) != list.end();
    };
    std::vector<std::shared_ptr<ViewController>> removed;
    for (const auto& vc : viewControllers_) {
        if (!contains(viewControllers, vc))
            removed.push_back(vc);
    }
    for (const auto& vc : viewControllers) {
        if (!contains(viewControllers_, vc)) {
            addChildViewController(vc);
            vc->didMoveToParentViewController(self);
        }
    }
    viewControllers_ = std::move(viewControllers);
    // The selection follows the controller, not the position. With tabs A, B, C and C selected, a
    // new list C, D gives index 0, still C; a new list A, D no longer holds C and falls back to
    // index 0, which is A. An empty list gives NotFound.
    auto it = std::find(viewControllers_.begin(), viewControllers_.end(), previous);
    selectedIndex_ = it != viewControllers_.end()
                         ? static_cast<size_t>(it - viewControllers_.begin())
                         : (viewControllers_.empty() ? NotFound : 0);
    tabBarItemsDidChange();
    (void)animated;
    // Runs before the removed controllers are detached, so an outgoing one gets its disappearance
    // calls and loses its place in the content view while it is still a child.
    showSelected();
    for (const auto& vc : removed) {
        vc->willMoveToParentViewController(nullptr);
        vc->removeFromParentViewController();
    }
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    // NotFound is the largest size_t, so this one comparison also covers the case without a
    // selection.
    return selectedIndex_ < viewControllers_.size() ? viewControllers_[selectedIndex_] : nullptr;
}

void TabBarController::setSelectedIndex(size_t index) {
    if (index >= viewControllers_.size() || index == selectedIndex_)
        return;
    selectedIndex_ = index;
    showSelected();
}

void TabBarController::setSelectedViewController(
    const std::shared_ptr<ViewController>& viewController) {
    auto it = std::find(viewControllers_.begin(), viewControllers_.end(), viewController);
    if (it != viewControllers_.end())
        setSelectedIndex(static_cast<size_t>(it - viewControllers_.begin()));
}

// Items are handed over in the order of viewControllers_, which lets a tapped index be used
// directly as a tab index. The selected item is set again after the items are replaced.
void TabBarController::tabBarItemsDidChange() {
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& vc : viewControllers_)
        items.push_back(vc->tabBarItem());
    tabBar_->setItems(items);
    auto selected = selectedViewController();
    tabBar_->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
}

// The bar's selected item is updated even when no view is loaded; the view swap needs a loaded
// root and a changed selection.
void TabBarController::showSelected() {
    auto selected = selectedViewController();
    tabBar_->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
    auto root = viewIfLoaded();
    if (!root || shown_ == selected)
        return;
    // Keeps the outgoing controller alive after shown_ is overwritten, for the calls at the end.
    auto old = shown_;
    bool onScreen = root->window() && (appearanceState() == Appearance::Appeared ||
                                       appearanceState() == Appearance::Appearing);
    // Appearance calls are sent only while the container itself is visible or appearing. The begin
    // calls precede the change of views and the end calls follow it.
    if (onScreen) {
        if (old)
            old->beginAppearanceTransition(false, false);
        if (selected)
            selected->beginAppearanceTransition(true, false);
    }
    // Keeps the swap from being animated when the caller is inside an animation block.
    View::performWithoutAnimation([&] {
        if (old) {
            // A view that has since been moved to another parent is left where it is.
            if (auto view = old->viewIfLoaded(); view && view->superview() == contentView_)
                view->removeFromSuperview();
        }
        shown_ = selected;
        if (selected) {
            auto view = selected->view();
            view->setFrame(contentView_->bounds());
            contentView_->addSubview(view);
        }
    });
    if (onScreen) {
        if (old)
            old->endAppearanceTransition();
        if (selected)
            selected->endAppearanceTransition();
        setNeedsStatusBarAppearanceUpdate();
    }
}

void TabBarController::tabBarDidTapItemAtIndex(size_t index) {
    if (index >= viewControllers_.size())
        return;
    // Strong copies of the controller and the tab hold both through the delegate calls, even if
    // the delegate replaces the tabs.
    auto self = base::sharedFrom(this);
    auto vc = viewControllers_[index];
    auto delegate = this->delegate();
    if (delegate && !delegate->shouldSelectViewController(*self, vc))
        return;
    // Compared after the delegate has answered, so a selection it changed meanwhile counts.
    if (index == selectedIndex_) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc))
            nav->popToRootViewControllerAnimated(true);
    } else {
        setSelectedIndex(index);
    }
    if (delegate)
        delegate->didSelectViewController(*self, vc);
}

// --- ViewController ---------------------------------------------------------------------------

std::shared_ptr<ViewController> TabBarController::childViewControllerForStatusBarStyle() const {
    return selectedViewController();
}

std::shared_ptr<ViewController> TabBarController::childViewControllerForStatusBarHidden() const {
    return selectedViewController();
}

// The delegate's answer wins, then the selected tab's, then the base class default.
InterfaceOrientationMask TabBarController::supportedInterfaceOrientations() const {
    if (auto delegate = this->delegate()) {
        auto self = std::const_pointer_cast<TabBarController>(base::sharedFrom(this));
        if (auto mask = delegate->supportedInterfaceOrientations(*self))
            return *mask;
    }
    if (auto selected = selectedViewController())
        return selected->supportedInterfaceOrientations();
    return ViewController::supportedInterfaceOrientations();
}

void TabBarController::encodeRestorableStateWithCoder(base::KeyedArchiver& coder) {
    ViewController::encodeRestorableStateWithCoder(coder);
    // Without a selection no key is written, so decoding leaves the selection alone.
    if (selectedIndex_ != NotFound)
        coder.encodeInt64(static_cast<int64_t>(selectedIndex_), kSelectedIndexKey);
}

void TabBarController::decodeRestorableStateWithCoder(base::KeyedUnarchiver& coder) {
    ViewController::decodeRestorableStateWithCoder(coder);
    if (coder.containsValueForKey(kSelectedIndexKey)) {
        int64_t index = coder.decodeInt64ForKey(kSelectedIndexKey);
        // A negative value would turn into a huge size_t. Too large an index is ignored by
        // setSelectedIndex, so the tabs must be set before decoding: a stored 3 with two tabs
        // changes nothing.
        if (index >= 0)
            setSelectedIndex(static_cast<size_t>(index));
    }
}

}  // namespace ui
