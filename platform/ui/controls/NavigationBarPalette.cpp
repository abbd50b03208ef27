/*
 * Keeps a palette's height in step with its frame and passes each frame change on to the
 * navigation controller that holds it.
 */
#include "ui/controls/NavigationBarPalette.h"

#include "ui/controllers/NavigationController.h"

namespace ui {

NavigationBarPalette::NavigationBarPalette(Edge edge, gfx::Size size)
    : View(gfx::Rect{{0, 0}, size}), edge_(edge), height_(size.height) {
    setClipsToBounds(true);
}

void NavigationBarPalette::setFrame(const gfx::Rect& frame, bool isAnimating) {
    // Stored before the controller is told, so a layout it runs reads the new height.
    height_ = frame.height();
    View::setFrame(frame);
    if (auto controller = controller_.lock()) {
        controller->paletteDidChangeHeight(isAnimating);
    }
}

}  // namespace ui
