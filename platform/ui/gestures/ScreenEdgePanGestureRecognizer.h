#pragma once
// A pan that starts at an edge of the window: its first finger must touch down
// within EdgeZone points of one of `edges`, and it begins only once it moved
// away from that edge more than along it. Navigation's interactive pop uses it
// on the leading edge. Not a system gesture: it sees only its view's touches.

#include <string>

#include "ui/gestures/PanGestureRecognizer.h"

namespace ui {

// Edges of a rectangle as flags.
using RectEdge = unsigned;
enum : RectEdge {
    RectEdgeNone = 0,
    RectEdgeTop = 1u << 0,
    RectEdgeLeft = 1u << 1,
    RectEdgeBottom = 1u << 2,
    RectEdgeRight = 1u << 3,
    RectEdgeAll = RectEdgeTop | RectEdgeLeft | RectEdgeBottom | RectEdgeRight,
};

class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
  public:
    // How far (points) from the edge a touch may begin.
    static constexpr double EdgeZone = 20;

    using PanGestureRecognizer::PanGestureRecognizer;

    std::string className() const override { return "ScreenEdgePanGestureRecognizer"; }

    RectEdge edges() const { return edges_; }
    void setEdges(RectEdge edges) { edges_ = edges; }

    // GestureRecognizer:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void reset() override;

  protected:
    // PanGestureRecognizer:
    bool canBeginWithTranslation(gfx::Point translation, bool& final) const override;

  private:
    RectEdge edges_ = RectEdgeNone;
    RectEdge startEdges_ = RectEdgeNone;  // the edges the first finger began near
};

}  // namespace ui
