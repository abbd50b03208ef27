#pragma once
// Decimal arithmetic that raises no error, as the expression tree evaluates
// it: each operation rounds to nearest at calculate::Decimal's precision and
// keeps every digit it holds (no fixed scale). A division by zero, or a
// result beyond the number's range, is not a number; a not-a-number operand
// gives not a number. Stateless functions; not the evaluator's arithmetic,
// which fails instead.

#include <cstdint>

#include "calculate/Decimal.h"

namespace no_exception_decimal {

calculate::Decimal adding(const calculate::Decimal& left, const calculate::Decimal& right);
calculate::Decimal subtracting(const calculate::Decimal& left, const calculate::Decimal& right);
calculate::Decimal multiplying(const calculate::Decimal& left, const calculate::Decimal& right);
calculate::Decimal dividing(const calculate::Decimal& left, const calculate::Decimal& right);
// base to the power of a whole number (a negative one divides).
calculate::Decimal raisingToPower(const calculate::Decimal& base, int64_t power);

}  // namespace no_exception_decimal
