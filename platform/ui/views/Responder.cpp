/*
 * Implements the chain that touches, presses and action lookups climb, the handover of first
 * responder status within a window, and the showing of input views as a keyboard. To become first
 * responder, an object has the current holder resign, registers itself with the window and then
 * shows its views; resigning clears both. Showing and hiding post a will and a did notification
 * around the change to the window's subviews, and InputViews carries the state from one to the
 * other.
 */
#include "ui/views/Responder.h"

#include "base/NotificationCenter.h"
#include "ui/views/Event.h"
#include "ui/views/Keyboard.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

// Heights for input views that have none of their own.
constexpr double kDefaultInputViewHeight = 216;
constexpr double kDefaultAccessoryViewHeight = 44;

// Tries the frame's height, then the intrinsic height, then the fallback; zero or less moves on to
// the next. Showing a view sets its frame, so a later showing normally finds that height again.
double heightFor(const View& view, double fallback) {
    double h = view.frame().height();
    if (h <= 0)
        h = view.intrinsicContentSize().height;
    return h > 0 ? h : fallback;
}

// The getters return references, so their empty answer needs storage that outlives the call.
const std::shared_ptr<View>& noView() {
    static const std::shared_ptr<View> none;
    return none;
}

}  // namespace

// Made on first use: most responders never carry input views.
struct Responder::InputViews {
    std::shared_ptr<View> inputView;
    std::shared_ptr<View> accessoryView;
    // What is shown as the keyboard, and where.
    std::weak_ptr<Window> window;
    // Copies taken when the views go up. A setter may replace the originals meanwhile, and
    // hideInputViews still needs the ones in the window. Both null means nothing is shown.
    std::shared_ptr<View> shownInputView;
    std::shared_ptr<View> shownAccessoryView;
    // In window coordinates; converted to screen coordinates only for the notifications.
    gfx::Rect frame;
};

Responder::Responder() = default;
// Defined here, where InputViews is complete, because unique_ptr needs the full type to delete it.
Responder::~Responder() = default;

const std::shared_ptr<View>& Responder::inputView() const {
    return inputViews_ ? inputViews_->inputView : noView();
}

void Responder::setInputView(std::shared_ptr<View> view) {
    if (!inputViews_)
        inputViews_ = std::make_unique<InputViews>();
    inputViews_->inputView = std::move(view);
}

const std::shared_ptr<View>& Responder::inputAccessoryView() const {
    return inputViews_ ? inputViews_->accessoryView : noView();
}

void Responder::setInputAccessoryView(std::shared_ptr<View> view) {
    if (!inputViews_)
        inputViews_ = std::make_unique<InputViews>();
    inputViews_->accessoryView = std::move(view);
}

void Responder::showInputViews(const std::shared_ptr<Window>& w) {
    if (!w || !inputViews_ || (!inputViews_->inputView && !inputViews_->accessoryView))
        return;
    // Takes down an earlier showing first, so a repeated call posts a hide pair before the new
    // show pair.
    hideInputViews();
    InputViews& iv = *inputViews_;
    const gfx::Rect wb = w->bounds();
    double inputHeight = iv.inputView ? heightFor(*iv.inputView, kDefaultInputViewHeight) : 0;
    double accessoryHeight =
        iv.accessoryView ? heightFor(*iv.accessoryView, kDefaultAccessoryViewHeight) : 0;
    double total = inputHeight + accessoryHeight;
    // In a window with bounds 400x800 and heights 216 and 44, total is 260 and the frame starts at
    // 540. The accessory view sits at 540 and the input view at 584, ending at 800.
    gfx::Rect frame{wb.minX(), wb.maxY() - total, wb.width(), total};

    // Screen coordinates: the window's frame places it on its screen.
    gfx::Point toScreen{w->frame().minX() - wb.minX(), w->frame().minY() - wb.minY()};
    gfx::Rect end = frame.offsetBy(toScreen.x, toScreen.y);
    gfx::Rect begin = end.offsetBy(0, total);
    base::UserInfo info{{KeyboardFrameBeginUserInfoKey, begin},
                        {KeyboardFrameEndUserInfoKey, end},
                        {KeyboardAnimationDurationUserInfoKey, 0.0}};
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(KeyboardWillShowNotification, w, info);

    ViewAutoresizing stickToBottom =
        ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleTopMargin;
    if (iv.accessoryView) {
        iv.accessoryView->setFrame({frame.minX(), frame.minY(), frame.width(), accessoryHeight});
        iv.accessoryView->setAutoresizingMask(stickToBottom);
        w->addSubview(iv.accessoryView);
    }
    if (iv.inputView) {
        iv.inputView->setFrame(
            {frame.minX(), frame.minY() + accessoryHeight, frame.width(), inputHeight});
        iv.inputView->setAutoresizingMask(stickToBottom);
        w->addSubview(iv.inputView);
    }
    // Recorded before the did notification, so an observer that hides the keyboard from there
    // finds the state complete.
    iv.window = w;
    iv.shownInputView = iv.inputView;
    iv.shownAccessoryView = iv.accessoryView;
    iv.frame = frame;

    center.post(KeyboardDidShowNotification, w, info);
}

