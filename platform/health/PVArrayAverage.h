#pragma once
// The mean of what a block makes of each element of an array, as the
// platform's array average does; nullopt for an empty array.

#include <functional>
#include <optional>
#include <vector>

namespace health {

template <class T>
std::optional<double> pv_averageUsingEvaluationBlock(const std::vector<T>& array,
                                                     const std::function<double(const T&)>& block) {
    if (array.empty())
        return std::nullopt;
    double sum = 0;
    for (const auto& element : array)
        sum += block(element);
    return sum / static_cast<double>(array.size());
}

}  // namespace health
