/*
 * Derives a family of colours from a base, a tint and a secondary colour by drawing them over each
 * other in a one-pixel image and reading the pixel back. The public formulas combine a blend mode
 * with a fill opacity and a final alpha. The underscored getters fix those numbers and keep their
 * first result, so the drawing happens once per palette and colour. A flag worked out at
 * construction switches some colours to variants for a near-white base.
 */
#include "VLColorPalette.h"

#include <cstdint>

#include "base/Make.h"
#include "gfx/ImageContext.h"

namespace {

// The palette's fractions are single-precision constants.
constexpr double F(float v) {
    return static_cast<double>(v);
}

}  // namespace

VLColorPalette::VLColorPalette(const gfx::Color& baseColor,
                               const gfx::Color& tintColor,
                               const gfx::Color& secondaryColor,
                               std::optional<gfx::Color> textColor)
    : baseColor_(baseColor),
      tintColor_(tintColor),
      secondaryColor_(secondaryColor),
      textColor_(std::move(textColor)) {
    // Resolved first so that the test works on concrete components. Only an exact grey above 0.9
    // counts: white passes, while 0.95, 0.95, 0.94 does not, and neither does a grey of 0.9 or
    // darker.
    const gfx::Color base = baseColor_.resolved(false);
    bool grey = base.redComponent() == base.greenComponent() &&
                base.greenComponent() == base.blueComponent();
    baseColorIsVeryLight_ = grey && base.redComponent() > 0.9;
}

std::shared_ptr<VLColorPalette> VLColorPalette::paletteWithBaseColor(
    const gfx::Color& baseColor,
    const gfx::Color& tintColor,
    const gfx::Color& secondaryColor,
    std::optional<gfx::Color> textColor) {
    return base::make<VLColorPalette>(baseColor, tintColor, secondaryColor, std::move(textColor));
}

// The result is rounded to 8 bits per component by the bitmap. White over black in Normal mode at
// opacity 0.2 stores 51, which reads back as 51 / 255 = 0.2.
gfx::Color VLColorPalette::blend(const gfx::Color& bottom,
                                 const gfx::Color& top,
                                 gfx::BlendMode mode,
                                 double opacity) {
    gfx::ImageContext image({1, 1}, 1, false);
    gfx::Context& ctx = image.context();
    ctx.setFillColor(bottom);
    ctx.fillRect({0, 0, 1, 1});
    // Mode and alpha are set after the bottom fill so that they affect the top colour only. Set
    // earlier, they would also alter the bottom one.
    ctx.setBlendMode(mode);
    ctx.setAlpha(opacity);
    ctx.setFillColor(top);
    ctx.fillRect({0, 0, 1, 1});
    const uint32_t word = image.bitmap().pixel(0, 0);
    auto component = [&](int shift) {
        return static_cast<double>(static_cast<float>((word >> shift) & 0xff) / 255.0f);
    };
    // The pixel word holds alpha in its high byte, then red, green and blue. 0xff336699 gives red
    // 0.2, green 0.4, blue 0.6 and alpha 1.
    return gfx::Color(component(16), component(8), component(0), component(24));
}

// Fill opacity acts before the blend mode: the colour is first mixed into the base, and that
// mixture is blended over the base. A base component of 1 and a colour of 0 at f = 0.2 give a
// layer of 0.8. At f = 1 the colour is used directly and one drawing pass is saved.
gfx::Color VLColorPalette::layered(const gfx::Color& colour, gfx::BlendMode mode, double f) const {
    gfx::Color layer = f < 1 ? blend(baseColor_, colour, gfx::BlendMode::Normal, f) : colour;
    return blend(baseColor_, layer, mode, 1);
}

gfx::Color VLColorPalette::tintWithAlpha(double a) const {
    return tintColor_.withAlpha(a);
}

std::optional<gfx::Color> VLColorPalette::tintTextColorWithAlpha(double a) const {
    if (!textColor_)
        return std::nullopt;
    return textColor_->withAlpha(a);
}

// The mode applied is ColorDodge. In this and the next four methods, f shapes the blend itself
// while a is applied to the finished colour.
gfx::Color VLColorPalette::tintLinearDodgeWithFillOpacity(double f, double a) const {
    return layered(tintColor_, gfx::BlendMode::ColorDodge, f).withAlpha(a);
}

gfx::Color VLColorPalette::tintOverlayWithFillOpacity(double f, double a) const {
    return layered(tintColor_, gfx::BlendMode::Overlay, f).withAlpha(a);
}

gfx::Color VLColorPalette::tintSoftLightWithFillOpacity(double f, double a) const {
    return layered(tintColor_, gfx::BlendMode::SoftLight, f).withAlpha(a);
}

gfx::Color VLColorPalette::secondaryColorOverlayWithFillOpacity(double f, double a) const {
    return layered(secondaryColor_, gfx::BlendMode::Overlay, f).withAlpha(a);
}

gfx::Color VLColorPalette::secondaryColorBurnWithFillOpacity(double f, double a) const {
    return layered(secondaryColor_, gfx::BlendMode::ColorBurn, f).withAlpha(a);
}

// Mixes the full overlay back into the base instead of lowering its alpha, so over an opaque base
// the result is opaque and does not let what lies behind show through.
gfx::Color VLColorPalette::secondaryOverlayBlend(double opacity) const {
    return blend(baseColor_, secondaryColorOverlayWithFillOpacity(1, 1), gfx::BlendMode::Normal,
                 opacity);
}

// The pattern of the getters below: an empty optional means not computed yet, and filling it is
// why they are not const.
gfx::Color VLColorPalette::_tint_20() {
    if (!tint_20_)
        tint_20_ = tintWithAlpha(F(0.2f));
    return *tint_20_;
}

