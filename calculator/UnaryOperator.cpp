/*
 * Finds an operator by comparing the text with each entry of allValues(), a list built once, on
 * first use.
 */
#include "UnaryOperator.h"

std::optional<UnaryOperator> UnaryOperator::fromRawValue(std::string_view text) {
    for (const auto& op : allValues()) {
        if (op.rawValue() == text)
            return op;
    }
    return std::nullopt;
}

const std::vector<UnaryOperator>& UnaryOperator::allValues() {
    static const std::vector<UnaryOperator> values = {Negative, Percentage};
    return values;
}
