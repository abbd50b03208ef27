#pragma once
// A range from a minimum to a maximum, either end possibly absent: a span of
// dates (PVDateRange) or of numbers (PVNumberRange). A value; it does not check
// that the minimum is below the maximum.

#include <optional>
#include <string>
#include <type_traits>

#include "base/Date.h"

namespace healthui {

template <class T>
class PVValueRange {
    static_assert(std::is_same_v<T, double> || std::is_same_v<T, base::Date>,
                  "a value range holds numbers or dates");

  public:
    // The empty range: neither end set.
    PVValueRange() = default;
    PVValueRange(std::optional<T> minValue, std::optional<T> maxValue)
        : min_(std::move(minValue)), max_(std::move(maxValue)) {}
    static PVValueRange valueRangeWithMinValue(std::optional<T> minValue,
                                               std::optional<T> maxValue) {
        return PVValueRange(std::move(minValue), std::move(maxValue));
    }

    const std::optional<T>& minValue() const { return min_; }
    const std::optional<T>& maxValue() const { return max_; }
    void setMinValue(std::optional<T> v) { min_ = std::move(v); }
    void setMaxValue(std::optional<T> v) { max_ = std::move(v); }

    // The ends of a range of dates.
    const std::optional<T>& startDate() const requires std::is_same_v<T, base::Date> {
        return min_;
    }
    const std::optional<T>& endDate() const requires std::is_same_v<T, base::Date> { return max_; }

    // The range that covers both: the smaller minimum and the larger maximum,
    // where an absent end of one side takes the other side's end.
    PVValueRange unionRange(const PVValueRange& other) const;

    // "[min, max]" with "nil" for an absent end (dates in ISO 8601).
    std::string description() const;

    bool operator==(const PVValueRange&) const = default;

  private:
    std::optional<T> min_;
    std::optional<T> max_;
};

extern template class PVValueRange<double>;
extern template class PVValueRange<base::Date>;

using PVNumberRange = PVValueRange<double>;
using PVDateRange = PVValueRange<base::Date>;

}  // namespace healthui
