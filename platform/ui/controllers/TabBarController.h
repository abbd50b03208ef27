#pragma once
// A tab bar controller: several view controllers of which the selected one is
// shown above a tab bar with one item per controller (each controller's
// tabBarItem). Tapping an item asks the delegate, then selects that tab; tapping
// the selected tab again pops its navigation controller to its root. The
// shown controller gets the bar in its safe area. Selection changes are not
// animated. Create with base::make<T>(); subclassable. More than five tabs
// are shown side by side (there is no "More" tab).

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/app/Application.h"
#include "ui/controllers/ViewController.h"

namespace ui {

class TabBar;
class TabBarController;
class View;

// Every operation is optional.
class TabBarControllerDelegate {
  public:
    virtual ~TabBarControllerDelegate() = default;
    // Before a tap selects (or re-selects) a tab; false ignores the tap.
    virtual bool shouldSelectViewController(TabBarController& tabBarController,
                                            const std::shared_ptr<ViewController>& viewController) {
        (void)tabBarController;
        (void)viewController;
        return true;
    }
    // After a tap selected a tab, also the selected one again.
    virtual void didSelectViewController(TabBarController& tabBarController,
                                         const std::shared_ptr<ViewController>& viewController) {
        (void)tabBarController;
        (void)viewController;
    }
    virtual std::optional<InterfaceOrientationMask> supportedInterfaceOrientations(
        TabBarController& tabBarController) {
        (void)tabBarController;
        return std::nullopt;
    }
};

class TabBarController : public ViewController {
  public:
    static constexpr size_t NotFound = std::numeric_limits<size_t>::max();

    TabBarController();
    TabBarController(std::optional<std::string> nibName, std::optional<base::Bundle> nibBundle);
    explicit TabBarController(base::KeyedUnarchiver& coder);
    ~TabBarController() override;
    void didCreate() override;

    std::string className() const override { return "TabBarController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
        return viewControllers_;
    }
    // The first tab is selected when the selection is not among them.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> viewControllers,
                            bool animated = false);

    // NotFound without tabs.
    size_t selectedIndex() const { return selectedIndex_; }
    // Out of range is ignored.
    void setSelectedIndex(size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& viewController);

    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }

    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // What a tap on the tab at `index` does (the tab bar's buttons call it).
    virtual void tabBarDidTapItemAtIndex(size_t index);

    // --- ViewController ----------------------------------------------------------------
    void loadView() override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override;
    InterfaceOrientationMask supportedInterfaceOrientations() const override;
    // The selected index, under "selectedIndex".
    void encodeRestorableStateWithCoder(base::KeyedArchiver& coder) override;
    void decodeRestorableStateWithCoder(base::KeyedUnarchiver& coder) override;

    // --- For the toolkit ---------------------------------------------------------------
    // A child's tab bar item was replaced.
    void tabBarItemsDidChange();
    void layoutContainer();
    // The view that holds the selected controller's view.
    const std::shared_ptr<View>& contentView() const { return contentView_; }

  private:
    void showSelected();

    std::vector<std::shared_ptr<ViewController>> viewControllers_;
    size_t selectedIndex_ = NotFound;
    std::shared_ptr<ViewController> shown_;
    std::shared_ptr<TabBar> tabBar_;
    std::shared_ptr<View> contentView_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace ui
