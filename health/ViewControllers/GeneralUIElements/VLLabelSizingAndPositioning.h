#pragma once
// Sizing and baseline placement of labels laid out by hand: fit a width,
// put the text's baseline on a line, take another view's origin.

#include "ui/text/Label.h"

// Bounds size = the fitting size for width and an unbounded height (origin kept).
void VLLabelSizeToFitWidth(ui::Label& label, double width);
// As above, then no wider than width.
void VLLabelSizeToStrictlyFitWidth(ui::Label& label, double width);
// Frame x = x and the text's last baseline on y, size kept.
void VLLabelMoveToXBaselineOffset(ui::Label& label, double x, double y);
// Frame origin = the other view's frame origin, size kept.
void VLLabelMoveToOriginOf(ui::Label& label, const ui::View& view);
