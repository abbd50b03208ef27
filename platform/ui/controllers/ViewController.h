#pragma once
// A view controller: the owner of one view tree and of the screen's logic
// around it. It loads its view on first use (loadView, then viewDidLoad once),
// hears the view's window moves and turns them into appearance callbacks in the
// platform's order, takes part in layout, traits and size transitions, holds
// children (containment, with appearance forwarding), presents other
// controllers modally (styles, transition styles, custom animation and
// interaction controllers through a transitioning delegate), and carries what
// the bars show (title, navigation item, tab bar item), the status bar wishes,
// editing, state restoration and the user activity. Create with base::make<T>();
// subclasses that override didCreate call ViewController::didCreate first.
// Not a view: its view is a plain View unless loadView makes another. Main
// thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Bundle.h"
#include "base/KeyedArchiver.h"
#include "base/KeyedUnarchiver.h"
#include "gfx/Geometry.h"
#include "ui/animation/ViewAnimation.h"
#include "ui/app/Application.h"
#include "ui/app/RestorationCoordinator.h"
#include "ui/app/UserActivity.h"
#include "ui/views/Responder.h"
#include "ui/views/TraitCollection.h"
#include "ui/views/TraitEnvironment.h"

namespace ui {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class PresentationController;
class PreviewAction;
class PreviewingContext;
class PreviewingDelegate;
class TabBarController;
class TabBarItem;
class TransitionCoordinator;
class View;
class ViewControllerTransitioningDelegate;
class Window;

// How a presented controller covers the screen; the numbers are the platform's.
enum class ModalPresentationStyle {
    FullScreen = 0,          // covers the screen; the presenter's view leaves the window
    PageSheet = 1,           // a card from the bottom (centred and narrower on a regular width)
    FormSheet = 2,           // a card (centred on a regular width)
    CurrentContext = 3,      // covers the context controller's view, which leaves the window
    Custom = 4,              // the transitioning delegate's presentation controller decides
    OverFullScreen = 5,      // covers the screen; the presenter stays below
    OverCurrentContext = 6,  // covers the context controller's view, which stays below
};

// The built-in animation of a modal presentation; the numbers are the platform's.
enum class ModalTransitionStyle {
    CoverVertical = 0,   // slides up from the bottom
    FlipHorizontal = 1,  // turns over about the vertical axis
    CrossDissolve = 2,   // fades in
    PartialCurl = 3,     // not drawn here: slides like CoverVertical
};

enum class StatusBarAnimation { None, Fade, Slide };

class ViewController : public Responder, public TraitEnvironment, public UserActivityRestoring {
  public:
    using Completion = std::function<void()>;

    ViewController();
    // There are no interface archives: the name and bundle are kept for the
    // subclass, and loadView still makes the plain view.
    ViewController(std::optional<std::string> nibName, std::optional<base::Bundle> nibBundle);
    // The base initialisation only; the archive is not read. Subclasses for
    // which archives are unavailable delete their own constructor of this kind.
    explicit ViewController(base::KeyedUnarchiver& coder);
    ~ViewController() override;

    // Called by base::make after construction; overrides call ViewController::didCreate first.
    virtual void didCreate();

    std::shared_ptr<ViewController> shared_from_this() {
        return std::static_pointer_cast<ViewController>(Responder::shared_from_this());
    }
    std::shared_ptr<const ViewController> shared_from_this() const {
        return std::static_pointer_cast<const ViewController>(Responder::shared_from_this());
    }
    std::weak_ptr<ViewController> weak_from_this() { return shared_from_this(); }

    // The class name for logs; every subclass may answer its own.
    virtual std::string className() const { return "ViewController"; }

