#pragma once
// A switch: an on/off control drawn as a 51×31 rounded track with a round
// thumb. Tapping it toggles it, dragging the thumb across sets it; either way
// it sends valueChanged (and primaryActionTriggered) when the value changed.
// setOn with animation slides the thumb and blends the track on the clock.
// Mirrored in a right-to-left layout. Its size is fixed.

#include <optional>
#include <string>

#include "ui/controls/Control.h"

namespace ui {

class Switch : public Control {
  public:
    static constexpr gfx::Size DefaultSize = {51, 31};
    static constexpr double AnimationDuration = 0.25;

    Switch();
    explicit Switch(const gfx::Rect& frame);

    std::string className() const override { return "Switch"; }

    bool isOn() const { return on_; }
    // Does not send valueChanged (only the user's toggles do).
    void setOn(bool on, bool animated = false);

    // The track when on: system green by default.
    gfx::Color onTintColor() const;
    void setOnTintColor(std::optional<gfx::Color> color);
    // The thumb: white by default.
    gfx::Color thumbTintColor() const;
    void setThumbTintColor(std::optional<gfx::Color> color);

    // The thumb's rectangle for the shown (presentation) state, in bounds coordinates.
    gfx::Rect thumbRect() const;

    // --- Control -------------------------------------------------------------------
    bool beginTracking(const Touch& touch, const Event* event) override;
    bool continueTracking(const Touch& touch, const Event* event) override;
    void endTracking(const Touch* touch, const Event* event) override;

    // --- View ------------------------------------------------------------------------
    gfx::Size intrinsicContentSize() const override { return DefaultSize; }
    gfx::Size sizeThatFits(gfx::Size) const override { return DefaultSize; }
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    std::optional<std::string> accessibilityValue() const override;
    AccessibilityTraits accessibilityTraits() const override;

  private:
    void commonInit();
    double shownPosition() const;  // 0 off … 1 on, mid-flight while animating
    bool isRightToLeft() const;
    bool onForLocation(gfx::Point point) const;

    bool on_ = false;
    double position_ = 0;
    std::optional<gfx::Color> onTint_;
    std::optional<gfx::Color> thumbTint_;
    gfx::Point trackingStart_;
    bool dragged_ = false;
    bool dragOn_ = false;
};

}  // namespace ui
