#pragma once
// A source view registered for firm-press previews (from
// ViewController::registerForPreviewing). A press that reaches a light force
// asks the delegate for a controller and blurs the screen as it presses on; at
// the peek force the controller's view shows over the blur; a firmer press
// commits (the delegate decides what that opens) and lifting dismisses. Dragging
// up in the peek shows the previewed controller's preview actions, which stay
// after the lift until one is tapped or the blur is. The peek lives in the
// source view's window, above everything else.

#include <memory>
#include <optional>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

class ForcePressGestureRecognizer;
class GestureRecognizer;
class PreviewAction;
class PreviewingDelegate;
class TransitionCoordinator;
class View;
class ViewController;
class VisualEffectView;

class PreviewingContext : public std::enable_shared_from_this<PreviewingContext> {
  public:
    // The touch force at which the peek shows, and at which it commits.
    static constexpr double PeekForce = 0.5;
    static constexpr double CommitForce = 0.9;
    // Points the finger drags up in the peek before the actions show.
    static constexpr double ActionsDragDistance = 50;

    PreviewingContext(std::weak_ptr<PreviewingDelegate> delegate, std::weak_ptr<View> sourceView);
    ~PreviewingContext();
    void didCreate();

    std::shared_ptr<PreviewingDelegate> delegate() const { return delegate_.lock(); }
    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    // In the source view; its bounds unless the delegate sets another (the
    // pressed row, say) while answering a location.
    gfx::Rect sourceRect() const;
    void setSourceRect(const gfx::Rect& rect) { sourceRect_ = rect; }

    // Others may wait for it to fail; disabling it turns previews off.
    std::shared_ptr<GestureRecognizer> previewingGestureRecognizerForFailureRelationship() const;

    // What shows now (for tests and dumps).
    bool isPeeking() const { return phase_ == Phase::Peeking || phase_ == Phase::Pinned; }
    bool areActionsShown() const { return actionsShown_; }
    std::shared_ptr<ViewController> previewedViewController() const { return preview_; }

    // Takes the recogniser off the source view and removes a peek at once.
    void invalidate();

  private:
    enum class Phase { Idle, Ignoring, Hinting, Peeking, Pinned };

    void handleGesture(GestureRecognizer& recognizer);
    void beginHint(std::shared_ptr<ViewController> preview);
    void pressed(double force, gfx::Point locationInWindow);
    void showPeek();
    void showActions();
    void commit();
    void dismiss();
    void overlayTapped(gfx::Point location);
    gfx::Rect peekFrame(double lift) const;

    std::weak_ptr<PreviewingDelegate> delegate_;
    std::weak_ptr<View> sourceView_;
    std::optional<gfx::Rect> sourceRect_;
    std::shared_ptr<ForcePressGestureRecognizer> recognizer_;

    Phase phase_ = Phase::Idle;
    bool actionsShown_ = false;
    gfx::Point peekLocation_;
    std::shared_ptr<ViewController> preview_;
    std::vector<std::shared_ptr<PreviewAction>> actions_;
    std::shared_ptr<TransitionCoordinator> presentation_;
    std::shared_ptr<View> overlay_;
    std::shared_ptr<VisualEffectView> blur_;
    std::shared_ptr<View> container_;
    std::shared_ptr<View> sheet_;
};

}  // namespace ui
