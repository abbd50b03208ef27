#pragma once
// A slider: a value between a minimum and a maximum, shown as a thin track
// filled up to a round 28-point thumb. Dragging the thumb moves the value and
// sends valueChanged while it moves (continuous, the default) or once when the
// touch ends; touches away from the thumb do nothing. Track colours: the tint
// up to the thumb, grey after it. Mirrored in a right-to-left layout.

#include <optional>
#include <string>

#include "ui/controls/Control.h"

namespace ui {

class Slider : public Control {
  public:
    static constexpr double ThumbDiameter = 28;
    static constexpr double TrackHeight = 4;
    static constexpr double DefaultHeight = 31;

    Slider();
    explicit Slider(const gfx::Rect& frame);

    std::string className() const override { return "Slider"; }

    // Clamped to the range; does not send valueChanged.
    double value() const { return value_; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double value);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double value);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    gfx::Color minimumTrackTintColor() const;
    void setMinimumTrackTintColor(std::optional<gfx::Color> color);
    gfx::Color maximumTrackTintColor() const;
    void setMaximumTrackTintColor(std::optional<gfx::Color> color);
    gfx::Color thumbTintColor() const;
    void setThumbTintColor(std::optional<gfx::Color> color);

    // Geometry in bounds coordinates, for the shown (presentation) value.
    virtual gfx::Rect trackRectForBounds(const gfx::Rect& bounds) const;
    virtual gfx::Rect thumbRectForBounds(const gfx::Rect& bounds,
                                         const gfx::Rect& trackRect,
                                         double value) const;

    // --- Control -------------------------------------------------------------------
    bool beginTracking(const Touch& touch, const Event* event) override;
    bool continueTracking(const Touch& touch, const Event* event) override;
    void endTracking(const Touch* touch, const Event* event) override;

    // --- View ------------------------------------------------------------------------
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }
    std::optional<std::string> accessibilityValue() const override;
    AccessibilityTraits accessibilityTraits() const override;

  private:
    void commonInit();
    double shownValue() const;
    double valueForLocation(double x) const;
    bool isRightToLeft() const;

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool continuous_ = true;
    std::optional<gfx::Color> minimumTrackTint_;
    std::optional<gfx::Color> maximumTrackTint_;
    std::optional<gfx::Color> thumbTint_;
    // Where on the thumb the touch grabbed it, so the thumb does not jump.
    double grabOffset_ = 0;
    double valueAtTouchDown_ = 0;
};

}  // namespace ui
