#pragma once
// The state of one group of concentric rings: the outer diameter, the ring
// thickness and gap, and per ring its fraction of a full turn (above 1 it
// laps itself; PVRingPercentageValueNoRing draws neither ring nor track) and
// the two colours its gradient runs between. Fraction changes may animate on
// the clock; a rings view draws the values of the moment.

#include <cstddef>
#include <vector>

#include "gfx/Color.h"

namespace healthui {

// A ring that is not drawn at all, track included.
inline constexpr double PVRingPercentageValueNoRing = -1;

class PVRingGroupController {
  public:
    explicit PVRingGroupController(size_t numberOfRings);

    size_t numberOfRings() const { return rings_.size(); }
    double diameter() const { return diameter_; }
    void setDiameter(double diameter) { diameter_ = diameter; }
    double thickness() const { return thickness_; }
    void setThickness(double thickness) { thickness_ = thickness; }
    // Space between neighbouring rings.
    double interspacing() const { return interspacing_; }
    void setInterspacing(double spacing) { interspacing_ = spacing; }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }

    // The target value of a ring.
    double percentage(size_t ring) const;
    // Animated from the value of the moment to the new one (an appearing or
    // vanishing ring grows from or shrinks to 0).
    void setPercentage(double value, size_t ring, bool animated);
    // The value to draw now (PVRingPercentageValueNoRing for none).
    double presentationPercentage(size_t ring) const;
    bool isAnimating() const;

    // The gradient of a ring runs from the top colour at its start to the
    // bottom colour at a full turn; the track is the bottom colour, faint.
    gfx::Color topColor(size_t ring) const;
    void setTopColor(gfx::Color color, size_t ring);
    gfx::Color bottomColor(size_t ring) const;
    void setBottomColor(gfx::Color color, size_t ring);

    // The radius of a ring's centre line.
    double radiusOfRing(size_t ring) const;

  private:
    struct Ring {
        double from = 0;
        double to = PVRingPercentageValueNoRing;
        double start = 0;  // clock uptime of the change
        double duration = 0;
        gfx::Color top = gfx::Color::white();
        gfx::Color bottom = gfx::Color::white();
    };
    const Ring& ring(size_t index) const;
    Ring& ring(size_t index);

    std::vector<Ring> rings_;
    double diameter_ = 100;
    double thickness_ = 10;
    double interspacing_ = 2;
    double animationDuration_ = 0.5;
};

}  // namespace healthui
