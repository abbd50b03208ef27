#pragma once
// A window: the root view of one screen's tree. It fills its screen, takes its
// traits and safe area from it, becomes the key window, tracks its first
// responder, routes touch and press events (hit testing, gesture recognisers,
// touch cancellation) and renders its tree at the screen's scale. The app's
// windows are listed by level for the host. The root view controller is added
// by the view-controller layer (see WindowRootViewController.cpp). Main thread
// only.

#include <memory>
#include <string>
#include <vector>

#include "gfx/Context.h"
#include "gfx/Image.h"
#include "ui/views/Event.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"

namespace ui {

class GestureEnvironment;
class ViewController;

using WindowLevel = double;
inline constexpr WindowLevel WindowLevelNormal = 0;
inline constexpr WindowLevel WindowLevelStatusBar = 1000;
inline constexpr WindowLevel WindowLevelAlert = 2000;

class Window : public View {
  public:
    // A window on the main screen, filling it; hidden until made visible.
    Window();
    explicit Window(std::shared_ptr<Screen> screen);
    ~Window() override;
    void didCreate() override;

    std::string className() const override { return "Window"; }

    const std::shared_ptr<Screen>& screen() const { return screen_; }
    // Moves the window to another screen (its frame follows the new bounds).
    void setScreen(std::shared_ptr<Screen> screen);

    WindowLevel windowLevel() const { return windowLevel_; }
    void setWindowLevel(WindowLevel level) { windowLevel_ = level; }

    // Shows the window and makes it the key window (the previous key window resigns).
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}

    // The app's windows (alive), lowest level first, then in order of creation.
    static std::vector<std::shared_ptr<Window>> windows();
    static std::shared_ptr<Window> keyWindow();
    // The visible window that should get a touch at a screen point: the highest
    // level first (later windows first within a level).
    static std::shared_ptr<Window> windowForTouchAt(gfx::Point screenPoint,
                                                    const Screen* screen = nullptr);

    // --- Events ------------------------------------------------------------------------
    // Delivers an event. Touches that begin are hit-tested and bound to their
    // view and to the gesture recognisers of that view and its ancestors;
    // recognisers see each touch before the views; a recogniser that recognises
    // with cancelsTouchesInView cancels the touches of the view. Presses go
    // through key commands to the first responder.
    virtual void sendEvent(const Event& event);

    std::shared_ptr<Responder> firstResponder() const { return firstResponder_.lock(); }
    // For Responder: records the first responder (no callbacks).
    void setFirstResponder(const std::shared_ptr<Responder>& responder) {
        firstResponder_ = responder;
    }

    // The recogniser bookkeeping of this window's touches.
    GestureEnvironment& gestureEnvironment() { return *gestureEnvironment_; }

    // --- Display -----------------------------------------------------------------------
    // Lays out what needs it, then draws the tree (presentation values) into a
    // context whose user space is in points.
    void render(gfx::Context& context);
    // The window rendered at its screen's scale (an opaque image of the screen size).
    std::shared_ptr<gfx::Image> snapshot();
    // Whether anything changed on screen since the last render (a property,
    // setNeedsDisplay, layout, a running animation).
    bool needsRender() const;
    void setNeedsRender() { renderDirty_ = true; }

    // All visible windows of a screen, by level, into one image at the screen's
    // scale (what --screenshot writes).
    static std::shared_ptr<gfx::Image> snapshotScreen(const std::shared_ptr<Screen>& screen);
    static void renderScreen(gfx::Context& context, const std::shared_ptr<Screen>& screen);

    // --- Root view controller (provided by the view-controller layer) -------------------
    const std::shared_ptr<ViewController>& rootViewController() const {
        return rootViewController_;
    }
    // Defined in WindowRootViewController.cpp: installs the controller's view as
    // the window's content. Until view controllers exist it only stores it.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // --- View ---------------------------------------------------------------------------
    // The responder after every window (the application), set by the app layer.
    std::shared_ptr<Responder> nextResponder() const override;
    // Responder: the window's own, made on first use.
    std::shared_ptr<base::UndoManager> undoManager() const override;
    static void setNextResponderForWindows(std::weak_ptr<Responder> responder);

    // Re-reads the screen's bounds, traits and safe area (after a rotation or a
    // system trait change).
    void screenDidChange();

  protected:
    // Storage for the view-controller layer.
    std::shared_ptr<ViewController> rootViewController_;

  private:
    friend class View;

    std::shared_ptr<Screen> screen_;
    int screenHandler_ = 0;
    WindowLevel windowLevel_ = WindowLevelNormal;
    std::weak_ptr<Responder> firstResponder_;
    mutable std::shared_ptr<base::UndoManager> undoManager_;
    std::unique_ptr<GestureEnvironment> gestureEnvironment_;
    bool renderDirty_ = true;
    uint64_t creationOrder_ = 0;
};

}  // namespace ui
