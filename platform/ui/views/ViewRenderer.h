#pragma once
// Draws a view tree into a gfx::Context from the views' presentation values:
// placement (centre, transform, bounds origin), shadow, background with its
// corner radius, the view's own draw(), subviews, border, clipping, group
// opacity through transparency layers, compositing blend modes and mask views.
// Stateless; Window::render and View::snapshotImage use it.

#include "gfx/Color.h"
#include "gfx/Context.h"
#include "ui/views/View.h"

namespace ui {

class ViewRenderer {
  public:
    // Draws `view` where it sits in its superview: the context's user space is
    // the superview's bounds coordinates.
    static void renderView(gfx::Context& context, const View& view);
    // Draws `view` with its layer's top-left corner at the origin, ignoring its
    // position, transform and hidden flag (snapshots, windows).
    static void renderRoot(gfx::Context& context, const View& view);
    // Draws what lies behind `view` in its window (everything painted before
    // it), in `view`'s bounds coordinates, without the view itself and what is
    // above it: the backdrop a blurring effect view filters.
    static void renderBackdrop(gfx::Context& context, const View& view);

  private:
    // The area (layer coordinates) that a view and its subtree may paint.
    static gfx::Rect extent(const View& view, const View::Presentation& presentation);
    static void renderPlaced(gfx::Context& context,
                             const View& view,
                             double inheritedAlpha,
                             const gfx::Color& inheritedTint);
    // Draws the view's own drawing from its cached image (made again when
    // stale); false where the image cannot stand for it pixel for pixel.
    static bool drawCached(gfx::Context& context,
                           const View& view,
                           const View::Presentation& presentation,
                           const gfx::Color& tint);
    static void renderLayer(gfx::Context& context,
                            const View& view,
                            const View::Presentation& presentation,
                            double inheritedAlpha,
                            const gfx::Color& tint);
};

}  // namespace ui
