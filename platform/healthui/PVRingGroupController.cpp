/*
 * Holds each ring's change as a start value, a target, a start time and a duration, and works out
 * the displayed value from the clock when asked. No timer runs here: setPercentage records a
 * change, and a view reads presentationPercentage while isAnimating is true.
 */
#include "healthui/PVRingGroupController.h"

#include <algorithm>
#include <cmath>

#include "base/Assert.h"
#include "base/Clock.h"

namespace healthui {

namespace {

bool isNoRing(double value) {
    return value < 0;
}

}  // namespace

PVRingGroupController::PVRingGroupController(size_t numberOfRings) : rings_(numberOfRings) {}

const PVRingGroupController::Ring& PVRingGroupController::ring(size_t index) const {
    BASE_ASSERT(index < rings_.size(), "ring {} of {}", index, rings_.size());
    return rings_[index];
}

PVRingGroupController::Ring& PVRingGroupController::ring(size_t index) {
    BASE_ASSERT(index < rings_.size(), "ring {} of {}", index, rings_.size());
    return rings_[index];
}

double PVRingGroupController::percentage(size_t index) const {
    return ring(index).to;
}

void PVRingGroupController::setPercentage(double value, size_t index, bool animated) {
    // NaN and both infinities become 0, an empty ring rather than no ring.
    if (!std::isfinite(value))
        value = 0;
    // Read before the ring is changed, as it depends on the old values. A change in mid-animation
    // so continues from the value on display.
    const double now = presentationPercentage(index);
    Ring& r = ring(index);
    r.from = now;
    // Any negative value is stored as the one marker.
    r.to = isNoRing(value) ? PVRingPercentageValueNoRing : value;
    r.start = base::Clock::current().uptime();
    r.duration = animated ? animationDuration_ : 0;
}

double PVRingGroupController::presentationPercentage(size_t index) const {
    const Ring& r = ring(index);
    const double elapsed = base::Clock::current().uptime() - r.start;
    // A vanishing ring shrinks towards 0, then becomes PVRingPercentageValueNoRing here. Returning
    // early also keeps a zero duration out of the division below.
    if (r.duration <= 0 || elapsed >= r.duration)
        return r.to;
    const double from = isNoRing(r.from) ? 0 : r.from;
    const double to = isNoRing(r.to) ? 0 : r.to;
    // Ease out: fast first, settling on the value.
    const double t = std::clamp(elapsed / r.duration, 0.0, 1.0);
    // Halfway through, t = 0.5 gives 1 - 0.125 = 0.875, so a change from 0.2 to 1 already shows
    // 0.9.
    const double eased = 1 - (1 - t) * (1 - t) * (1 - t);
    return from + (to - from) * eased;
}

bool PVRingGroupController::isAnimating() const {
    const double now = base::Clock::current().uptime();
    return std::any_of(rings_.begin(), rings_.end(), [now](const Ring& r) {
        return r.duration > 0 && now - r.start < r.duration;
    });
}

gfx::Color PVRingGroupController::topColor(size_t index) const {
    return ring(index).top;
}

void PVRingGroupController::setTopColor(gfx::Color color, size_t index) {
    ring(index).top = color;
}

gfx::Color PVRingGroupController::bottomColor(size_t index) const {
    return ring(index).bottom;
}

void PVRingGroupController::setBottomColor(gfx::Color color, size_t index) {
    ring(index).bottom = color;
}

double PVRingGroupController::radiusOfRing(size_t index) const {
    BASE_ASSERT(index < rings_.size(), "ring {} of {}", index, rings_.size());
    // Ring 0 is the outermost. With the default diameter 100, thickness 10 and gap 2, the radii
    // are 45, 33 and 21.
    return diameter_ / 2 - thickness_ / 2 -
           static_cast<double>(index) * (thickness_ + interspacing_);
}

}  // namespace healthui
