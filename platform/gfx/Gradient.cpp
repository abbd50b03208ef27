/*
 * Builds a colour ramp and samples it. The constructor fills in even locations when none are
 * given, so colorAt can rely on one location per colour in either case and walk the two lists
 * together.
 */
#include "gfx/Gradient.h"

#include <algorithm>

#include "base/Assert.h"

namespace gfx {

Gradient::Gradient(std::vector<Color> colors, std::vector<double> locations)
    : colors_(std::move(colors)), locations_(std::move(locations)) {
    BASE_ASSERT(locations_.empty() || locations_.size() == colors_.size());
    if (locations_.empty() && !colors_.empty()) {
        size_t n = colors_.size();
        for (size_t i = 0; i < n; ++i) {
            locations_.push_back(n == 1 ? 0.0 : static_cast<double>(i) / (n - 1));
        }
    }
}

Color Gradient::colorAt(double t, bool dark) const {
    if (colors_.empty())
        return Color::clear();
    t = std::clamp(t, 0.0, 1.0);
    if (t <= locations_.front())
        return colors_.front().resolved(dark);
    for (size_t i = 1; i < colors_.size(); ++i) {
        if (t <= locations_[i]) {
            // With colours at 0, 0.5 and 1, t = 0.75 stops at i = 2 and mixes the last two half
            // and half.
            double span = locations_[i] - locations_[i - 1];
            double f = span > 0 ? (t - locations_[i - 1]) / span : 1;
            return colors_[i - 1].resolved(dark).interpolated(colors_[i].resolved(dark), f);
        }
    }
    return colors_.back().resolved(dark);
}

}  // namespace gfx
