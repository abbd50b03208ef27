#include "ui/views/Responder.h"

#include "ui/views/Event.h"
#include "ui/views/Window.h"

namespace ui {

std::shared_ptr<base::UndoManager> Responder::undoManager() const {
    auto next = nextResponder();
    return next ? next->undoManager() : nullptr;
}

bool Responder::becomeFirstResponder() {
    auto window = responderWindow();
    if (!window || !canBecomeFirstResponder())
        return false;
    auto current = window->firstResponder();
    if (current.get() == this)
        return true;
    if (current && !current->resignFirstResponder())
        return false;
    window->setFirstResponder(shared_from_this());
    return true;
}

bool Responder::resignFirstResponder() {
    if (!canResignFirstResponder())
        return false;
    auto window = responderWindow();
    if (window && window->firstResponder().get() == this)
        window->setFirstResponder(nullptr);
    return true;
}

bool Responder::isFirstResponder() const {
    auto window = responderWindow();
    return window && window->firstResponder().get() == this;
}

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
    for (auto r = shared_from_this(); r; r = r->nextResponder()) {
        if (r->canPerformAction(action, sender))
            return r;
    }
    return nullptr;
}

}  // namespace ui
