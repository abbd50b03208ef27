#pragma once
// A plain container that asks its host's layout for at least a given height
// (its intrinsic size); the width is left to the host.

#include <string>

#include "ui/views/View.h"

namespace healthui {

class PVMinimumSizeView : public ui::View {
  public:
    explicit PVMinimumSizeView(const gfx::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "PVMinimumSizeView"; }

    double minimumHeight() const { return minimumHeight_; }
    void setMinimumHeight(double height);

    // View:
    gfx::Size intrinsicContentSize() const override;
    // The safe area is known only in a window: lay out again there.
    void didMoveToWindow() override { setNeedsLayout(); }

  private:
    double minimumHeight_ = 0;
};

}  // namespace healthui
