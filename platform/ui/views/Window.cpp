/*
 * Keeps a process-wide registry of windows and runs each one's registration, key status, events
 * and drawing. A window joins the registry in didCreate, and the lists for touch targeting and
 * screen rendering are built from it. Screen changes reach screenDidChange, which refits the
 * window and marks it for layout and drawing. Touches go to the gesture environment, while presses
 * try key commands, then undo keys, then the press callbacks. Drawing settles layout first and
 * then hands the tree to ViewRenderer.
 */
#include "ui/views/Window.h"

#include <algorithm>

#include "base/MainThread.h"
#include "base/SelfReference.h"
#include "base/UndoManager.h"
#include "gfx/ImageContext.h"
#include "ui/animation/Animator.h"
#include "ui/gestures/GestureEnvironment.h"
#include "ui/views/ViewRenderer.h"

namespace ui {

namespace {

// Holds weak references, so being listed or being key does not keep a window alive.
struct WindowRegistry {
    std::vector<std::weak_ptr<Window>> windows;
    std::weak_ptr<Window> key;
    std::weak_ptr<Responder> next;
    uint64_t nextOrder = 1;
};

// Never freed, so a window destroyed during static destruction can still remove its entry.
WindowRegistry& registry() {
    static WindowRegistry* r = new WindowRegistry();  // lives for the process
    return *r;
}

}  // namespace

Window::Window() : Window(Screen::main()) {}

// Registration waits for didCreate, because no shared pointer to the window exists yet. With a
// null screen the window starts with an empty rectangle.
Window::Window(std::shared_ptr<Screen> screen)
    : screen_(std::move(screen)), gestureEnvironment_(std::make_unique<GestureEnvironment>(*this)) {
    hidden_ = true;
    gfx::Rect b = screen_ ? screen_->bounds() : gfx::Rect{};
    center_ = b.center();
    bounds_ = {{0, 0}, b.size};
    backgroundColor_ = std::nullopt;
}

Window::~Window() {
    if (screen_ && screenHandler_)
        screen_->removeChangeHandler(screenHandler_);
    auto& windows = registry().windows;
    // The last owner is already gone when the destructor runs, so this window's own entry counts
    // as expired and goes too.
    std::erase_if(windows, [](const std::weak_ptr<Window>& w) { return w.expired(); });
}

void Window::didCreate() {
    View::didCreate();
    auto self = base::sharedFrom(this);
    window_ = self;
    creationOrder_ = registry().nextOrder++;
    registry().windows.push_back(self);
    std::weak_ptr<Window> weak = self;
    if (screen_) {
        screenHandler_ = screen_->addChangeHandler(
            base::weakBlock(weak, [](const auto& w, Screen&) { w->screenDidChange(); }));
    }
    propagateTraits(inheritedTraitCollection());
}

void Window::setScreen(std::shared_ptr<Screen> screen) {
    if (screen == screen_)
        return;
    if (screen_ && screenHandler_)
        screen_->removeChangeHandler(screenHandler_);
    screen_ = std::move(screen);
    // Zero stands for no subscription, which is how it stays when the new screen is null.
    screenHandler_ = 0;
    if (screen_) {
        screenHandler_ = screen_->addChangeHandler(
            base::weakBlock(this, [](const auto& w, Screen&) { w->screenDidChange(); }));
    }
    screenDidChange();
}

void Window::screenDidChange() {
    // Without a screen the last frame stays, while traits, safe area and layout are still
    // refreshed.
    if (screen_)
        setFrame(screen_->bounds());
    markSafeAreaDirty();
    propagateTraits(inheritedTraitCollection());
    setNeedsLayout();
    renderDirty_ = true;
}

void Window::makeKeyAndVisible() {
    BASE_ASSERT_MAIN_THREAD();
    setHidden(false);
    makeKeyWindow();
}

void Window::makeKeyWindow() {
    BASE_ASSERT_MAIN_THREAD();
    auto& r = registry();
    auto old = r.key.lock();
    if (old.get() == this)
        return;
    // The old window resigns while the registry still names it as key, and becomeKeyWindow runs
    // after the switch, so isKeyWindow() holds at the start of both callbacks. A destroyed key
    // window locks to null and is skipped.
    if (old)
        old->resignKeyWindow();
    r.key = base::sharedFrom(this);
    becomeKeyWindow();
}

std::shared_ptr<Responder> Window::nextResponder() const {
    return registry().next.lock();
}

std::shared_ptr<base::UndoManager> Window::undoManager() const {
    if (!undoManager_)
        undoManager_ = std::make_shared<base::UndoManager>();
    return undoManager_;
}

void Window::setNextResponderForWindows(std::weak_ptr<Responder> responder) {
    registry().next = std::move(responder);
}

bool Window::isKeyWindow() const {
    return registry().key.lock().get() == this;
}

std::vector<std::shared_ptr<Window>> Window::windows() {
    auto& list = registry().windows;
    std::vector<std::shared_ptr<Window>> result;
    for (auto& w : list) {
        if (auto s = w.lock())
            result.push_back(std::move(s));
    }
    // Level decides first, then age: windows created as 1, 2, 3 with levels 0, 1000, 0 come out as
    // 1, 3, 2.
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        if (a->windowLevel_ != b->windowLevel_)
            return a->windowLevel_ < b->windowLevel_;
        return a->creationOrder_ < b->creationOrder_;
    });
    return result;
}

std::shared_ptr<Window> Window::keyWindow() {
    return registry().key.lock();
}

