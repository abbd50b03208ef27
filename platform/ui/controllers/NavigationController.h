#pragma once
// A navigation controller: a stack of view controllers of which the top one
// is shown, under a navigation bar that shows the top one's navigation item.
// Pushing slides the new controller in from the trailing edge over the old
// one, popping slides it back out (both on the clock, in the platform's
// appearance order), and an edge pan from the leading edge pops interactively
// (finishing past half way or with a flick, else cancelling). The delegate
// hears each controller shown and may give its own animation and interaction
// controllers. The bar can be hidden, can prefer large titles, and can carry a
// palette below it; the stack's controllers get the bar and the palette in
// their safe area. Create with base::make<T>(); subclassable.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/app/Application.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/NavigationBarPalette.h"

namespace ui {

class GestureRecognizer;
class NavigationBar;
class NavigationController;
class PercentDrivenInteractiveTransition;
class ScrollView;
class View;
class ViewControllerAnimatedTransitioning;
class ViewControllerInteractiveTransitioning;

// The platform's numbers.
enum class NavigationControllerOperation { None = 0, Push = 1, Pop = 2 };

// Every operation is optional.
class NavigationControllerDelegate {
  public:
    virtual ~NavigationControllerDelegate() = default;
    // Before the controller's view appears (a push, a pop, a new stack).
    virtual void willShowViewController(NavigationController& navigationController,
                                        const std::shared_ptr<ViewController>& viewController,
                                        bool animated) {
        (void)navigationController;
        (void)viewController;
        (void)animated;
    }
    // After it appeared.
    virtual void didShowViewController(NavigationController& navigationController,
                                       const std::shared_ptr<ViewController>& viewController,
                                       bool animated) {
        (void)navigationController;
        (void)viewController;
        (void)animated;
    }
    // Absent: the built-in slide.
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(
        NavigationController& navigationController,
        NavigationControllerOperation operation,
        const std::shared_ptr<ViewController>& fromViewController,
        const std::shared_ptr<ViewController>& toViewController) {
        (void)navigationController;
        (void)operation;
        (void)fromViewController;
        (void)toViewController;
        return nullptr;
    }
    // Asked for transitions with the delegate's own animation controller.
    virtual std::shared_ptr<ViewControllerInteractiveTransitioning>
    interactionControllerForAnimationController(
        NavigationController& navigationController,
        const std::shared_ptr<ViewControllerAnimatedTransitioning>& animationController) {
        (void)navigationController;
        (void)animationController;
        return nullptr;
    }
    virtual std::optional<InterfaceOrientationMask> supportedInterfaceOrientations(
        NavigationController& navigationController) {
        (void)navigationController;
        return std::nullopt;
    }
};

class NavigationController : public ViewController {
  public:
    // Seconds the bar takes to slide in or out.
    static constexpr double HideShowBarDuration = 0.2;
    // Seconds of the built-in push and pop.
    static constexpr double TransitionDuration = 0.35;

    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> rootViewController);
    NavigationController(std::optional<std::string> nibName, std::optional<base::Bundle> nibBundle);
    explicit NavigationController(base::KeyedUnarchiver& coder);
    ~NavigationController() override;
    void didCreate() override;

    std::string className() const override { return "NavigationController"; }

    // --- The stack -------------------------------------------------------------------
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    // Replaces the stack; the new top is pushed or popped to (animated when
    // asked and visible). Controllers that leave are removed as children.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> viewControllers,
                            bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // What the user sees: what the top controller presents, else the top controller.
    std::shared_ptr<ViewController> visibleViewController() const;

    // Pushing a controller that is already on the stack is a programming error.
    // While a transition runs, pushes and pops wait for it.
    virtual void pushViewController(const std::shared_ptr<ViewController>& viewController,
                                    bool animated);
    // nullptr for the root.
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The controllers popped, bottom first.
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(
        bool animated);
    // `viewController` must be on the stack.
    virtual std::vector<std::shared_ptr<ViewController>> popToViewController(
        const std::shared_ptr<ViewController>& viewController,
        bool animated);
    bool isTransitioning() const { return transitioning_; }

