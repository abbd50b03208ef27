#pragma once
// How displayStringForToken writes an operand; every field is optional and
// absent by default. A value.

#include <cstdint>
#include <optional>

struct ExpressionDisplayFormatOptions {
    // The digit budget of the number (absent: 38).
    std::optional<int64_t> maxDisplayedDigits;
    // False forbids the scientific form.
    std::optional<bool> allowScientificNotation;
    // True asks for at least one fraction digit.
    std::optional<bool> forceDecimalString;
    // False ignores the fraction digits the operand's text was typed with.
    std::optional<bool> matchOperandFractionDigits;
};
