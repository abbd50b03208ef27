#pragma once
// Small look helpers of the health UI library: the key (tint) colour of
// health apps, the width of one device pixel, rounding to the screen's pixel
// grid, tolerant equality of doubles, right-to-left and large-text tests, and
// the small-phone tests.

#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace healthui {

// The tint of health apps' controls and links.
gfx::Color PVHealthKeyColor();
// One device pixel in points on the main screen (1 / scale; 1 without a screen).
double PVUIOnePixel();
// The smallest rectangle on the main screen's pixel grid that holds rect.
gfx::Rect PVUIRectIntegralToScreenScale(const gfx::Rect& rect);
// Equal within a float's precision relative to the larger magnitude (at least
// 1), so values that went through float arithmetic still compare equal. NaN
// equals nothing.
bool PVUIEqualDoubles(double a, double b);
// Whether the current locale's language reads right to left.
bool PVUIIsRightToLeft();
// Whether the main screen is one of the small phones (320 x 568 or 375 x 667
// points in portrait), which get shorter charts.
bool pv_currentDeviceHas4InchScreen();
bool pv_currentDeviceHas4Point7InchScreen();

}  // namespace healthui
