#pragma once
// A set of named interface colours (header texts, chart labels, dividers,
// pills, buttons, a default line-chart gradient) derived from four input
// colours by laying the tint or the secondary colour over the base colour
// with a blend mode and an opacity. Derived colours are worked out on first
// use and kept. A self-contained utility; not thread-safe.

#include <memory>
#include <optional>

#include "Charts/Chart Series/VLGradientObject.h"
#include "gfx/Color.h"
#include "gfx/Context.h"

class VLColorPalette {
  public:
    VLColorPalette() = delete;
    VLColorPalette(const gfx::Color& baseColor,
                   const gfx::Color& tintColor,
                   const gfx::Color& secondaryColor,
                   std::optional<gfx::Color> textColor);
    static std::shared_ptr<VLColorPalette> paletteWithBaseColor(
        const gfx::Color& baseColor,
        const gfx::Color& tintColor,
        const gfx::Color& secondaryColor,
        std::optional<gfx::Color> textColor);

    const gfx::Color& baseColor() const { return baseColor_; }
    const gfx::Color& tintColor() const { return tintColor_; }
    const gfx::Color& secondaryColor() const { return secondaryColor_; }
    const std::optional<gfx::Color>& textColor() const { return textColor_; }
    // A grey base lighter than 0.9.
    bool baseColorIsVeryLight() const { return baseColorIsVeryLight_; }

    // One pixel painted with `bottom`, then `top` at `opacity` with `mode`,
    // read back as stored (premultiplied 8-bit components).
    static gfx::Color blend(const gfx::Color& bottom,
                            const gfx::Color& top,
                            gfx::BlendMode mode,
                            double opacity);

    // Parameterised colours: f is the fill opacity of the layer, a the alpha of the result.
    gfx::Color tintWithAlpha(double a) const;
    std::optional<gfx::Color> tintTextColorWithAlpha(double a) const;
    gfx::Color tintLinearDodgeWithFillOpacity(double f, double a) const;
    gfx::Color tintOverlayWithFillOpacity(double f, double a) const;
    gfx::Color tintSoftLightWithFillOpacity(double f, double a) const;
    gfx::Color secondaryColorOverlayWithFillOpacity(double f, double a) const;
    gfx::Color secondaryColorBurnWithFillOpacity(double f, double a) const;

    // Cached colours.
    gfx::Color _tint_20();
    gfx::Color _tint_50();
    gfx::Color _tintLinearDodgeAdd_4();
    gfx::Color _tintLinearDodgeAdd_10();
    gfx::Color _tintOverlay_20();
    gfx::Color _tintOverlay_50();
    gfx::Color _tintOverlay_80();
    gfx::Color _tintOverlay_100();
    gfx::Color _tintSoftLight_10();
    gfx::Color _secondaryColorBurn_5();
    gfx::Color _secondaryColorBurn_20();
    gfx::Color _secondaryOverlay_20();
    gfx::Color _secondaryOverlay_30();
    gfx::Color _secondaryOverlay_40();
    gfx::Color _secondaryOverlay_70();

    // Named colours.
    gfx::Color glyphColor() const { return tintColor_; }
    gfx::Color headerValueColor() const { return tintColor_; }
    gfx::Color highlightedStatsColor() const { return tintColor_; }
    gfx::Color currentStateChartPointColor() const { return tintColor_; }
    gfx::Color timePeriodSelectedTextColor() const { return tintColor_; }
    gfx::Color bloodPressureChartDefaultArrowColor() const { return tintColor_; }
    gfx::Color radioSelectorHighlightedTitleColor() const { return tintColor_; }
    gfx::Color headerTitleColor() const { return textColor_.value_or(tintColor_); }
    gfx::Color shareButtonTintColor() const { return textColor_.value_or(tintColor_); }
    gfx::Color infoButtonTintColor() const { return textColor_.value_or(tintColor_); }
    gfx::Color headerUnitsColor() { return _tintOverlay_50(); }
    gfx::Color currentStateChartLabelColor() { return _tintOverlay_50(); }
    gfx::Color chartUnhighlightedLabelColor() { return _tintOverlay_50(); }
    gfx::Color bloodPressureChartDefaultTopColor() { return _tintOverlay_50(); }
    gfx::Color unhighlightedStatsColor() { return _tint_50(); }
    gfx::Color timePeriodUnselectedTextColor() { return _tint_50(); }
    gfx::Color lineChartDefaultColor() { return _tint_50(); }
    gfx::Color radioSelectorUnhighlightedTitleColor() { return _tint_50(); }
    gfx::Color currentStateChartGutterColor() { return _secondaryOverlay_30(); }
    gfx::Color radioSelectorPillColor() { return _secondaryOverlay_30(); }
    // Layered over the gutter colour instead of the base; worked out on every call.
    gfx::Color currentStateChartTargetRangeColor();
    gfx::Color timePeriodSelectedPillColor() { return _secondaryOverlay_20(); }
    gfx::Color chartHighlightedLabelColor() { return _tintOverlay_80(); }
    gfx::Color lastUpdatedColor();
    // On a very light base the text colour (none without one), else white.
    std::optional<gfx::Color> doneButtonTintColor() const;
    gfx::Color dividerPrimaryColor() { return _secondaryColorBurn_20(); }
    gfx::Color bloodPressureBackgroundTextColor() { return _secondaryColorBurn_20(); }
    gfx::Color dividerAccentColor() { return _tintLinearDodgeAdd_10(); }
    gfx::Color bloodPressureBackgroundFillColor();
    gfx::Color pieChartDefaultColor() { return _secondaryOverlay_40(); }
    // The same object on every call.
    std::shared_ptr<VLGradientObject> lineChartDefaultGradient();

  private:
    // `colour` laid over the base: first thinned to f (when below 1), then blended with `mode`.
    gfx::Color layered(const gfx::Color& colour, gfx::BlendMode mode, double f) const;
    gfx::Color secondaryOverlayBlend(double opacity) const;

    std::optional<gfx::Color> tint_20_, tint_50_, tintLinearDodgeAdd_4_, tintOverlay_20_,
        tintOverlay_50_, tintOverlay_80_, tintOverlay_100_, tintLinearDodgeAdd_10_,
        tintSoftLight_10_, secondaryColorBurn_5_, secondaryColorBurn_20_, secondaryOverlay_20_,
        secondaryOverlay_30_, secondaryOverlay_40_, secondaryOverlay_70_;
    std::shared_ptr<VLGradientObject> chartGradient_;
    bool baseColorIsVeryLight_ = false;
    gfx::Color baseColor_;
    gfx::Color tintColor_;
    gfx::Color secondaryColor_;
    std::optional<gfx::Color> textColor_;
};
