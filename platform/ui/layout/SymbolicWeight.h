#pragma once
// A weight in the solver's objective: one real component per priority level,
// compared level by level from the highest priority down. Any amount of error at
// a lower level never outweighs error at a higher one. Not a user-facing type.

#include <vector>

namespace ui::layout {

class SymbolicWeight {
  public:
    SymbolicWeight() = default;
    // value at one level.
    SymbolicWeight(double level, double value);

    bool isZero() const { return components_.empty(); }
    // The sign of the highest non-zero level.
    bool isNegative() const { return !components_.empty() && components_.front().value < 0; }

    SymbolicWeight& add(const SymbolicWeight& other, double scale = 1.0);
    SymbolicWeight scaled(double factor) const;

    // -1, 0 or 1, lexicographically from the highest level.
    static int compare(const SymbolicWeight& a, const SymbolicWeight& b);

    // The component at a level (0 when absent).
    double valueAt(double level) const;

  private:
    struct Component {
        double level;
        double value;
    };
    // Sorted by descending level; no component is (nearly) zero.
    std::vector<Component> components_;
};

}  // namespace ui::layout
