/*
 * Describes the infix operators through one table: a value's number picks the row that answers for
 * its text, precedence, associativity and evaluator format, and fromRawValue() searches the same
 * rows the other way.
 */
#include "BinaryOperator.h"

#include <array>

namespace {

// Rows must stay in enum order, because info() uses the value itself as the index. In
// formatString, %2$@ puts the second operand first: ReversePower with 2 and 3 gives pow(3,2), or
// 9, and Exponent with 3 and 4 gives pow(10,4)*(3), or 30000.
struct OperatorInfo {
    const char* rawValue;
    int64_t precedence;
    Associativity associativity;
    const char* formatString;
};

// Indexed by BinaryOperator::Value.
constexpr std::array<OperatorInfo, 9> kOperators = {{
    {"+", 1, Associativity::Left, "(%@)+(%@)"},
    {"-", 1, Associativity::Left, "(%@)-(%@)"},
    {"*", 2, Associativity::Left, "(%@)*(%@)"},
    {"/", 2, Associativity::Left, "(%@)/(%@)"},
    {"^", 3, Associativity::Right, "pow(%@, %@)"},
    {"r^", 3, Associativity::Left, "pow(%2$@,%1$@)"},
    {"root", 3, Associativity::Right, "pow(%@,(1.0/%@))"},
    {"EE", 3, Associativity::Left, "pow(10,%2$@)*(%1$@)"},
    {"logy", 3, Associativity::Left, "log(%@)/log(%@)"},
}};

const OperatorInfo& info(BinaryOperator::Value value) {
    return kOperators[static_cast<size_t>(value)];
}

}  // namespace

std::optional<BinaryOperator> BinaryOperator::fromRawValue(std::string_view text) {
    for (size_t i = 0; i < kOperators.size(); ++i) {
        if (text == kOperators[i].rawValue)
            return BinaryOperator(static_cast<Value>(i));
    }
    return std::nullopt;
}

const std::vector<BinaryOperator>& BinaryOperator::allValues() {
    // ReversePower and Logarithm are left out of this list, though fromRawValue() accepts "r^" and
    // "logy".
    static const std::vector<BinaryOperator> values = {Add,   Subtract, Multiply, Divide,
                                                       Power, Root,     Exponent};
    return values;
}

std::string BinaryOperator::rawValue() const {
    return info(value_).rawValue;
}

Associativity BinaryOperator::associativity() const {
    return info(value_).associativity;
}

int64_t BinaryOperator::precedence() const {
    return info(value_).precedence;
}

std::string BinaryOperator::formatString() const {
    return info(value_).formatString;
}