    // --- The view --------------------------------------------------------------------
    // Loads the view when needed (loadView, then viewDidLoad).
    std::shared_ptr<View> view();
    // Replaces the view (nullptr unloads it; the next view() loads again).
    void setView(std::shared_ptr<View> view);
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded();
    // Makes the view: by default a plain view with the main screen's bounds that
    // follows its superview's size. Overrides set it with setView and do not
    // call the base.
    virtual void loadView();
    // Once, after the view was loaded.
    virtual void viewDidLoad() {}
    const std::optional<std::string>& nibName() const { return nibName_; }
    const std::optional<base::Bundle>& nibBundle() const { return nibBundle_; }

    // --- Appearance ------------------------------------------------------------------
    // Before and after the view joins or leaves the visible tree: a
    // disappearance always follows an appearance and the other way round.
    // Pushing B over A: A will disappear, B will appear, A did disappear, B did
    // appear; popping and presenting likewise.
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    // Inside those callbacks: why the view appears or disappears.
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }
    // Whether the view is in the visible tree (between did appear and will disappear).
    bool isViewVisible() const { return appearance_ == Appearance::Appeared; }

    // --- Layout --------------------------------------------------------------------
    // Around each layout pass of the view's own subviews.
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // Before the first layout pass of the view (constraints that need the view's
    // final tree). Overrides call the base.
    virtual void updateViewConstraints() {}
    virtual void viewSafeAreaInsetsDidChange() {}
    virtual void viewLayoutMarginsDidChange() {}

    // Added to the view's safe area (what bars of a custom container take).
    const gfx::EdgeInsets& additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
    void setAdditionalSafeAreaInsets(const gfx::EdgeInsets& insets);

    // The size the controller would like when it is shown in a sheet, a popover or
    // a container that asks; zero means no preference. Setting it tells the parent
    // (or the presentation controller).
    gfx::Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(gfx::Size size);
    // A child's preferred content size changed.
    virtual void preferredContentSizeDidChangeForChildContentContainer(
        const std::shared_ptr<ViewController>& child) {
        (void)child;
    }

