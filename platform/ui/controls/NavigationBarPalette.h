#pragma once
// A palette: a strip a navigation controller shows right below its bar (a
// segmented control, a week strip). Its height counts in the safe area of the
// controllers on the stack, so their content starts below it. Made by the
// navigation controller (paletteForEdge), attached and detached by whoever
// shows it; a pinned palette stays put while content scrolls. A view: add the
// content to it as subviews.

#include <functional>
#include <memory>
#include <string>

#include "ui/views/View.h"

namespace ui {

class NavigationController;

class NavigationBarPalette : public View {
  public:
    // Where the palette sits; only below the bar.
    enum class Edge { Bottom = 2 };

    NavigationBarPalette(Edge edge, gfx::Size size);

    std::string className() const override { return "NavigationBarPalette"; }

    Edge boundaryEdge() const { return edge_; }
    // The height it takes below the bar (its frame's height).
    double preferredHeight() const { return height_; }
    bool isPinned() const { return pinned_; }
    void setPinned(bool pinned) { pinned_ = pinned; }
    // Insets its owner suggests for the content inside (kept, not applied).
    const gfx::EdgeInsets& preferredContentInsets() const { return preferredContentInsets_; }
    void setPreferredContentInsets(const gfx::EdgeInsets& insets) {
        preferredContentInsets_ = insets;
    }
    bool isAttached() const { return !controller_.expired(); }

    using View::setFrame;
    // Takes the frame's height as the palette's; the navigation controller lays
    // out again (at once, so that inside an animation block it animates, when
    // `isAnimating`).
    void setFrame(const gfx::Rect& frame, bool isAnimating);

  private:
    friend class NavigationController;

    Edge edge_;
    double height_;
    bool pinned_ = false;
    gfx::EdgeInsets preferredContentInsets_;
    std::weak_ptr<NavigationController> controller_;
};

}  // namespace ui
