/*
 * Converts between the function enumerators and their texts through one table, so its order must
 * match the enum's: index 9, for example, is both "acos" and InvCos.
 */
#include "FunctionOperator.h"

#include <array>

namespace {

// Indexed by FunctionOperator::Value.
constexpr std::array<const char*, 17> kRawValues = {
    "pow",  "sqrt", "ln",   "log",  "log\u2082", "sin",   "cos",   "tan",   "asin",
    "acos", "atan", "sinh", "cosh", "tanh",      "asinh", "acosh", "atanh",
};

}  // namespace

std::optional<FunctionOperator> FunctionOperator::fromRawValue(std::string_view text) {
    for (size_t i = 0; i < kRawValues.size(); ++i) {
        if (text == kRawValues[i])
            return FunctionOperator(static_cast<Value>(i));
    }
    return std::nullopt;
}

const std::vector<FunctionOperator>& FunctionOperator::allValues() {
    // Built on the first call and then handed out by reference, so callers share one list that
    // lives until the program ends.
    static const std::vector<FunctionOperator> values = [] {
        std::vector<FunctionOperator> out;
        for (size_t i = 0; i < kRawValues.size(); ++i)
            out.emplace_back(static_cast<Value>(i));
        return out;
    }();
    return values;
}

std::string FunctionOperator::rawValue() const {
    return kRawValues[static_cast<size_t>(value_)];
}
