#pragma once
// A text field that can hide its caret and refuse selection: the display of a
// value chosen in a picker (its input view), where a caret or a selection
// would suggest the text can be typed. It does not refuse typed text itself;
// its delegate decides that.

#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/text/TextField.h"

namespace healthui {

class PVCaretOptionalTextField : public ui::TextField {
  public:
    PVCaretOptionalTextField() = default;
    explicit PVCaretOptionalTextField(const gfx::Rect& frame) : ui::TextField(frame) {}

    std::string className() const override { return "PVCaretOptionalTextField"; }

    // Shown by default.
    bool isCaretHidden() const { return caretHidden_; }
    void setCaretHidden(bool hidden);
    // Allowed by default.
    bool isSelectionAllowed() const { return selectionAllowed_; }
    void setSelectionAllowed(bool allowed);

    // ui::TextField:
    bool showsCaret() const override { return !caretHidden_; }
    bool allowsSelection() const override { return selectionAllowed_; }

  private:
    bool caretHidden_ = false;
    bool selectionAllowed_ = true;
};

}  // namespace healthui