    // --- Titles and bar items ----------------------------------------------------------
    // Setting the title also sets the navigation item's and the tab bar item's.
    const std::optional<std::string>& title() const { return title_; }
    virtual void setTitle(std::optional<std::string> title);
    // Made on first use with the title.
    std::shared_ptr<NavigationItem> navigationItem();
    // Made on first use with the title and no image.
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);

    // The nearest ancestor (parent, grandparent, …) of the given kind.
    template <class T>
    std::shared_ptr<T> ancestorOfType() const {
        for (auto vc = parentViewController(); vc; vc = vc->parentViewController()) {
            if (auto typed = std::dynamic_pointer_cast<T>(vc))
                return typed;
        }
        return nullptr;
    }
    // The nearest navigation / tab bar controller among the ancestors.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // --- Containment ---------------------------------------------------------------
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const {
        return children_;
    }
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    // Adds a child (removing it from an old parent first) and calls its
    // willMoveToParentViewController(this); the container adds the child's view
    // and calls didMoveToParentViewController when done.
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    // Leaves the parent and calls didMoveToParentViewController(nullptr); the
    // container calls willMoveToParentViewController(nullptr) before.
    void removeFromParentViewController();
    // Overrides call the base.
    virtual void willMoveToParentViewController(const std::shared_ptr<ViewController>& parent);
    virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>& parent);

    // The appearance callbacks of this controller (and, with automatic
    // forwarding, of its children whose views are in its view) around a view
    // change that a container makes. Calls that would repeat the current state
    // do nothing.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // Whether this controller passes its appearance calls on to its children.
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    // Swaps two children's views in this controller's view: `to`'s view takes
    // `from`'s place and frame, `animations` runs in an animation block of
    // `duration`, then `from`'s view leaves. The appearance calls follow.
    void transitionFromViewController(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to,
                                      double duration,
                                      ViewAnimationOptions options,
                                      const std::function<void()>& animations,
                                      std::function<void(bool finished)> completion);

    // Shows a controller the way the nearest container does: a navigation
    // controller pushes it, anything else presents it.
    virtual void showViewController(const std::shared_ptr<ViewController>& vc,
                                    const std::shared_ptr<Responder>& sender);
    // The detail part of a split view; elsewhere the same as showViewController.
    virtual void showDetailViewController(const std::shared_ptr<ViewController>& vc,
                                          const std::shared_ptr<Responder>& sender);

    // --- Size and trait transitions ------------------------------------------------
    // Before the view's size changes (a rotation); the coordinator runs
    // animateAlongsideTransition blocks in the resize animation and their
    // completions after it. The default passes it on to the children (with
    // sizeForChildContentContainer) and to the presented controller.
    virtual void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<TransitionCoordinator>& coordinator);
    virtual gfx::Size sizeForChildContentContainer(const std::shared_ptr<ViewController>& child,
                                                   gfx::Size parentSize) const {
        (void)child;
        return parentSize;
    }
    // Before the traits change in a transition; the default passes it on to the
    // children (with their overrides laid over) and to the presented controller.
    virtual void willTransitionToTraitCollection(
        const TraitCollection& newCollection,
        const std::shared_ptr<TransitionCoordinator>& coordinator);
    // The view's traits once loaded; before, the parent's (with its override for
    // this child), the presenter's or the main screen's.
    TraitCollection traitCollection() const override;
    // Traits that replace the inherited ones for a child (nullopt removes them).
    void setOverrideTraitCollection(std::optional<TraitCollection> collection,
                                    const std::shared_ptr<ViewController>& child);
    std::optional<TraitCollection> overrideTraitCollectionForChildViewController(
        const std::shared_ptr<ViewController>& child) const;
    // The coordinator of the transition that moves this controller now (its own,
    // a parent's or the presentation's); nullptr outside transitions.
    std::shared_ptr<TransitionCoordinator> transitionCoordinator() const;

    // --- Status bar and orientation ------------------------------------------------
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual StatusBarAnimation preferredStatusBarUpdateAnimation() const {
        return StatusBarAnimation::Fade;
    }
    // The child whose answers count instead of this controller's (none by default).
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const {
        return nullptr;
    }
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const {
        return nullptr;
    }
    // Re-reads the status bar wishes of the controller that governs the status
    // bar (the top full-screen presentation of the root, then the children it
    // names) and hands them to Application's status bar.
    void setNeedsStatusBarAppearanceUpdate();
    // Whether a presented controller that does not cover the screen decides the
    // status bar anyway (full-screen presentations always do).
    bool modalPresentationCapturesStatusBarAppearance() const { return capturesStatusBar_; }
    void setModalPresentationCapturesStatusBarAppearance(bool captures) {
        capturesStatusBar_ = captures;
    }

    // All but upside down on phones, all on tablets.
    virtual InterfaceOrientationMask supportedInterfaceOrientations() const;
    virtual bool shouldAutorotate() const { return true; }
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
        return InterfaceOrientation::Portrait;
    }

    // --- Modal presentation ----------------------------------------------------------
    // Presents `vc` over the controller that provides the context (the root of
    // this controller's tree, or the nearest one that definesPresentationContext
    // for the context styles). Refused (logged, no completion) when that one
    // already presents, when `vc` is already shown, or when this controller's
    // view is in no window. The completion runs after viewDidAppear of `vc`.
    void presentViewController(const std::shared_ptr<ViewController>& vc,
                               bool animated,
                               Completion completion = nullptr);
    // Dismisses what this controller presents (everything above it, the top one
    // animating), or, when it presents nothing, this controller (or the
    // presented ancestor it lives in). The completion runs after the dismissed
    // controller's viewDidDisappear; also when there was nothing to dismiss.
    void dismissViewControllerAnimated(bool animated, Completion completion = nullptr);
    // What this controller (or the nearest ancestor that presents) presents.
    std::shared_ptr<ViewController> presentedViewController() const;
    // The controller that presented this one (or the presented ancestor it lives in).
    std::shared_ptr<ViewController> presentingViewController() const;
    // Of this presented controller while it is presented (or being presented).
    std::shared_ptr<PresentationController> presentationController() const {
        return presentationController_;
    }

    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) {
        modalPresentationStyle_ = style;
    }
    ModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { modalTransitionStyle_ = style; }
    // Gives the animation and interaction controllers (and, for the custom
    // style, the presentation controller). Held weakly.
    std::shared_ptr<ViewControllerTransitioningDelegate> transitioningDelegate() const {
        return transitioningDelegate_.lock();
    }
    void setTransitioningDelegate(std::weak_ptr<ViewControllerTransitioningDelegate> delegate) {
        transitioningDelegate_ = std::move(delegate);
    }
    // The context styles present over the nearest ancestor that says so.
    bool definesPresentationContext() const { return definesPresentationContext_; }
    void setDefinesPresentationContext(bool defines) { definesPresentationContext_ = defines; }

    // --- Editing ---------------------------------------------------------------------
    bool isEditing() const { return editing_; }
    // Overrides call the base (which keeps the flag and the edit button's title).
    virtual void setEditing(bool editing, bool animated);
    // A bar button item that reads "Edit" and, while editing, "Done" (done
    // style), and toggles setEditing(…, true).
    std::shared_ptr<BarButtonItem> editButtonItem();

    // --- Firm-press previews -----------------------------------------------------------
    // Previews firm presses on `sourceView` (the delegate is held weakly); the
    // registration lives until unregistered or this controller goes.
    std::shared_ptr<PreviewingContext> registerForPreviewing(
        std::weak_ptr<PreviewingDelegate> delegate,
        const std::shared_ptr<View>& sourceView);
    void unregisterForPreviewing(const std::shared_ptr<PreviewingContext>& context);
    // Shown when the finger drags up in a peek at this controller.
    virtual std::vector<std::shared_ptr<PreviewAction>> previewActionItems() const { return {}; }

    // --- State restoration -----------------------------------------------------------
    // Only controllers with an identifier, whose parents and presenters all have
    // one, are preserved; their path is the identifiers from the root down,
    // joined by '/'.
    const std::optional<std::string>& restorationIdentifier() const {
        return restorationIdentifier_;
    }
    void setRestorationIdentifier(std::optional<std::string> identifier);
    virtual void encodeRestorableStateWithCoder(base::KeyedArchiver& coder) { (void)coder; }
    virtual void decodeRestorableStateWithCoder(base::KeyedUnarchiver& coder) { (void)coder; }
    virtual void applicationFinishedRestoringState() {}
    // The restoration path of this controller now; absent when it is not preserved.
    std::optional<std::string> restorationIdentifierPath() const;

    // --- User activity ---------------------------------------------------------------
    // The activity that stands for what this screen shows: it becomes current
    // while the view is visible, and updateUserActivityState runs before each save.
    const std::shared_ptr<UserActivity>& userActivity() const { return userActivity_; }
    void setUserActivity(std::shared_ptr<UserActivity> activity);
    virtual void updateUserActivityState(const std::shared_ptr<UserActivity>& activity) {
        (void)activity;
    }
    // UserActivityRestoring: the default does nothing.
    void restoreUserActivityState(const std::shared_ptr<UserActivity>& activity) override {
        (void)activity;
    }

    // --- Responder -------------------------------------------------------------------
    // The view's superview; without one the parent, else the presenter.
    std::shared_ptr<Responder> nextResponder() const override;
    std::shared_ptr<Window> responderWindow() const override;

    // ===============================================================================
    // For the toolkit (windows, containers, the presentation machinery)
    // ===============================================================================

    // The controller whose view is `view` (the view's owner), if any.
    static std::shared_ptr<ViewController> viewControllerForView(const View& view);
    // Window::setRootViewController's work: the old root's view leaves, the new
    // root's view fills the window (appearing), the status bar is updated.
    static void windowRootViewControllerDidChange(Window& window,
                                                  const std::shared_ptr<ViewController>& oldRoot,
                                                  const std::shared_ptr<ViewController>& newRoot);
    // The orientations the window's top full-screen controller supports
    // (absent without a root view controller).
    static std::optional<InterfaceOrientationMask> supportedInterfaceOrientationsForWindow(
        const Window& window);
    // The controller that governs the status bar of a window.
    static std::shared_ptr<ViewController> statusBarController(const Window& window);
    // The top of a window's presentation chain (its root when nothing is presented).
    static std::shared_ptr<ViewController> topPresentedViewController(const Window& window);

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearanceState() const { return appearance_; }

  protected:
    // The coordinator a container's own transition offers to its children.
    void setTransitionCoordinator(std::shared_ptr<TransitionCoordinator> coordinator) {
        transitionCoordinator_ = std::move(coordinator);
    }
    // A container that took back a removal (a cancelled interactive pop).
    static void childRemovalWasCancelled(ViewController& child) { child.movingFromParent_ = false; }
    // Whether a child's view is inside this controller's view now.
    bool isChildViewInHierarchy(const ViewController& child) const;

  private:
    class OwnerBridge;
    class RestorationBridge;
    class ActivityBridge;
    friend class OwnerBridge;
    friend class PresentationController;

    static void installToolkitHooks();
    static void collectRestorable(const std::shared_ptr<ViewController>& vc,
                                  const std::string& prefix,
                                  std::vector<RestorationCoordinator::Entry>& entries);
    void viewWillMoveToWindow(Window* window);
    void viewDidMoveToWindow();
    void layoutPassWillBegin();
    bool shouldDriveAppearanceFromWindow() const;
    void forwardAppearance(const std::function<void(ViewController&)>& call);
    void appearanceDidComplete(bool appeared);
    std::shared_ptr<ViewController> presentationRoot() const;
    std::shared_ptr<ViewController> presentationContext(ModalPresentationStyle style) const;
    void dismissPresented(bool animated, Completion completion);
    void updateEditButtonItem();

    std::optional<std::string> nibName_;
    std::optional<base::Bundle> nibBundle_;

    std::shared_ptr<View> view_;
    bool viewLoading_ = false;
    std::vector<std::shared_ptr<PreviewingContext>> previewingContexts_;
    bool constraintsUpdated_ = false;
    std::shared_ptr<OwnerBridge> ownerBridge_;
    std::shared_ptr<RestorationBridge> restorationBridge_;
    std::shared_ptr<ActivityBridge> activityBridge_;

    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    bool windowDrivenAppearance_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;

    gfx::EdgeInsets additionalSafeAreaInsets_;
    gfx::Size preferredContentSize_;
    std::optional<std::string> title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;

    std::vector<std::shared_ptr<ViewController>> children_;
    std::weak_ptr<ViewController> parent_;
    std::optional<TraitCollection> overrideFromParent_;
    std::shared_ptr<TransitionCoordinator> transitionCoordinator_;

    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<PresentationController> presentationController_;
    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle modalTransitionStyle_ = ModalTransitionStyle::CoverVertical;
    std::weak_ptr<ViewControllerTransitioningDelegate> transitioningDelegate_;
    bool definesPresentationContext_ = false;
    bool capturesStatusBar_ = false;
    // A presentation or dismissal over this controller is running; what is
    // asked meanwhile waits for it.
    bool presentationInFlight_ = false;
    std::vector<Completion> afterPresentationTransition_;

    bool editing_ = false;
    std::shared_ptr<BarButtonItem> editButtonItem_;

    std::optional<std::string> restorationIdentifier_;
    std::shared_ptr<UserActivity> userActivity_;
};

}  // namespace ui
