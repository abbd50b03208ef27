/*
 * Narrows a pan to strokes that come in from chosen window edges. The touch-down keeps the edges
 * that are both near the first finger and allowed; with none kept, the gesture fails and the base
 * pan never sees the touch. The begin check then holds the translation's main axis and sign
 * against the kept edges.
 */
#include "ui/gestures/ScreenEdgePanGestureRecognizer.h"

#include <cmath>

#include "ui/views/Touch.h"
#include "ui/views/Window.h"

namespace ui {

void ScreenEdgePanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    if (numberOfTouches() == touches.size()) {
        // The first finger decides which edge the gesture comes from.
        startEdges_ = RectEdgeNone;
        const auto& touch = touches.front();
        if (auto window = touch->window()) {
            gfx::Rect b = window->bounds();
            gfx::Point p = touch->locationInWindow();
            if (p.x - b.minX() <= EdgeZone)
                startEdges_ |= RectEdgeLeft;
            if (b.maxX() - p.x <= EdgeZone)
                startEdges_ |= RectEdgeRight;
            if (p.y - b.minY() <= EdgeZone)
                startEdges_ |= RectEdgeTop;
            if (b.maxY() - p.y <= EdgeZone)
                startEdges_ |= RectEdgeBottom;
        }
        // In a corner two edges can stay, and a stroke away from either may begin.
        startEdges_ &= edges_;
        if (startEdges_ == RectEdgeNone) {
            setState(State::Failed);
            return;
        }
    }
    PanGestureRecognizer::touchesBegan(touches, event);
}

void ScreenEdgePanGestureRecognizer::reset() {
    PanGestureRecognizer::reset();
    startEdges_ = RectEdgeNone;
}

// From the left edge, t = (12, 5) may begin, while (5, 12) runs along the edge and is refused for
// good. Equal amounts count as horizontal.
bool ScreenEdgePanGestureRecognizer::canBeginWithTranslation(gfx::Point t, bool& final) const {
    const bool across = std::abs(t.x) >= std::abs(t.y);
    if (((startEdges_ & RectEdgeLeft) && across && t.x > 0) ||
        ((startEdges_ & RectEdgeRight) && across && t.x < 0) ||
        ((startEdges_ & RectEdgeTop) && !across && t.y > 0) ||
        ((startEdges_ & RectEdgeBottom) && !across && t.y < 0)) {
        return true;
    }
    // Along the edge or back into it: not an edge pan.
    final = true;
    return false;
}

}  // namespace ui
