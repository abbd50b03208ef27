#pragma once
// Small look helpers of the health UI library: the key (tint) colour of
// health apps, the width of one device pixel, and right-to-left and large-text
// tests.

#include "gfx/Color.h"

namespace healthui {

// The tint of health apps' controls and links.
gfx::Color PVHealthKeyColor();
// One device pixel in points on the main screen (1 / scale; 1 without a screen).
double PVUIOnePixel();
// Whether the current locale's language reads right to left.
bool PVUIIsRightToLeft();

}  // namespace healthui
