#pragma once
// How an area of a chart is painted: a fill style hands out an image of the
// paint for a given height, which the chart clips to its shapes and draws over
// the whole area (stretched across its width). Abstract; the solid and the
// gradient kinds derive from it. Shared and immutable once made.

#include <memory>

#include "gfx/Image.h"

namespace healthui {

class PVFillStyle {
  public:
    virtual ~PVFillStyle();

    // The paint for an area `height` points tall, as an image of that height
    // at `scale` pixels per point (any width: it is stretched); nullptr when
    // the height is not positive.
    virtual std::shared_ptr<gfx::Image> fillImageWithHeight(double height,
                                                            double scale = 1) const = 0;
};

}  // namespace healthui
