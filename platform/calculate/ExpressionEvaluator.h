#pragma once
// Evaluates one expression of the calculator's language and answers with its
// value as decimal text (Decimal::text()). The language:
//   expression := term (("+" | "-") term)*
//   term       := unary (("*" | "/") unary)*
//   unary      := "-" unary | postfix
//   postfix    := primary "!"*
//   primary    := literal | "pi" | "(" expression ")" | name "(" arguments ")"
// with decimal literals as Decimal::fromLiteral reads them, spaces between
// tokens, and the functions pow(x, y), exp, ln, log (base 10), sin, cos, tan,
// asin, acos, atan (radians), sind, cosd, tand, asind, acosd, atand
// (degrees), sinh, cosh, tanh, asinh, acosh, atanh. "!" is the factorial, of
// a non-negative number (the gamma function between the integers).
//
// Every value is computed at Decimal::kPrecision bits, correctly rounded per
// operation. A sum, or a sin, cos or tan in radians, smaller than the last
// digit its operands hold without their guard digits (Decimal::kGuardDigits)
// is 0: it is what the rounding of an earlier answer left. A domain error, a
// division by zero, a value beyond the double range at any step, an unknown
// name (such as "NaN") or a malformed text is a failure. An answer smaller
// than the smallest normal double is 0.
//
// The work is bounded by the text's length: texts longer than kMaximumLength
// or nested deeper than kMaximumDepth fail at once, and arguments whose
// answer would leave the double range (999999999!, pow(10, 1e9)) are refused
// before anything is computed. Thread-safe; keeps no state between calls.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "calculate/Decimal.h"

namespace calculate {

class ExpressionEvaluator {
  public:
    static constexpr size_t kMaximumLength = 1024;
    static constexpr int kMaximumDepth = 100;

    // The value, rounded to kPrecision bits, or nothing on failure.
    static std::optional<Decimal> value(std::string_view expression);
    // The value as text, or nothing on failure.
    static std::optional<std::string> evaluate(std::string_view expression);
};

}  // namespace calculate
