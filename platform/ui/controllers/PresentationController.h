#pragma once
// A presentation controller: places one presented view controller on the
// screen for as long as it is presented. It makes the container view the
// presentation lives in (over the whole window, or over the context
// controller's view), decides the presented view's frame, whether the
// presenter's view leaves the window, and adds its own chrome (a sheet's
// dimming) alongside the transitions. It also runs the presentation and the
// dismissal: the transition context, the animation controller (the transition
// style's, or the transitioning delegate's), the appearance callbacks of both
// controllers and the completions. Subclass it for a custom style (the
// transitioning delegate hands it out); makeForStyle gives the built-in ones.

#include <functional>
#include <memory>

#include "gfx/Geometry.h"
#include "ui/controllers/ViewController.h"

namespace ui {

class TransitionCoordinator;
class View;
class ViewControllerAnimatedTransitioning;
class ViewControllerTransitionContext;

class PresentationController : public std::enable_shared_from_this<PresentationController> {
  public:
    using Completion = std::function<void()>;

    PresentationController(const std::shared_ptr<ViewController>& presented,
                           const std::shared_ptr<ViewController>& presenting);
    virtual ~PresentationController();
    virtual void didCreate() {}

    // The toolkit's presentation for a built-in style: full screen (the
    // presenter leaves, or stays for OverFullScreen), a sheet with dimming
    // (PageSheet, FormSheet), or over the context controller's view.
    static std::shared_ptr<PresentationController> makeForStyle(
        ModalPresentationStyle style,
        const std::shared_ptr<ViewController>& presented,
        const std::shared_ptr<ViewController>& presenting);

    std::shared_ptr<ViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    ModalPresentationStyle presentationStyle() const;
    // Made when the presentation begins; gone after the dismissal.
    const std::shared_ptr<View>& containerView() const { return containerView_; }
    // The view the transitions move: the presented controller's view.
    virtual std::shared_ptr<View> presentedView() const;
    // Where the presented view sits once presented: the container's bounds by default.
    virtual gfx::Rect frameOfPresentedViewInContainerView() const;
    // The presented view's size for a container of the given size (size transitions).
    virtual gfx::Size sizeForPresentedViewInContainerOfSize(gfx::Size containerSize) const {
        return containerSize;
    }
    // Whether the presenter's view leaves the window once presented (FullScreen,
    // CurrentContext).
    virtual bool shouldRemovePresentersView() const;
    // Whether the presentation covers the whole window rather than the context's view.
    virtual bool shouldPresentInFullscreen() const;
    // The animation used when the transitioning delegate gives none: by the
    // presented controller's transition style.
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning> defaultAnimationController(
        bool presenting) const;

    // Around the transitions; the coordinator is
    // presentedViewController()->transitionCoordinator().
    virtual void presentationTransitionWillBegin() {}
    virtual void presentationTransitionDidEnd(bool completed) { (void)completed; }
    virtual void dismissalTransitionWillBegin() {}
    virtual void dismissalTransitionDidEnd(bool completed) { (void)completed; }
    // Around the container's layout; the default puts the presented view at its
    // frame (except while a transition runs: the animator places it then).
    virtual void containerViewWillLayoutSubviews();
    virtual void containerViewDidLayoutSubviews() {}
    // The presented controller's preferred content size changed (the container lays out again).
    virtual void preferredContentSizeDidChangeForChildContentContainer(
        const std::shared_ptr<ViewController>& child);

    bool isTransitioning() const { return transitioning_; }
    bool isPresented() const { return presentedOnScreen_; }

  private:
    friend class ViewController;

    void makeContainerView();
    std::shared_ptr<View> presentersTopView() const;
    void runPresentation(bool animated,
                         std::shared_ptr<ViewController> source,
                         Completion completion);
    void presentationEnded(bool completed, const Completion& completion);
    void runDismissal(bool animated, Completion completion);
    void dismissalEnded(bool completed, const Completion& completion);
    void unlink();
    static void finishTransitionOf(const std::shared_ptr<ViewController>& presenting);

    std::weak_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<View> containerView_;
    // The presenter's view taken out of the tree, and where it was.
    std::shared_ptr<View> removedView_;
    std::weak_ptr<View> removedViewSuperview_;
    bool transitioning_ = false;
    bool presentedOnScreen_ = false;
    std::shared_ptr<ViewControllerTransitionContext> context_;
};

}  // namespace ui
