/*
 * Converts colours between RGB, HSB and hex text, blends them, and supplies the system palette,
 * also by name. A colour carries two sets of components, one light and one dark, plus a flag that
 * says whether it is dynamic. Blending and comparison work on both sets, whereas hsba and
 * hexString read only the first, so a caller who wants the dark variant must resolve the colour
 * beforehand.
 */
#include "gfx/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace gfx {

namespace {

// Components are given on the 0-255 scale, but alpha is already a fraction from 0 to 1.
constexpr Color rgb8(int r, int g, int b, double a = 1) {
    return Color(r / 255.0, g / 255.0, b / 255.0, a);
}

Color pair(Color light, Color dark) {
    return Color::dynamic(light, dark);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

// Hue is a fraction of a full turn and wraps, so 1.25 and 0.25 are the same and -0.25 means 0.75.
// Saturation and brightness are limited to 0-1; alpha is passed on as given.
Color Color::fromHSB(double hue, double saturation, double brightness, double a) {
    double h = hue - std::floor(hue);
    double s = std::clamp(saturation, 0.0, 1.0);
    double v = std::clamp(brightness, 0.0, 1.0);
    if (s == 0)
        return {v, v, v, a};
    double sector = h * 6;
    // The remainder matters when a tiny negative hue rounds to a full turn: the sector is then 6,
    // which must count as 0.
    int i = static_cast<int>(std::floor(sector)) % 6;
    double f = sector - std::floor(sector);
    // Within a sector one component stays at v, one at p, and one moves between them, falling as q
    // or rising as t. Hue 0.25 at full saturation and brightness is sector 1 with f 0.5, giving q
    // 0.5 and the colour (0.5, 1, 0).
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}

// Takes RGB, RRGGBB or RRGGBBAA, in either letter case, with or without one leading "#". Any other
// length or character gives nullopt.
std::optional<Color> Color::fromHexString(std::string_view text) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 3 && text.size() != 6 && text.size() != 8)
        return std::nullopt;
    int digits[8] = {};
    for (size_t i = 0; i < text.size(); ++i) {
        digits[i] = hexDigit(text[i]);
        if (digits[i] < 0)
            return std::nullopt;
    }
    if (text.size() == 3) {
        // Multiplying by 17 repeats the digit, so "8" means 0x88, which is 136, and "F" means 255.
        return Color(digits[0] * 17 / 255.0, digits[1] * 17 / 255.0, digits[2] * 17 / 255.0, 1);
    }
    // Joins two digits into one component: "80" is 128 / 255, about 0.502.
    auto byte = [&](int i) { return (digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0; };
    return Color(byte(0), byte(1), byte(2), text.size() == 8 ? byte(3) : 1.0);
}

HSBA Color::hsba() const {
    double mx = std::max({r_, g_, b_}), mn = std::min({r_, g_, b_});
    double delta = mx - mn;
    HSBA out;
    out.brightness = mx;
    out.saturation = mx > 0 ? delta / mx : 0;
    out.alpha = a_;
    // A grey has no hue, and dividing by a zero delta must be avoided, so hue stays at its initial
    // value.
    if (delta > 0) {
        double h;
        // The exact comparison works because mx is a copy of one of the three components. The
        // largest one picks the third of the colour circle, and the other two give the offset
        // within it.
        if (mx == r_) {
            h = (g_ - b_) / delta;
        } else if (mx == g_) {
            h = 2 + (b_ - r_) / delta;
        } else {
            h = 4 + (r_ - g_) / delta;
        }
        h /= 6;
        // Only the red case can go below zero: (1, 0, 0.5) gives -0.5, then about -0.083 after the
        // division, which wraps to about 0.917.
        if (h < 0)
            h += 1;
        out.hue = h;
    }
    return out;
}

std::string Color::hexString() const {
    // Limits before scaling, so components outside 0-1 still fit two digits; 0.5 becomes 127.5 and
    // rounds to 80 in hex.
    auto byte = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    char buffer[16];
    // Alpha is written only below 1, last, in the order fromHexString reads. An alpha of 0.999
    // still produces eight digits, ending in FF.
    if (a_ >= 1) {
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", byte(r_), byte(g_), byte(b_));
    } else {
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(r_), byte(g_), byte(b_),
                      byte(a_));
    }
    return buffer;
}

// Mixes straight, not premultiplied, components. t is not limited, so values outside 0-1 go beyond
// the two end colours.
Color Color::interpolated(const Color& to, double t) const {
    Color c = *this;
    c.r_ = lerp(r_, to.r_, t);
    c.g_ = lerp(g_, to.g_, t);
    c.b_ = lerp(b_, to.b_, t);
    c.a_ = lerp(a_, to.a_, t);
    c.dr_ = lerp(dr_, to.dr_, t);
    c.dg_ = lerp(dg_, to.dg_, t);
    c.db_ = lerp(db_, to.db_, t);
    c.da_ = lerp(da_, to.da_, t);
    // One dynamic end is enough to make the result dynamic, since its light and dark mixes can
    // then differ.
    c.dynamic_ = dynamic_ || to.dynamic_;
    return c;
}

