#pragma once
// The y payload of a chart point, whose kind depends on the point's class:
// absent, one number, or numbers by key (the min-max points). A value.

#include <map>
#include <optional>
#include <string>
#include <variant>

using VLChartYDictionary = std::map<std::string, double>;
using VLChartYValue = std::variant<std::monostate, double, VLChartYDictionary>;

inline bool VLChartYValueIsPresent(const VLChartYValue& v) {
    return !std::holds_alternative<std::monostate>(v);
}

// The payload when it is one number.
inline std::optional<double> VLChartYValueNumber(const VLChartYValue& v) {
    if (const double* d = std::get_if<double>(&v))
        return *d;
    return std::nullopt;
}
