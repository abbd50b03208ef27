#pragma once
// An RGBA colour (components 0…1, not premultiplied) held by value. A colour may
// be dynamic: it carries a dark variant and resolved(dark) picks one; every
// other accessor reads the light variant. Named system colours are dynamic.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gfx {

struct HSBA {
    double hue = 0;  // 0…1 (a full turn)
    double saturation = 0;
    double brightness = 0;
    double alpha = 1;
};

class Color {
  public:
    // Clear (transparent black).
    constexpr Color() = default;
    constexpr Color(double r, double g, double b, double a = 1)
        : r_(r), g_(g), b_(b), a_(a), dr_(r), dg_(g), db_(b), da_(a) {}
    // A dynamic colour: `light` in the light appearance, `dark` in the dark one.
    constexpr Color(const Color& light, const Color& dark, bool)
        : r_(light.r_),
          g_(light.g_),
          b_(light.b_),
          a_(light.a_),
          dr_(dark.r_),
          dg_(dark.g_),
          db_(dark.b_),
          da_(dark.a_),
          dynamic_(true) {}
    static constexpr Color dynamic(const Color& light, const Color& dark) {
        return Color(light.resolved(false), dark.resolved(true), true);
    }

    static constexpr Color fromRGB(double r, double g, double b, double a = 1) {
        return {r, g, b, a};
    }
    static constexpr Color fromWhite(double white, double a = 1) {
        return {white, white, white, a};
    }
    static Color fromHSB(double hue, double saturation, double brightness, double a = 1);
    // 0xRRGGBB.
    static constexpr Color fromHex(uint32_t rgb, double a = 1) {
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
    }
    // "#RGB", "#RRGGBB" or "#RRGGBBAA" (the '#' optional); nullopt when malformed.
    static std::optional<Color> fromHexString(std::string_view text);
    // From 8-bit components.
    static constexpr Color fromRGBA8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    }

    // Components of the light variant (resolve first for the dark one).
    constexpr double redComponent() const { return r_; }
    constexpr double greenComponent() const { return g_; }
    constexpr double blueComponent() const { return b_; }
    constexpr double alphaComponent() const { return a_; }
    constexpr double alpha() const { return a_; }
    HSBA hsba() const;
    // "#RRGGBB", or "#RRGGBBAA" when not opaque.
    std::string hexString() const;

    constexpr bool isDynamic() const { return dynamic_; }
    constexpr bool isOpaque() const { return a_ >= 1 && (!dynamic_ || da_ >= 1); }
    // The variant for the given appearance (a plain colour).
    constexpr Color resolved(bool dark) const {
        return dark ? Color(dr_, dg_, db_, da_) : Color(r_, g_, b_, a_);
    }

    // The same colour (both variants) with another alpha / alpha multiplied.
    constexpr Color withAlpha(double a) const {
        Color c = *this;
        c.a_ = a;
        c.da_ = a;
        return c;
    }
    constexpr Color multipliedAlpha(double f) const {
        Color c = *this;
        c.a_ *= f;
        c.da_ *= f;
        return c;
    }
    // Linear interpolation of every component (both variants): t = 0 is this, 1 is `to`.
    Color interpolated(const Color& to, double t) const;
    // Source-over compositing of `over` on top of this colour (both variants).
    Color compositing(const Color& over) const;

    // Exact equality of both variants and the dynamic flag.
    constexpr bool operator==(const Color& o) const {
        return r_ == o.r_ && g_ == o.g_ && b_ == o.b_ && a_ == o.a_ && dr_ == o.dr_ &&
               dg_ == o.dg_ && db_ == o.db_ && da_ == o.da_ && dynamic_ == o.dynamic_;
    }
    // Equality within a tolerance per component, light and dark.
    bool isApproximately(const Color& o, double tolerance = 1.0 / 512) const;

    // Fixed colours.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static constexpr Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color orange() { return {1, 0.5, 0, 1}; }
    static constexpr Color purple() { return {0.5, 0, 0.5, 1}; }
    static constexpr Color brown() { return {0.6, 0.4, 0.2, 1}; }

    // System colours (dynamic: light and dark variants).
    static Color systemRed();
    static Color systemOrange();
    static Color systemYellow();
    static Color systemGreen();
    static Color systemMint();
    static Color systemTeal();
    static Color systemCyan();
    static Color systemBlue();
    static Color systemIndigo();
    static Color systemPurple();
    static Color systemPink();
    static Color systemBrown();
    static Color systemGray();
    static Color systemGray2();
    static Color systemGray3();
    static Color systemGray4();
    static Color systemGray5();
    static Color systemGray6();
    static Color tintColor();  // the default tint: system blue

    // Semantic colours (dynamic).
    static Color label();
    static Color secondaryLabel();
    static Color tertiaryLabel();
    static Color quaternaryLabel();
    static Color placeholderText();
    static Color link();
    static Color separator();
    static Color opaqueSeparator();
    static Color systemBackground();
    static Color secondarySystemBackground();
    static Color tertiarySystemBackground();
    static Color systemGroupedBackground();
    static Color secondarySystemGroupedBackground();
    static Color tertiarySystemGroupedBackground();
    static Color systemFill();
    static Color secondarySystemFill();
    static Color tertiarySystemFill();
    static Color quaternarySystemFill();
    static Color lightText();
    static Color darkText();

    // A named colour by its method name ("systemBlue", "label", "clear", …).
    static std::optional<Color> named(std::string_view name);

  private:
    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    double dr_ = 0, dg_ = 0, db_ = 0, da_ = 0;
    bool dynamic_ = false;
};

}  // namespace gfx
