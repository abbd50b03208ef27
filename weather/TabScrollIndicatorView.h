#pragma once
// The page view's dots: an arrow for the local-weather page, a dot for every
// other, white at 0.4 and the current one at 1. Tinted images are made once
// per name and state and kept for the process.

#include <memory>
#include <string>

#include "ui/controls/PageControl.h"

class TabScrollIndicatorView : public ui::PageControl {
  public:
    // Dots sit closer from this many pages on.
    static constexpr int kDensePageCount = 17;

    std::string className() const override { return "TabScrollIndicatorView"; }

    // "Location" or "DivisionDots".
    std::string imageNameForPage(int page) const;

    // ui::PageControl:
    std::shared_ptr<gfx::Image> imageForPage(int page, bool current) const override;
    gfx::Rect indicatorBounds() const override { return {0, 0, 9, 9}; }
    double indicatorSpacing() const override { return numberOfPages() >= kDensePageCount ? 5 : 7; }
};
