#pragma once
// A continuous recogniser of dragging fingers: it begins once the centroid of
// its touches moved more than Hysteresis points from where they went down,
// changes with every move and ends when the fingers lift (or drop below the
// minimum number). It reports the translation of the centroid since the
// touch-down (adding or lifting a finger does not make it jump) and the
// velocity of the recent moves, in points per second on the touches' clock.
// Not a swipe: it neither needs speed nor a direction.

#include <cstddef>
#include <deque>
#include <limits>
#include <string>

#include "gfx/Geometry.h"
#include "ui/gestures/GestureRecognizer.h"

namespace ui {

class PanGestureRecognizer : public GestureRecognizer {
  public:
    // Points the fingers move before the pan begins.
    static constexpr double Hysteresis = 10;
    // Seconds of moves the velocity looks back over.
    static constexpr double VelocityWindow = 0.1;

    using GestureRecognizer::GestureRecognizer;

    std::string className() const override { return "PanGestureRecognizer"; }

    size_t minimumNumberOfTouches() const { return minimumNumberOfTouches_; }
    void setMinimumNumberOfTouches(size_t touches);
    size_t maximumNumberOfTouches() const { return maximumNumberOfTouches_; }
    void setMaximumNumberOfTouches(size_t touches);

    // The centroid's movement since the touches went down (or since the last
    // setTranslation), in `view`'s coordinate space (the window's for nullptr).
    gfx::Point translationInView(const View* view) const;
    void setTranslation(gfx::Point translation, const View* view);
    // Points per second in `view`'s coordinate space, from the moves of the
    // last VelocityWindow seconds before the latest one (zero after a pause).
    gfx::Point velocityInView(const View* view) const;

    // GestureRecognizer:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

  protected:
    // Whether the pan may begin with `translation` (window coordinates, beyond
    // the hysteresis); subclasses narrow it. Setting `final` when refusing
    // fails the recogniser, else it waits for more movement.
    virtual bool canBeginWithTranslation(gfx::Point translation, bool& final) const {
        (void)translation;
        final = false;
        return true;
    }

  private:
    struct Sample {
        double time;
        gfx::Point translation;  // window coordinates
    };

    // The centroid (window coordinates) of the touches still down, plus the
    // lifting ones when `withLifting`, minus those in `exclude`; false when none.
    bool centroid(gfx::Point& result, bool withLifting, const TouchSet* exclude = nullptr) const;
    size_t activeTouchCount() const;
    // The centroid moved to `centroid` at `time`.
    void moved(double time, gfx::Point centroid);
    // Keeps the translation continuous when the touch set changes.
    void rebase(gfx::Point before, gfx::Point after);
    void maybeBegin();

    size_t minimumNumberOfTouches_ = 1;
    size_t maximumNumberOfTouches_ = std::numeric_limits<size_t>::max();

    bool tracking_ = false;
    gfx::Point origin_;        // the centroid that stands for translation zero
    gfx::Point lastCentroid_;  // the centroid at the last update
    gfx::Point translation_;   // window coordinates
    std::deque<Sample> samples_;
};

}  // namespace ui
