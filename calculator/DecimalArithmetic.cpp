/*
 * Runs each operation in MPFR on a fresh result, rounded to nearest, then passes it through one
 * filter, so no infinity leaves these functions. Four operations share a helper; the power has its
 * own call because its exponent is a plain integer.
 */
#include "DecimalArithmetic.h"

namespace no_exception_decimal {

namespace {

using calculate::Decimal;

// Infinities are MPFR's answer to a division by zero and to an overflow;
// here both are not a number.
Decimal finiteOrNaN(Decimal value) {
    return value.isInfinite() ? Decimal::notANumber() : value;
}

using MpfrOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Decimal apply(MpfrOperation operation, const Decimal& left, const Decimal& right) {
    Decimal result;
    // MPFR rounds to the precision of the destination, so the fresh result decides how many digits
    // are kept.
    operation(result.raw(), left.raw(), right.raw(), MPFR_RNDN);
    return finiteOrNaN(result);
}

}  // namespace

Decimal adding(const Decimal& left, const Decimal& right) {
    return apply(mpfr_add, left, right);
}

Decimal subtracting(const Decimal& left, const Decimal& right) {
    return apply(mpfr_sub, left, right);
}

Decimal multiplying(const Decimal& left, const Decimal& right) {
    return apply(mpfr_mul, left, right);
}

Decimal dividing(const Decimal& left, const Decimal& right) {
    return apply(mpfr_div, left, right);
}

Decimal raisingToPower(const Decimal& base, int64_t power) {
    Decimal result;
    // Zero to a negative power is infinite in MPFR and so ends as not a number.
    mpfr_pow_si(result.raw(), base.raw(), static_cast<long>(power), MPFR_RNDN);
    return finiteOrNaN(result);
}

}  // namespace no_exception_decimal
