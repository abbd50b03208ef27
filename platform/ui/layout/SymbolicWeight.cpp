/*
 * Does arithmetic and ordering on sparse weights held as lists of level and value, highest level
 * first. add and compare walk two such lists in step, as in a merge, and treat a level found in
 * only one list as zero in the other. Each operation that stores a component drops values near
 * zero, because isZero and isNegative look only at whether the list is empty and at its first
 * entry.
 */
#include "ui/layout/SymbolicWeight.h"

#include <cmath>

namespace ui::layout {

namespace {
// Absolute, not relative, and applied after scaling: a small factor can make a component vanish.
constexpr double kEpsilon = 1.0e-9;
bool nearZero(double v) {
    return std::fabs(v) < kEpsilon;
}
}  // namespace

// A value near zero gives the empty weight, whatever the level.
SymbolicWeight::SymbolicWeight(double level, double value) {
    if (!nearZero(value))
        components_.push_back({level, value});
}

// Adds other * scale. For example, {5: 2, 1: 3} plus {5: 1, 3: 4} scaled by -2 cancels at level 5
// and gives {3: -8, 1: 3}, which is now negative. The result is built apart from both inputs, so a
// weight may be added to itself.
SymbolicWeight& SymbolicWeight::add(const SymbolicWeight& other, double scale) {
    if (other.components_.empty() || scale == 0.0)
        return *this;
    // With nothing to merge, a filtered copy is enough; the order carries over because scaling
    // touches values, not levels.
    if (components_.empty()) {
        components_.reserve(other.components_.size());
        for (const auto& c : other.components_) {
            double v = c.value * scale;
            if (!nearZero(v))
                components_.push_back({c.level, v});
        }
        return *this;
    }
    std::vector<Component> merged;
    merged.reserve(components_.size() + other.components_.size());
    size_t i = 0, j = 0;
    while (i < components_.size() || j < other.components_.size()) {
        if (j == other.components_.size() ||
            (i < components_.size() && components_[i].level > other.components_[j].level)) {
            merged.push_back(components_[i++]);
        } else if (i == components_.size() || other.components_[j].level > components_[i].level) {
            double v = other.components_[j].value * scale;
            if (!nearZero(v))
                merged.push_back({other.components_[j].level, v});
            ++j;
        } else {
            // Both lists have this level. Rounding residue from a cancellation is dropped here, so
            // it cannot decide the sign.
            double v = components_[i].value + other.components_[j].value * scale;
            if (!nearZero(v))
                merged.push_back({components_[i].level, v});
            ++i;
            ++j;
        }
    }
    components_ = std::move(merged);
    return *this;
}

SymbolicWeight SymbolicWeight::scaled(double factor) const {
    SymbolicWeight result;
    result.add(*this, factor);
    return result;
}

// The first level with a real difference decides. {5: 1} against {5: 1, 1: -3} ties at level 5,
// then compares 0 with -3 at level 1 and returns 1.
int SymbolicWeight::compare(const SymbolicWeight& a, const SymbolicWeight& b) {
    size_t i = 0, j = 0;
    while (i < a.components_.size() || j < b.components_.size()) {
        double av = 0, bv = 0;
        if (j == b.components_.size() ||
            (i < a.components_.size() && a.components_[i].level > b.components_[j].level)) {
            av = a.components_[i++].value;
        } else if (i == a.components_.size() || b.components_[j].level > a.components_[i].level) {
            bv = b.components_[j++].value;
        } else {
            av = a.components_[i++].value;
            bv = b.components_[j++].value;
        }
        double d = av - bv;
        // Differences within the tolerance count as a tie, and the next lower level is consulted.
        if (nearZero(d))
            continue;
        return d < 0 ? -1 : 1;
    }
    return 0;
}

double SymbolicWeight::valueAt(double level) const {
    for (const auto& c : components_) {
        // Levels are matched exactly, without the tolerance used for values.
        if (c.level == level)
            return c.value;
    }
    return 0;
}

}  // namespace ui::layout
