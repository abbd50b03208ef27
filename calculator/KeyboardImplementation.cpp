#include "KeyboardImplementation.h"

#include "ui/views/Responder.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

void KeyboardImplementation::setDelegate(const std::shared_ptr<ui::Responder>& delegate) {
    if (!delegate || !ui::Screen::main()->traitCollection().isScreenReaderRunning())
        return;
    // Hardware keys go to the first responder of the window: the receiver
    // takes that place even from another receiver that will not resign.
    if (!delegate->becomeFirstResponder()) {
        if (auto window = delegate->responderWindow())
            window->setFirstResponder(delegate);
    }
}
