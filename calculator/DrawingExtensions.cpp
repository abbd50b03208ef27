/*
 * Snaps geometry to device pixels, draws images off screen, supplies fonts and colours, and works
 * out where a label's text lies. Snapping multiplies by the main screen's scale, rounds in pixels
 * and divides back, and the size and point forms do this for each component. The label helpers
 * build on one another: the shrunk font and the last baseline give the text's rectangle in the
 * label's coordinates, which is then shifted into the superview's. Only the logger and the random
 * number source are kept here between calls.
 */
#include "DrawingExtensions.h"

#include <cmath>
#include <limits>
#include <random>

#include "base/Logger.h"
#include "base/Make.h"
#include "gfx/AlwaysSystemFont.h"
#include "gfx/AttributedText.h"
#include "gfx/ImageContext.h"
#include "gfx/TextLayout.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"

namespace {

// Built on the first call, so it does not depend on the order in which static objects are
// initialised.
const base::Logger& logger() {
    static const base::Logger log("calculator", "Drawing");
    return log;
}

}  // namespace

double UIScreenScale() {
    // Read from the screen each time: a test process runs several devices.
    return ui::Screen::main()->scale();
}

// At scale 3, 10.4 points are 31.2 pixels, which round to 31 and give about 10.33 points.
double roundedToScreenScale(double value) {
    double s = UIScreenScale();
    return std::round(value * s) / s;
}
// Moves toward negative infinity, not toward zero: at scale 2, -0.3 becomes -0.5.
double floorToScreenScale(double value) {
    double s = UIScreenScale();
    return std::floor(value * s) / s;
}
double ceilToScreenScale(double value) {
    double s = UIScreenScale();
    return std::ceil(value * s) / s;
}
gfx::Size roundedToScreenScale(gfx::Size size) {
    return {roundedToScreenScale(size.width), roundedToScreenScale(size.height)};
}
gfx::Size floorToScreenScale(gfx::Size size) {
    return {floorToScreenScale(size.width), floorToScreenScale(size.height)};
}
gfx::Size ceilToScreenScale(gfx::Size size) {
    return {ceilToScreenScale(size.width), ceilToScreenScale(size.height)};
}
gfx::Point roundedToScreenScale(gfx::Point point) {
    return {roundedToScreenScale(point.x), roundedToScreenScale(point.y)};
}
gfx::Point floorToScreenScale(gfx::Point point) {
    return {floorToScreenScale(point.x), floorToScreenScale(point.y)};
}
gfx::Point ceilToScreenScale(gfx::Point point) {
    return {ceilToScreenScale(point.x), ceilToScreenScale(point.y)};
}

// Snaps the edges and derives the size from them, since rounding the size by itself could cut off
// content. At scale 2, x 10.4 with width 5 spans 10.4 to 15.4; the edges become 10 and 15.5, so
// the width is 5.5.
gfx::Rect integralToScreenScale(const gfx::Rect& rect) {
    double s = UIScreenScale();
    double x = std::floor(rect.x() * s) / s;
    double y = std::floor(rect.y() * s) / s;
    double right = std::ceil((rect.x() + rect.width()) * s) / s;
    double bottom = std::ceil((rect.y() + rect.height()) * s) / s;
    return {x, y, right - x, bottom - y};
}

gfx::Point center(const gfx::Rect& rect) {
    return {rect.midX(), rect.midY()};
}
gfx::Point center(gfx::Size size) {
    return {size.width * 0.5, size.height * 0.5};
}
gfx::Size unionWith(gfx::Size a, gfx::Size b) {
    return {std::max(a.width, b.width), std::max(a.height, b.height)};
}
gfx::Point offsetBy(gfx::Point point, gfx::Point offset) {
    return point + offset;
}
// Finite, but scaling it overflows: ceilToScreenScale at scale 2 turns both components into
// infinity.
gfx::Size maxSize() {
    constexpr double big = std::numeric_limits<double>::max();
    return {big, big};
}

namespace gfx {
Rect operator+(const Rect& a, const Rect& b) {
    return a.unionWith(b);
}
Rect& operator+=(Rect& a, const Rect& b) {
    a = a.unionWith(b);
    return a;
}
// Sizes such as 1 × 5 and 2 × 3 are unordered, with every comparison here false both ways. So !(a
// < b) does not mean a >= b, and these operators cannot serve as a sort order.
bool operator<(Size a, Size b) {
    return a.width < b.width && a.height < b.height;
}
bool operator<=(Size a, Size b) {
    return a.width <= b.width && a.height <= b.height;
}
bool operator>(Size a, Size b) {
    return a.width > b.width && a.height > b.height;
}
bool operator>=(Size a, Size b) {
    return a.width >= b.width && a.height >= b.height;
}
Point operator-(Point point) {
    return {-point.x, -point.y};
}
}  // namespace gfx

