/*
 * Keeps one finger's phase, position and time as its producer feeds in changes. Each change first
 * copies the current location into the previous one, so the two describe the latest step.
 * Locations stay in window coordinates and are converted only when a view asks.
 */
#include "ui/views/Touch.h"

#include <algorithm>

#include "base/Clock.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/views/View.h"

namespace ui {

namespace {

// A negative timestamp stands for now; 0 is taken as a real time.
double resolveTimestamp(double timestamp) {
    return timestamp >= 0 ? timestamp : base::Clock::current().uptime();
}

}  // namespace

Touch::Touch(gfx::Point locationInWindow, double timestamp)
    : location_(locationInWindow),
      previousLocation_(locationInWindow),
      timestamp_(resolveTimestamp(timestamp)) {}

gfx::Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFromView(location_, nullptr) : location_;
}

gfx::Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFromView(previousLocation_, nullptr) : previousLocation_;
}

std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> result;
    for (const auto& weak : recognizers_) {
        // The touch does not keep recognisers alive, so those already destroyed are left out.
        if (auto r = weak.lock())
            result.push_back(std::move(r));
    }
    return result;
}

// The old location is saved and compared before it is overwritten; otherwise the phase would come
// out Stationary for every move.
void Touch::moveTo(gfx::Point locationInWindow, double timestamp) {
    previousLocation_ = location_;
    phase_ = locationInWindow == location_ ? Phase::Stationary : Phase::Moved;
    location_ = locationInWindow;
    timestamp_ = resolveTimestamp(timestamp);
}

void Touch::end(double timestamp) {
    end(location_, timestamp);
}

void Touch::end(gfx::Point locationInWindow, double timestamp) {
    previousLocation_ = location_;
    location_ = locationInWindow;
    phase_ = Phase::Ended;
    timestamp_ = resolveTimestamp(timestamp);
}

void Touch::cancel(double timestamp) {
    previousLocation_ = location_;
    phase_ = Phase::Cancelled;
    timestamp_ = resolveTimestamp(timestamp);
}

void Touch::changeForce(double force, double timestamp) {
    // The finger has not moved, so both locations become equal and the step reads as zero
    // distance.
    previousLocation_ = location_;
    phase_ = Phase::Moved;
    force_ = std::clamp(force, 0.0, 1.0);
    timestamp_ = resolveTimestamp(timestamp);
}

// Expired entries are swept out along with the one asked for.
void Touch::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    std::erase_if(recognizers_, [recognizer](const std::weak_ptr<GestureRecognizer>& w) {
        auto r = w.lock();
        return !r || r.get() == recognizer;
    });
}

}  // namespace ui
