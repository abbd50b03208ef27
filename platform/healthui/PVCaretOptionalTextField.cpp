/*
 * Each setter stores its flag and asks for a redraw, as showsCaret() and allowsSelection() read
 * the flags on demand.
 */
#include "healthui/PVCaretOptionalTextField.h"

namespace healthui {

void PVCaretOptionalTextField::setCaretHidden(bool hidden) {
    caretHidden_ = hidden;
    setNeedsDisplay();
}

void PVCaretOptionalTextField::setSelectionAllowed(bool allowed) {
    selectionAllowed_ = allowed;
    if (!allowed)
        setSelectedRange(selectedRange());
    setNeedsDisplay();
}

}  // namespace healthui