    // --- The bar ---------------------------------------------------------------------
    const std::shared_ptr<NavigationBar>& navigationBar() const { return navigationBar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // --- The palette below the bar ---------------------------------------------------
    // A new palette of the given size for the edge (not yet attached).
    std::shared_ptr<NavigationBarPalette> paletteForEdge(NavigationBarPalette::Edge edge,
                                                         gfx::Size size);
    // Shows the palette below the bar (replacing one attached at its edge).
    void attachPalette(const std::shared_ptr<NavigationBarPalette>& palette, bool isPinned);
    void detachPalette(const std::shared_ptr<NavigationBarPalette>& palette);
    std::shared_ptr<NavigationBarPalette> existingPaletteForEdge(
        NavigationBarPalette::Edge edge) const;
    // The short form: `view` fills a pinned palette of `height` below the bar;
    // nullptr removes the palette.
    void setPalette(const std::shared_ptr<View>& view, double height);

    // --- Interactive pop --------------------------------------------------------------
    // The leading-edge pan that pops; its delegate may be replaced.
    const std::shared_ptr<GestureRecognizer>& interactivePopGestureRecognizer() const {
        return popRecognizer_;
    }

    // --- Delegate ----------------------------------------------------------------------
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // --- ViewController ----------------------------------------------------------------
    void loadView() override;
    void showViewController(const std::shared_ptr<ViewController>& vc,
                            const std::shared_ptr<Responder>& sender) override;
    // The bar's style decides while the bar shows: light content on a black bar.
    StatusBarStyle preferredStatusBarStyle() const override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override;
    InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // --- For the toolkit ---------------------------------------------------------------
    // The view that holds the top controller's view (its safe area has the bar's insets).
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    // From an attached palette whose height changed.
    void paletteDidChangeHeight(bool animated);
    void layoutContainer();

  private:
    class PopGestureDelegate;
    class LargeTitleTracker;

    void commonInit();
    void installTopViewIfNeeded();
    void transition(const std::shared_ptr<ViewController>& from,
                    const std::shared_ptr<ViewController>& to,
                    NavigationControllerOperation operation,
                    bool animated,
                    std::vector<std::shared_ptr<ViewController>> removed,
                    std::vector<std::shared_ptr<ViewController>> added);
    bool isOnScreen() const;
    void updateBarItems(NavigationControllerOperation operation,
                        const std::shared_ptr<TransitionCoordinator>& coordinator);
    void whenIdle(std::function<void()> action);
    void runQueued();
    void handlePopGesture(GestureRecognizer& recognizer);
    double barHeight() const;
    // Shows the top item's search bar in a palette under the bar, or takes
    // away the one shown for an item no longer on top.
    void updateSearchPalette();
    // The top controller's view, when it is a scroll view, collapses the large
    // title by as far as it has scrolled up from its top (followed while it is
    // on top).
    void updateLargeTitleCollapse();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<ViewController> initialRoot_;
    std::shared_ptr<NavigationBar> navigationBar_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<NavigationBarPalette> palette_;
    // The palette made for a navigation item's search bar, and that bar.
    std::weak_ptr<NavigationBarPalette> searchPalette_;
    std::weak_ptr<View> searchPaletteBar_;
    bool barHidden_ = false;
    bool transitioning_ = false;
    std::shared_ptr<ViewController> shownViewController_;  // whose view is in the content view
    std::vector<std::function<void()>> queued_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::shared_ptr<GestureRecognizer> popRecognizer_;
    std::shared_ptr<PopGestureDelegate> popDelegate_;
    std::shared_ptr<PercentDrivenInteractiveTransition> popInteraction_;
    std::shared_ptr<LargeTitleTracker> largeTitleTracker_;
    std::weak_ptr<ScrollView> trackedScrollView_;
};

}  // namespace ui
