/*
 * Implements the range's union and text form once for both permitted types, leaving absent ends to
 * the optional comparisons.
 */
#include "healthui/PVValueRange.h"

#include <sstream>

#include "healthui/PVUIObjectComparison.h"

namespace healthui {

namespace {

std::string text(const std::optional<double>& v) {
    if (!v)
        return "nil";
    std::ostringstream out;
    // Default stream precision gives six significant digits, so 1234567 reads 1.23457e+06.
    out << *v;
    return out.str();
}

std::string text(const std::optional<base::Date>& v) {
    return v ? v->iso8601() : "nil";
}

}  // namespace

template <class T>
PVValueRange<T> PVValueRange<T>::unionRange(const PVValueRange& other) const {
    // The ends are folded separately: [2, nil] with [1, 5] gives [1, 5].
    return PVValueRange(PVUIObjectMin(min_, other.min_), PVUIObjectMax(max_, other.max_));
}

template <class T>
std::string PVValueRange<T>::description() const {
    return "[" + text(min_) + ", " + text(max_) + "]";
}

// These match the header's extern declarations; without them other files would fail to link.
template class PVValueRange<double>;
template class PVValueRange<base::Date>;

}  // namespace healthui