std::shared_ptr<gfx::Image> drawInGraphicsContext(
    gfx::Size size,
    bool opaque,
    const std::function<void(gfx::Context&)>& actions) {
    // An empty size has no pixels to draw, so callers must be ready for a null image; the actions
    // are not run then.
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    gfx::ImageContext canvas(size, UIScreenScale(), opaque);
    // Without actions the image is still made, from an untouched canvas.
    if (actions)
        actions(canvas.context());
    return canvas.makeImage();
}

void performWithAnimation(bool animated, const std::function<void()>& actions) {
    if (animated) {
        actions();
    } else {
        ui::View::performWithoutAnimation(actions);
    }
}

std::shared_ptr<ui::View> makeViewWithColor(const gfx::Color& color) {
    auto view = base::make<ui::View>(gfx::Rect::zero());
    view->setBackgroundColor(color);
    return view;
}

void debugFrame(ui::View& view) {
    view.setBorderColor(gfx::Color::red());
    view.setBorderWidth(1);
}

void debugFrameWithRandomColor(ui::View& view) {
    view.setBorderColor(randomColor());
    view.setBorderWidth(1);
}

// The generator is seeded once and then continues one sequence across calls. The largest result is
// 254/255, about 0.996, so a full 1 does not occur.
double RandomColorComponent() {
    static std::mt19937 generator{std::random_device{}()};
    static std::uniform_int_distribution<int> component(0, 254);
    return component(generator) / 255.0;
}

// Separate locals fix the drawing order as red, green, blue; C++ leaves the evaluation order of
// function arguments open.
gfx::Color randomColor() {
    double r = RandomColorComponent();
    double g = RandomColorComponent();
    double b = RandomColorComponent();
    return gfx::Color(r, g, b, 1);
}

gfx::Font thinAlwaysSystemFontOfSize(double size) {
    if (auto font = gfx::alwaysSystemFont(gfx::AlwaysSystemFontType::Thin, size))
        return *font;
    logger().error("Unable to create thinAlwaysSystemFont! Falling back to thin system font");
    return gfx::Font::systemFont(size, gfx::FontWeight::Thin);
}

gfx::Font ultraLightAlwaysSystemFontOfSize(double size) {
    if (auto font = gfx::alwaysSystemFont(gfx::AlwaysSystemFontType::UltraLight, size))
        return *font;
    logger().error(
        "Unable to create ultraLightAlwaysSystemFont! Falling back to ultra light system font");
    return gfx::Font::systemFont(size, gfx::FontWeight::UltraLight);
}

// Compares the resolved family, so two fonts requested differently can still match. Point sizes
// must be exactly equal, with no tolerance.
bool isEqualToFont(const gfx::Font& a, const gfx::Font& b) {
    return a.pointSize() == b.pointSize() && a.resolvedFamilyName() == b.resolvedFamilyName() &&
           a.weight() == b.weight() && a.isItalic() == b.isItalic() && a.design() == b.design() &&
           a.features() == b.features();
}

gfx::Font scaledFont(const ui::Label& label) {
    const gfx::Font& font = label.font();
    return font.withSize(font.pointSize() * label.actualScaleFactor());
}

// The label reports the offset from its bottom edge, so it is taken from the height: 50 high with
// an offset of 12 puts the baseline at 38.
double lastBaselinePosition(const ui::Label& label) {
    return label.bounds().height() - label.lastBaselineOffsetFromBottom();
}

double scaledFontCapOffset(const ui::Label& label) {
    return lastBaselinePosition(label) - scaledFont(label).ascender();
}

// Measures with the shrunk font, because the label's nominal font would give too large a rectangle
// once the text has been scaled down.
gfx::Rect effectiveTextBounds(const ui::Label& label) {
    gfx::Font f = scaledFont(label);
    double a = f.ascender();
    double d = f.descender();  // positive below the baseline
    double c = 0;
    // Empty text keeps a width of 0, yet the rectangle still has the font's height and a position,
    // so it can mark where text would stand.
    if (!label.text().empty()) {
        gfx::AttributedText text(label.text(), gfx::TextAttributes::of(f));
        c = gfx::TextLayout::cached(text)->size().width;
    }
    double width = label.bounds().width();
    double x = 0;
    // For a label 200 wide and text 50 wide, x is 75 when centred, 150 when right-aligned and 0
    // otherwise. Text wider than the label gives a negative x in the first two cases.
    switch (label.effectiveTextAlignment()) {
        case gfx::TextAlignment::Center:
            x = (width - c) * 0.5;
            break;
        case gfx::TextAlignment::Right:
            x = width - c;
            break;
        default:
            break;
    }
    // The top is one ascender above the last baseline: with the baseline at 38, ascender 30 and
    // descender 8, the rectangle starts at 8 and is 38 high.
    double y = lastBaselinePosition(label) - a;
    return {x, y, c, a + d};
}

gfx::Rect effectiveTextFrame(const ui::Label& label) {
    gfx::Rect bounds = effectiveTextBounds(label);
    gfx::Rect frame = label.frame();
    return bounds.offsetBy(frame.x(), frame.y());
}