std::shared_ptr<Window> Window::windowForTouchAt(gfx::Point screenPoint, const Screen* screen) {
    if (!screen)
        screen = Screen::main().get();
    auto list = windows();
    // Walks the drawing order backwards, so the window drawn last is asked first. A hidden or
    // non-interactive window lets the touch fall to one below it.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const auto& w = *it;
        if (w->isHidden() || !w->isUserInteractionEnabled() || w->screen().get() != screen)
            continue;
        if (w->frame().contains(screenPoint))
            return w;
    }
    return nullptr;
}

namespace {

// Ctrl+Z undoes and Shift+Ctrl+Z redoes with the responder's undo manager.
bool performUndoKey(const Responder& responder, const Key& key) {
    constexpr KeyModifierFlags relevant =
        KeyModifierShift | KeyModifierControl | KeyModifierAlternate | KeyModifierCommand;
    // Flags outside these four are ignored, but Alternate or Command held along with Control makes
    // both comparisons fail.
    KeyModifierFlags flags = key.modifierFlags & relevant;
    bool redo = flags == (KeyModifierControl | KeyModifierShift);
    if ((flags != KeyModifierControl && !redo) ||
        (key.charactersIgnoringModifiers != "z" && key.charactersIgnoringModifiers != "Z"))
        return false;
    auto undo = responder.undoManager();
    // Returning false lets the key go on as an ordinary press. When groupsByEvent is set, one open
    // group is expected, so level 1 passes and level 2 refuses; when it is not, level 1 already
    // refuses.
    if (!undo || undo->isUndoing() || undo->isRedoing() ||
        undo->groupingLevel() > (undo->groupsByEvent() ? 1 : 0))
        return false;
    if (redo ? !undo->canRedo() : !undo->canUndo())
        return true;  // nothing to do, but the key was meant for undo
    if (redo)
        undo->redo();
    else
        undo->undo();
    return true;
}

}  // namespace

void Window::sendEvent(const Event& event) {
    BASE_ASSERT_MAIN_THREAD();
    // A handler may drop the last outside reference to the window; this one keeps it alive until
    // delivery ends.
    std::shared_ptr<View> keep = shared_from_this();
    if (event.type() == Event::Type::Touches) {
        gestureEnvironment_->handleTouchEvent(event);
        return;
    }

    // Presses: key commands along the chain from the first responder, then the
    // first responder itself (the window when there is none).
    std::shared_ptr<Responder> target = firstResponder();
    if (!target)
        target = shared_from_this();
    std::vector<Press> remaining;
    for (const Press& press : event.allPresses()) {
        bool handled = false;
        if (press.phase == Press::Phase::Began) {
            // The responder nearest the target wins. A matching command ends both loops and counts
            // as handled even when it has no action.
            for (auto r = target; r && !handled; r = r->nextResponder()) {
                for (const KeyCommand& command : r->keyCommands()) {
                    if (command.matches(press.key)) {
                        if (command.action)
                            command.action();
                        handled = true;
                        break;
                    }
                }
            }
        }
        // Runs after the key commands, so a responder's own Ctrl+Z command takes precedence over
        // undo.
        if (!handled && press.phase == Press::Phase::Began)
            handled = performUndoKey(*target, press.key);
        if (!handled)
            remaining.push_back(press);
    }
    // Each callback gets presses of a single phase, began before ended, whatever their order in
    // the event. The target was picked before the key commands ran, so a command that moves the
    // first responder does not redirect these presses.
    for (Press::Phase phase : {Press::Phase::Began, Press::Phase::Changed, Press::Phase::Ended,
                               Press::Phase::Cancelled}) {
        std::vector<Press> presses;
        for (const Press& p : remaining) {
            if (p.phase == phase)
                presses.push_back(p);
        }
        if (presses.empty())
            continue;
        switch (phase) {
            case Press::Phase::Began:
                target->pressesBegan(presses, event);
                break;
            case Press::Phase::Changed:
                target->pressesChanged(presses, event);
                break;
            case Press::Phase::Ended:
                target->pressesEnded(presses, event);
                break;
            case Press::Phase::Cancelled:
                target->pressesCancelled(presses, event);
                break;
            default:
                break;
        }
    }
}

void Window::render(gfx::Context& context) {
    BASE_ASSERT_MAIN_THREAD();
    layoutIfNeeded();
    // Cleared after layout, whose changes this pass draws, and before drawing, so a mark set while
    // drawing survives and asks for another render.
    renderDirty_ = false;
    ViewRenderer::renderRoot(context, *this);
}

std::shared_ptr<gfx::Image> Window::snapshot() {
    layoutIfNeeded();
    double scale = screen_ ? screen_->scale() : 1;
    return gfx::ImageContext::render(bounds_.size, scale, true,
                                     [&](gfx::Context& context) { render(context); });
}

bool Window::needsRender() const {
    return renderDirty_ || subtreeNeedsLayout_ || needsLayout_ ||
           Animator::shared().runningAnimationCount() > 0;
}

void Window::renderScreen(gfx::Context& context, const std::shared_ptr<Screen>& screen) {
    for (const auto& w : windows()) {
        if (w->isHidden() || w->screen() != screen)
            continue;
        w->layoutIfNeeded();
        w->renderDirty_ = false;
        context.save();
        gfx::Rect f = w->frame();
        // Moves the origin to the window's corner: for a frame at (10, 20), the window's own (0,
        // 0) lands there. The restore keeps the offset from adding up across windows.
        context.translateBy(f.minX(), f.minY());
        ViewRenderer::renderRoot(context, *w);
        context.restore();
    }
}

std::shared_ptr<gfx::Image> Window::snapshotScreen(const std::shared_ptr<Screen>& screen) {
    return gfx::ImageContext::render(screen->bounds().size, screen->scale(), true,
                                     [&](gfx::Context& context) { renderScreen(context, screen); });
}

}  // namespace ui
