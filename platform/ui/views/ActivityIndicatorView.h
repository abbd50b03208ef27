#pragma once
// An activity indicator: a ring of spokes that turns while something is going
// on. startAnimating sets it turning (one turn a second, a spoke at a time, on
// the clock, so a render at any moment shows where it is); stopAnimating stops
// it and, with hidesWhenStopped (the default), hides it. Medium is 20 points
// across, large 37. Takes no touches.

#include <optional>
#include <string>

#include "ui/views/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { Medium, Large };

class ActivityIndicatorView : public View {
  public:
    static constexpr int SpokeCount = 8;
    // Seconds a full turn takes.
    static constexpr double TurnDuration = 1;

    explicit ActivityIndicatorView(
        ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::Medium);

    std::string className() const override { return "ActivityIndicatorView"; }

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    // Grey by default.
    gfx::Color color() const;
    void setColor(std::optional<gfx::Color> color);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    // The spoke drawn brightest now (0 at twelve o'clock, clockwise).
    int leadingSpoke() const;

    // --- View ------------------------------------------------------------------------
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size) const override { return intrinsicContentSize(); }
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    AccessibilityTraits accessibilityTraits() const override;

  private:
    double diameter() const;

    ActivityIndicatorViewStyle style_;
    std::optional<gfx::Color> color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    double phase_ = 0;  // model value of the turn (0 … 1)
};

}  // namespace ui