void Responder::hideInputViews() {
    // Returns without posting when nothing is shown, so callers need not check first.
    if (!inputViews_ || (!inputViews_->shownInputView && !inputViews_->shownAccessoryView))
        return;
    InputViews& iv = *inputViews_;
    // The window may be gone by now. Then no view is removed and the notifications carry a null
    // object, but the state is still cleared.
    auto w = iv.window.lock();
    gfx::Rect begin = iv.frame;
    if (w) {
        const gfx::Rect wb = w->bounds();
        begin = begin.offsetBy(w->frame().minX() - wb.minX(), w->frame().minY() - wb.minY());
    }
    gfx::Rect end = begin.offsetBy(0, begin.height());
    base::UserInfo info{{KeyboardFrameBeginUserInfoKey, begin},
                        {KeyboardFrameEndUserInfoKey, end},
                        {KeyboardAnimationDurationUserInfoKey, 0.0}};
    auto& center = base::NotificationCenter::defaultCenter();
    center.post(KeyboardWillHideNotification, w, info);
    for (const auto& v : {iv.shownInputView, iv.shownAccessoryView}) {
        // A view that has since moved to another parent is left there.
        if (v && w && v->superview() == w)
            v->removeFromSuperview();
    }
    iv.shownInputView = nullptr;
    iv.shownAccessoryView = nullptr;
    iv.window.reset();
    iv.frame = {};
    center.post(KeyboardDidHideNotification, w, info);
}

std::shared_ptr<base::UndoManager> Responder::undoManager() const {
    auto next = nextResponder();
    return next ? next->undoManager() : nullptr;
}

bool Responder::becomeFirstResponder() {
    auto window = responderWindow();
    // Checked before the current holder is asked to resign, so a refusal here leaves that one in
    // place.
    if (!window || !canBecomeFirstResponder())
        return false;
    auto current = window->firstResponder();
    if (current.get() == this)
        return true;
    if (current && !current->resignFirstResponder())
        return false;
    // Set before the keyboard appears, so observers of its notifications already find this as
    // first responder. shared_from_this needs the object to be owned by a shared_ptr and throws
    // otherwise.
    window->setFirstResponder(shared_from_this());
    if (showsInputViewsAsFirstResponder())
        showInputViews(window);
    return true;
}

bool Responder::resignFirstResponder() {
    if (!canResignFirstResponder())
        return false;
    auto window = responderWindow();
    // Clears the window's entry only if it names this object; resigning without holding the status
    // must not displace another responder.
    if (window && window->firstResponder().get() == this)
        window->setFirstResponder(nullptr);
    hideInputViews();
    return true;
}

bool Responder::isFirstResponder() const {
    auto window = responderWindow();
    return window && window->firstResponder().get() == this;
}

// Climbs one link per call: an override that does not call this stops the climb, and a responder
// with no next one drops the touches. The other touch and press methods work alike.
void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}

void Responder::pressesBegan(const std::vector<Press>& presses, const Event& event) {
    if (auto next = nextResponder())
        next->pressesBegan(presses, event);
}

void Responder::pressesChanged(const std::vector<Press>& presses, const Event& event) {
    if (auto next = nextResponder())
        next->pressesChanged(presses, event);
}

void Responder::pressesEnded(const std::vector<Press>& presses, const Event& event) {
    if (auto next = nextResponder())
        next->pressesEnded(presses, event);
}

void Responder::pressesCancelled(const std::vector<Press>& presses, const Event& event) {
    if (auto next = nextResponder())
        next->pressesCancelled(presses, event);
}

std::shared_ptr<Responder> Responder::targetForAction(const std::string& action,
                                                      Responder* sender) {
    // Asks this responder first and the nearest taker wins. The loop ends at a null next
    // responder, so the chain must not be circular.
    for (auto r = shared_from_this(); r; r = r->nextResponder()) {
        if (r->canPerformAction(action, sender))
            return r;
    }
    return nullptr;
}

}  // namespace ui
