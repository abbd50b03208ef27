/*
 * Measures and places labels by setting their bounds or frame directly, without constraints.
 */
#include "ViewControllers/GeneralUIElements/VLLabelSizingAndPositioning.h"

#include <limits>

void VLLabelSizeToFitWidth(ui::Label& label, double width) {
    const gfx::Size size = label.sizeThatFits({width, std::numeric_limits<double>::max()});
    const gfx::Rect bounds = label.bounds();
    label.setBounds({bounds.origin, size});
}

void VLLabelSizeToStrictlyFitWidth(ui::Label& label, double width) {
    VLLabelSizeToFitWidth(label, width);
    const gfx::Rect bounds = label.bounds();
    if (bounds.width() > width)
        label.setBounds({bounds.origin, {width, bounds.height()}});
}

// With height 20 and a baseline 4 above the bottom, y = 100 puts the top at 84 and the baseline at
// 84 + 16 = 100.
void VLLabelMoveToXBaselineOffset(ui::Label& label, double x, double y) {
    const gfx::Rect frame = label.frame();
    const double height = frame.height();
    label.setFrame({x, y - (height - label.lastBaselineOffsetFromBottom()), frame.width(), height});
}

// Frames are relative to the superview, so both views need the same one to line up.
void VLLabelMoveToOriginOf(ui::Label& label, const ui::View& view) {
    const gfx::Rect frame = label.frame();
    label.setFrame({view.frame().origin, frame.size});
}
