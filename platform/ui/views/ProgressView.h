#pragma once
// A progress view: a thin rounded track filled in the tint colour to a
// fraction (0…1). setProgress can animate the fill on the clock. The bar style
// (for toolbars) has square ends and no track of its own. Fills from the right
// in a right-to-left layout. Takes no touches.

#include <optional>
#include <string>

#include "ui/views/View.h"

namespace ui {

enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
  public:
    static constexpr double DefaultHeight = 4;
    static constexpr double BarHeight = 2.5;
    static constexpr double AnimationDuration = 0.25;

    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);

    std::string className() const override { return "ProgressView"; }

    ProgressViewStyle progressViewStyle() const { return style_; }
    void setProgressViewStyle(ProgressViewStyle style);

    // Clamped to 0…1.
    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);
    // The fraction drawn now (mid-flight while animating).
    double presentationProgress() const;

    gfx::Color progressTintColor() const;
    void setProgressTintColor(std::optional<gfx::Color> color);
    gfx::Color trackTintColor() const;
    void setTrackTintColor(std::optional<gfx::Color> color);

    // --- View ------------------------------------------------------------------------
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }
    std::optional<std::string> accessibilityValue() const override;
    AccessibilityTraits accessibilityTraits() const override;

  private:
    double height() const;

    ProgressViewStyle style_;
    double progress_ = 0;
    std::optional<gfx::Color> progressTint_;
    std::optional<gfx::Color> trackTint_;
};

}  // namespace ui