// This colour is the backdrop and the argument lies on top of it, as in the usual source-over
// rule.
Color Color::compositing(const Color& over) const {
    auto blend = [](double br, double bg, double bb, double ba, double sr, double sg, double sb,
                    double sa) {
        // Components are weighted by alpha, then divided by the combined alpha to make them
        // straight again. Blue at 0.5 over red at 0.5 gives alpha 0.75, red 0.25 / 0.75 and blue
        // 0.5 / 0.75.
        double a = sa + ba * (1 - sa);
        // With both colours fully transparent there is nothing to divide by, so the result is
        // clear.
        if (a <= 0)
            return Color(0, 0, 0, 0);
        return Color((sr * sa + br * ba * (1 - sa)) / a, (sg * sa + bg * ba * (1 - sa)) / a,
                     (sb * sa + bb * ba * (1 - sa)) / a, a);
    };
    Color light = blend(r_, g_, b_, a_, over.r_, over.g_, over.b_, over.a_);
    if (!dynamic_ && !over.dynamic_)
        return light;
    Color dark = blend(dr_, dg_, db_, da_, over.dr_, over.dg_, over.db_, over.da_);
    return dynamic(light, dark);
}

// The tolerance applies to each component separately, in both variants. The dynamic flag itself is
// not compared.
bool Color::isApproximately(const Color& o, double tolerance) const {
    auto near = [&](double x, double y) { return std::abs(x - y) <= tolerance; };
    return near(r_, o.r_) && near(g_, o.g_) && near(b_, o.b_) && near(a_, o.a_) &&
           near(dr_, o.dr_) && near(dg_, o.dg_) && near(db_, o.db_) && near(da_, o.da_);
}

// System colours: light and dark variants.
Color Color::systemRed() {
    return pair(rgb8(255, 59, 48), rgb8(255, 69, 58));
}
Color Color::systemOrange() {
    return pair(rgb8(255, 149, 0), rgb8(255, 159, 10));
}
Color Color::systemYellow() {
    return pair(rgb8(255, 204, 0), rgb8(255, 214, 10));
}
Color Color::systemGreen() {
    return pair(rgb8(52, 199, 89), rgb8(48, 209, 88));
}
Color Color::systemMint() {
    return pair(rgb8(0, 199, 190), rgb8(102, 212, 207));
}
Color Color::systemTeal() {
    return pair(rgb8(48, 176, 199), rgb8(64, 200, 224));
}
Color Color::systemCyan() {
    return pair(rgb8(50, 173, 230), rgb8(100, 210, 255));
}
Color Color::systemBlue() {
    return pair(rgb8(0, 122, 255), rgb8(10, 132, 255));
}
Color Color::systemIndigo() {
    return pair(rgb8(88, 86, 214), rgb8(94, 92, 230));
}
Color Color::systemPurple() {
    return pair(rgb8(175, 82, 222), rgb8(191, 90, 242));
}
Color Color::systemPink() {
    return pair(rgb8(255, 45, 85), rgb8(255, 55, 95));
}
Color Color::systemBrown() {
    return pair(rgb8(162, 132, 94), rgb8(172, 142, 104));
}
Color Color::systemGray() {
    return pair(rgb8(142, 142, 147), rgb8(142, 142, 147));
}
Color Color::systemGray2() {
    // From here to systemGray6 the light variants get lighter and the dark ones darker, so each
    // step moves closer to the background of its mode.
    return pair(rgb8(174, 174, 178), rgb8(99, 99, 102));
}
Color Color::systemGray3() {
    return pair(rgb8(199, 199, 204), rgb8(72, 72, 74));
}
Color Color::systemGray4() {
    return pair(rgb8(209, 209, 214), rgb8(58, 58, 60));
}
Color Color::systemGray5() {
    return pair(rgb8(229, 229, 234), rgb8(44, 44, 46));
}
Color Color::systemGray6() {
    return pair(rgb8(242, 242, 247), rgb8(28, 28, 30));
}
Color Color::tintColor() {
    // Follows systemBlue, so a change there changes the tint as well.
    return systemBlue();
}

