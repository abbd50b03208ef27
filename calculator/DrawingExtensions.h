#pragma once
// Small additions to the platform's geometry, image, view, colour, font and
// label types that the calculator's views share: snapping to whole device
// pixels, a few geometric operators, an image drawn from a block, the two
// always-system faces, a font comparison, debugging borders, and where a
// label's text really is drawn (what the display's highlight plate, edit menu
// and rotation snapshot use). Stateless helpers.

#include <functional>
#include <memory>

#include "gfx/Color.h"
#include "gfx/Context.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace ui {
class Label;
class View;
}  // namespace ui

// The main screen's scale (device pixels per point).
double UIScreenScale();

// round(x × s) / s with halves away from zero, floor(x × s) / s, ceil(x × s) / s.
double roundedToScreenScale(double value);
double floorToScreenScale(double value);
double ceilToScreenScale(double value);
gfx::Size roundedToScreenScale(gfx::Size size);
gfx::Size floorToScreenScale(gfx::Size size);
gfx::Size ceilToScreenScale(gfx::Size size);
gfx::Point roundedToScreenScale(gfx::Point point);
gfx::Point floorToScreenScale(gfx::Point point);
gfx::Point ceilToScreenScale(gfx::Point point);
// The smallest pixel-aligned rectangle around the rectangle.
gfx::Rect integralToScreenScale(const gfx::Rect& rect);

gfx::Point center(const gfx::Rect& rect);
// (width × 0.5, height × 0.5).
gfx::Point center(gfx::Size size);
// Component-wise maximum.
gfx::Size unionWith(gfx::Size a, gfx::Size b);
gfx::Point offsetBy(gfx::Point point, gfx::Point offset);
// Both components the largest finite double.
gfx::Size maxSize();

namespace gfx {
// The union of the two rectangles.
Rect operator+(const Rect& a, const Rect& b);
Rect& operator+=(Rect& a, const Rect& b);
// Partial orders: true when the comparison holds for the widths and the heights alike.
bool operator<(Size a, Size b);
bool operator<=(Size a, Size b);
bool operator>(Size a, Size b);
bool operator>=(Size a, Size b);
Point operator-(Point point);
}  // namespace gfx

// An image of `size` points at the main screen's scale, drawn by `actions`.
std::shared_ptr<gfx::Image> drawInGraphicsContext(
    gfx::Size size,
    bool opaque,
    const std::function<void(gfx::Context&)>& actions);

// Runs the actions at once when `animated` (inside whatever animation is
// open), else without animation.
void performWithAnimation(bool animated, const std::function<void()>& actions);
// A view with an empty frame and that background.
std::shared_ptr<ui::View> makeViewWithColor(const gfx::Color& color);
// A 1-point border, red or of a random colour.
void debugFrame(ui::View& view);
void debugFrameWithRandomColor(ui::View& view);

// A whole number from 0 to 254, divided by 255.
double RandomColorComponent();
gfx::Color randomColor();

// The always-system thin and ultra-light faces (logged fallbacks to the
// plain system font at those weights).
gfx::Font thinAlwaysSystemFontOfSize(double size);
gfx::Font ultraLightAlwaysSystemFontOfSize(double size);
// Same size, face, weight, slant and features.
bool isEqualToFont(const gfx::Font& a, const gfx::Font& b);

// The label's font at the size it is drawn at (its shrink factor applied).
gfx::Font scaledFont(const ui::Label& label);
// The last baseline's position less the drawn font's ascender.
double scaledFontCapOffset(const ui::Label& label);
// Where the drawn text lies in the label's own coordinates, and in its superview's.
gfx::Rect effectiveTextBounds(const ui::Label& label);
gfx::Rect effectiveTextFrame(const ui::Label& label);
// The y of the label's last baseline in its own coordinates.
double lastBaselinePosition(const ui::Label& label);
