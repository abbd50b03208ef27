/*
 * Folds and compares optional numbers and dates. Two templates hold the minimum and maximum logic,
 * and the public overloads only pick the type, so both types treat absent sides and ties alike.
 */
#include "healthui/PVUIObjectComparison.h"

namespace healthui {

namespace {

template <class T>
std::optional<T> minOf(const std::optional<T>& a, const std::optional<T>& b) {
    if (!a)
        return b;
    if (!b)
        return a;
    // Strict comparison keeps a on a tie. It also keeps a when either number is NaN, because the
    // test is then false: the minimum of 3 and NaN is 3, but that of NaN and 3 is NaN.
    return *b < *a ? b : a;
}

template <class T>
std::optional<T> maxOf(const std::optional<T>& a, const std::optional<T>& b) {
    if (!a)
        return b;
    if (!b)
        return a;
    return *b > *a ? b : a;
}

}  // namespace

std::optional<double> PVUIObjectMin(const std::optional<double>& a,
                                    const std::optional<double>& b) {
    return minOf(a, b);
}

std::optional<double> PVUIObjectMax(const std::optional<double>& a,
                                    const std::optional<double>& b) {
    return maxOf(a, b);
}

std::optional<base::Date> PVUIObjectMin(const std::optional<base::Date>& a,
                                        const std::optional<base::Date>& b) {
    return minOf(a, b);
}

std::optional<base::Date> PVUIObjectMax(const std::optional<base::Date>& a,
                                        const std::optional<base::Date>& b) {
    return maxOf(a, b);
}

bool PVUIObjectIsLarger(const std::optional<double>& a, const std::optional<double>& b) {
    // The presence checks must come first, since reading an absent optional is undefined. Two
    // absent sides therefore count as neither larger nor smaller.
    return a && b && *a > *b;
}

bool PVUIObjectIsSmaller(const std::optional<double>& a, const std::optional<double>& b) {
    return a && b && *a < *b;
}

bool PVUIObjectIsLarger(const std::optional<base::Date>& a, const std::optional<base::Date>& b) {
    return a && b && *a > *b;
}

bool PVUIObjectIsSmaller(const std::optional<base::Date>& a, const std::optional<base::Date>& b) {
    return a && b && *a < *b;
}

}  // namespace healthui