Color Color::label() {
    return pair(rgb8(0, 0, 0), rgb8(255, 255, 255));
}
Color Color::secondaryLabel() {
    // The weaker labels share one base colour per mode and differ only in alpha, so they take on
    // some of whatever lies behind them.
    return pair(rgb8(60, 60, 67, 0.6), rgb8(235, 235, 245, 0.6));
}
Color Color::tertiaryLabel() {
    return pair(rgb8(60, 60, 67, 0.3), rgb8(235, 235, 245, 0.3));
}
Color Color::quaternaryLabel() {
    return pair(rgb8(60, 60, 67, 0.18), rgb8(235, 235, 245, 0.16));
}
Color Color::placeholderText() {
    return pair(rgb8(60, 60, 67, 0.3), rgb8(235, 235, 245, 0.3));
}
Color Color::link() {
    return pair(rgb8(0, 122, 255), rgb8(9, 132, 255));
}
Color Color::separator() {
    return pair(rgb8(60, 60, 67, 0.29), rgb8(84, 84, 88, 0.6));
}
Color Color::opaqueSeparator() {
    // Has full alpha, unlike separator, so content beneath does not show through.
    return pair(rgb8(198, 198, 200), rgb8(56, 56, 58));
}
Color Color::systemBackground() {
    return pair(rgb8(255, 255, 255), rgb8(0, 0, 0));
}
Color Color::secondarySystemBackground() {
    return pair(rgb8(242, 242, 247), rgb8(28, 28, 30));
}
Color Color::tertiarySystemBackground() {
    return pair(rgb8(255, 255, 255), rgb8(44, 44, 46));
}
Color Color::systemGroupedBackground() {
    // In light mode the grouped backgrounds alternate between grey and white, starting with grey;
    // the plain ones above start with white. In dark mode both series run 0, 28, 44 in red.
    return pair(rgb8(242, 242, 247), rgb8(0, 0, 0));
}
Color Color::secondarySystemGroupedBackground() {
    return pair(rgb8(255, 255, 255), rgb8(28, 28, 30));
}
Color Color::tertiarySystemGroupedBackground() {
    return pair(rgb8(242, 242, 247), rgb8(44, 44, 46));
}
Color Color::systemFill() {
    // The fills are translucent in both modes and get fainter from this one to the quaternary one.
    return pair(rgb8(120, 120, 128, 0.2), rgb8(120, 120, 128, 0.36));
}
Color Color::secondarySystemFill() {
    return pair(rgb8(120, 120, 128, 0.16), rgb8(120, 120, 128, 0.32));
}
Color Color::tertiarySystemFill() {
    return pair(rgb8(118, 118, 128, 0.12), rgb8(118, 118, 128, 0.24));
}
Color Color::quaternarySystemFill() {
    return pair(rgb8(116, 116, 128, 0.08), rgb8(118, 118, 128, 0.18));
}
Color Color::lightText() {
    // Not a pair: this colour and darkText stay the same in light and dark mode.
    return rgb8(255, 255, 255, 0.6);
}
Color Color::darkText() {
    return rgb8(0, 0, 0, 1);
}

std::optional<Color> Color::named(std::string_view name) {
    using Maker = Color (*)();
    // Built once, on the first call. It stores functions, so only the colour asked for is made,
    // and std::less<> lets a string_view be looked up without creating a std::string. A new colour
    // needs an entry here to be found by name.
    static const std::map<std::string, Maker, std::less<>> table = {
        {"clear", [] { return clear(); }},
        {"black", [] { return black(); }},
        {"white", [] { return white(); }},
        {"gray", [] { return gray(); }},
        {"lightGray", [] { return lightGray(); }},
        {"darkGray", [] { return darkGray(); }},
        {"red", [] { return red(); }},
        {"green", [] { return green(); }},
        {"blue", [] { return blue(); }},
        {"cyan", [] { return cyan(); }},
        {"magenta", [] { return magenta(); }},
        {"yellow", [] { return yellow(); }},
        {"orange", [] { return orange(); }},
        {"purple", [] { return purple(); }},
        {"brown", [] { return brown(); }},
        {"systemRed", &systemRed},
        {"systemOrange", &systemOrange},
        {"systemYellow", &systemYellow},
        {"systemGreen", &systemGreen},
        {"systemMint", &systemMint},
        {"systemTeal", &systemTeal},
        {"systemCyan", &systemCyan},
        {"systemBlue", &systemBlue},
        {"systemIndigo", &systemIndigo},
        {"systemPurple", &systemPurple},
        {"systemPink", &systemPink},
        {"systemBrown", &systemBrown},
        {"systemGray", &systemGray},
        {"systemGray2", &systemGray2},
        {"systemGray3", &systemGray3},
        {"systemGray4", &systemGray4},
        {"systemGray5", &systemGray5},
        {"systemGray6", &systemGray6},
        {"tintColor", &tintColor},
        {"label", &label},
        {"secondaryLabel", &secondaryLabel},
        {"tertiaryLabel", &tertiaryLabel},
        {"quaternaryLabel", &quaternaryLabel},
        {"placeholderText", &placeholderText},
        {"link", &link},
        {"separator", &separator},
        {"opaqueSeparator", &opaqueSeparator},
        {"systemBackground", &systemBackground},
        {"secondarySystemBackground", &secondarySystemBackground},
        {"tertiarySystemBackground", &tertiarySystemBackground},
        {"systemGroupedBackground", &systemGroupedBackground},
        {"secondarySystemGroupedBackground", &secondarySystemGroupedBackground},
        {"tertiarySystemGroupedBackground", &tertiarySystemGroupedBackground},
        {"systemFill", &systemFill},
        {"secondarySystemFill", &secondarySystemFill},
        {"tertiarySystemFill", &tertiarySystemFill},
        {"quaternarySystemFill", &quaternarySystemFill},
        {"lightText", &lightText},
        {"darkText", &darkText},
    };
    // The match is exact, including case: "systemred" finds nothing.
    auto it = table.find(name);
    if (it == table.end())
        return std::nullopt;
    return it->second();
}

}  // namespace gfx
