/*
 * Drives a progress animation along a spring curve, 1 - (1 + w0 t) e^(-w0 t), and passes each step
 * to a weakly held delegate.
 */
#include "XEAnimation.h"

#include <cmath>

XEAnimation::XEAnimation(double duration)
    : ui::ProgressAnimation(duration, ui::AnimationTiming{}),
      w0(std::sqrt(1000.0 / 3.0)),
      zeta(w0 / 4),
      B(w0) {
    setProgressCallback([](ui::ProgressAnimation& animation, double progress) {
        auto& self = static_cast<XEAnimation&>(animation);
        // The delegate hears the final progress before the animation stops.
        if (auto d = self.delegate())
            d->animationDidUpdateProgress(self, progress);
        if (progress >= 1)
            self.stop();
    });
}

float XEAnimation::valueAtTime(float t) const {
    if (zeta < 1)
        return static_cast<float>(1 - std::exp(-t * zeta * w0) *
                                          (A * std::cos(t * wd) + B * std::sin(t * wd)));
    return static_cast<float>(1 - (A + t * B) * std::exp(-t * w0));
}

// A fraction of 0.5 in a 0.8 second animation gives the value at 0.4 seconds.
double XEAnimation::progressForFraction(double fraction) const {
    return valueAtTime(static_cast<float>(fraction * duration()));
}