gfx::Color VLColorPalette::_tint_50() {
    if (!tint_50_)
        tint_50_ = tintWithAlpha(F(0.5f));
    return *tint_50_;
}

gfx::Color VLColorPalette::_tintLinearDodgeAdd_4() {
    if (!tintLinearDodgeAdd_4_)
        tintLinearDodgeAdd_4_ = tintLinearDodgeWithFillOpacity(1, F(0.04f));
    return *tintLinearDodgeAdd_4_;
}

gfx::Color VLColorPalette::_tintLinearDodgeAdd_10() {
    if (!tintLinearDodgeAdd_10_)
        tintLinearDodgeAdd_10_ = tintLinearDodgeWithFillOpacity(1, F(0.1f));
    return *tintLinearDodgeAdd_10_;
}

gfx::Color VLColorPalette::_tintOverlay_20() {
    if (!tintOverlay_20_)
        tintOverlay_20_ = tintOverlayWithFillOpacity(1, F(0.2f));
    return *tintOverlay_20_;
}

gfx::Color VLColorPalette::_tintOverlay_50() {
    if (!tintOverlay_50_)
        tintOverlay_50_ = tintOverlayWithFillOpacity(1, F(0.5f));
    return *tintOverlay_50_;
}

gfx::Color VLColorPalette::_tintOverlay_80() {
    if (!tintOverlay_80_)
        tintOverlay_80_ = tintOverlayWithFillOpacity(1, F(0.8f));
    return *tintOverlay_80_;
}

gfx::Color VLColorPalette::_tintOverlay_100() {
    if (!tintOverlay_100_)
        tintOverlay_100_ = tintOverlayWithFillOpacity(1, 1);
    return *tintOverlay_100_;
}

// Here the number is the fill opacity and alpha stays 1, as in the two burn getters below. In the
// tint overlay and dodge getters above it is the alpha, with fill opacity 1.
gfx::Color VLColorPalette::_tintSoftLight_10() {
    if (!tintSoftLight_10_)
        tintSoftLight_10_ = tintSoftLightWithFillOpacity(F(0.1f), 1);
    return *tintSoftLight_10_;
}

gfx::Color VLColorPalette::_secondaryColorBurn_5() {
    if (!secondaryColorBurn_5_)
        secondaryColorBurn_5_ = secondaryColorBurnWithFillOpacity(F(0.05f), 1);
    return *secondaryColorBurn_5_;
}

gfx::Color VLColorPalette::_secondaryColorBurn_20() {
    if (!secondaryColorBurn_20_)
        secondaryColorBurn_20_ = secondaryColorBurnWithFillOpacity(F(0.2f), 1);
    return *secondaryColorBurn_20_;
}

gfx::Color VLColorPalette::_secondaryOverlay_20() {
    if (!secondaryOverlay_20_)
        secondaryOverlay_20_ = secondaryOverlayBlend(F(0.2f));
    return *secondaryOverlay_20_;
}

gfx::Color VLColorPalette::_secondaryOverlay_30() {
    if (!secondaryOverlay_30_)
        secondaryOverlay_30_ = secondaryOverlayBlend(F(0.3f));
    return *secondaryOverlay_30_;
}

gfx::Color VLColorPalette::_secondaryOverlay_40() {
    if (!secondaryOverlay_40_)
        secondaryOverlay_40_ = secondaryOverlayBlend(F(0.4f));
    return *secondaryOverlay_40_;
}

gfx::Color VLColorPalette::_secondaryOverlay_70() {
    if (!secondaryOverlay_70_) {
        // The same two steps as secondaryOverlayBlend, written out with opacity 0.7.
        secondaryOverlay_70_ =
            blend(baseColor_, layered(secondaryColor_, gfx::BlendMode::Overlay, 1),
                  gfx::BlendMode::Normal, F(0.7f));
    }
    return *secondaryOverlay_70_;
}

// The tint is mixed into the gutter colour at 80%, then overlaid on the gutter. A gutter component
// of 1 and a tint of 0.5 give 0.6 for the inner mix. Nothing is kept, so each call draws again.
gfx::Color VLColorPalette::currentStateChartTargetRangeColor() {
    gfx::Color gutter = currentStateChartGutterColor();
    return blend(gutter, blend(gutter, tintColor_, gfx::BlendMode::Normal, F(0.8f)),
                 gfx::BlendMode::Overlay, 1);
}

gfx::Color VLColorPalette::lastUpdatedColor() {
    // Overlay leaves white as white, so a tint overlay would hardly show on a near-white base; a
    // fixed mid grey is used instead.
    if (baseColorIsVeryLight_)
        return gfx::Color::fromWhite(F(0.6f), 1);
    return _tintOverlay_50();
}

std::optional<gfx::Color> VLColorPalette::doneButtonTintColor() const {
    // The result is empty when the palette has no text colour, so callers must handle that case;
    // the other branch always gives white.
    if (baseColorIsVeryLight_)
        return textColor_;
    return gfx::Color::white();
}

gfx::Color VLColorPalette::bloodPressureBackgroundFillColor() {
    // The alpha is applied to a returned copy, so the kept overlay colour does not change.
    return _tintOverlay_20().withAlpha(F(0.05f));
}

std::shared_ptr<VLGradientObject> VLColorPalette::lineChartDefaultGradient() {
    if (!chartGradient_) {
        gfx::Color c = _tintOverlay_50();
        // Fades from the full colour at 0 to transparent at 0.75 and stays transparent to 1. The
        // clear stops reuse the same colour, so only the alpha changes along the fade. Callers
        // share the one gradient object.
        chartGradient_ = VLGradientObject::gradientWithColors({c, c.withAlpha(0), c.withAlpha(0)},
                                                              {0, F(0.75f), 1});
    }
    return chartGradient_;
}
