#pragma once
// Comparisons of values that may be absent (numbers or dates), as the health
// screens use them to fold ranges: an absent side never wins over a present
// one, and a test with an absent side is false.

#include <optional>

#include "base/Date.h"

namespace healthui {

// The smaller / larger of two values; the other one when a side is absent,
// absent when both are. Equal values answer the first.
std::optional<double> PVUIObjectMin(const std::optional<double>& a, const std::optional<double>& b);
std::optional<double> PVUIObjectMax(const std::optional<double>& a, const std::optional<double>& b);
std::optional<base::Date> PVUIObjectMin(const std::optional<base::Date>& a,
                                        const std::optional<base::Date>& b);
std::optional<base::Date> PVUIObjectMax(const std::optional<base::Date>& a,
                                        const std::optional<base::Date>& b);

// Whether both are present and a is strictly larger / smaller than b.
bool PVUIObjectIsLarger(const std::optional<double>& a, const std::optional<double>& b);
bool PVUIObjectIsSmaller(const std::optional<double>& a, const std::optional<double>& b);
bool PVUIObjectIsLarger(const std::optional<base::Date>& a, const std::optional<base::Date>& b);
bool PVUIObjectIsSmaller(const std::optional<base::Date>& a, const std::optional<base::Date>& b);

}  // namespace healthui
