#include "calculate/ExpressionEvaluator.h"

#include <cfloat>
#include <cstdint>
#include <string>

namespace calculate {

namespace {

// Thrown inside the parser only; evaluate() turns it into no answer.
struct Failure {};

[[noreturn]] void fail() {
    throw Failure{};
}

const Decimal& largestDouble() {
    static const Decimal value(DBL_MAX);
    return value;
}

const Decimal& smallestNormalDouble() {
    static const Decimal value(DBL_MIN);
    return value;
}

// Every value, literals included, must be a number within the double range;
// this also keeps the cost of every later operation small.
Decimal checked(Decimal value) {
    if (value.isNaN() || value.isInfinite() || mpfr_cmpabs(value.raw(), largestDouble().raw()) > 0)
        fail();
    return value;
}

Decimal zero() {
    Decimal value;
    mpfr_set_zero(value.raw(), 1);
    return value;
}

Decimal pi() {
    Decimal value;
    mpfr_const_pi(value.raw(), MPFR_RNDN);
    return value;
}

// True when value is smaller than the last digit that reference still holds
// once its guard digits are set aside: what a sum of reference or a function
// of it leaves of rounding, not a value of its own.
bool belowPrecisionOf(const Decimal& value, const Decimal& reference) {
    if (value.isZero())
        return false;
    mpfr_t threshold;
    mpfr_init2(threshold, 64);
    mpfr_set_ui(threshold, 10, MPFR_RNDN);
    mpfr_pow_si(threshold, threshold, -(Decimal::kSignificantDigits - Decimal::kGuardDigits),
                MPFR_RNDN);
    mpfr_mul(threshold, threshold, reference.raw(), MPFR_RNDN);
    bool below = mpfr_cmpabs(value.raw(), threshold) < 0;
    mpfr_clear(threshold);
    return below;
}

// A sum whose operands cancel beyond their precision is 0: (1/3)*3 - 1 leaves
// -1e-34 of the rounding of 1/3, which no one means.
Decimal sumWithoutResidue(Decimal sum, const Decimal& left, const Decimal& right) {
    const Decimal& larger = mpfr_cmpabs(left.raw(), right.raw()) >= 0 ? left : right;
    return belowPrecisionOf(sum, larger) ? zero() : sum;
}

// |x| beyond this gives an exponential far outside the double range.
constexpr double kExponentialLimit = 1e6;

Decimal exponential(const Decimal& x) {
    if (mpfr_cmp_d(x.raw(), kExponentialLimit) > 0)
        fail();
    if (mpfr_cmp_d(x.raw(), -kExponentialLimit) < 0)
        return zero();
    Decimal result;
    mpfr_exp(result.raw(), x.raw(), MPFR_RNDN);
    return result;
}

Decimal power(const Decimal& base, const Decimal& exponent) {
    // Estimate log2 of the answer first, in a few bits, so that pow(10, 1e9)
    // fails and pow(10, -1e9) is 0 without MPFR working towards them.
    if (!base.isZero() && !exponent.isZero()) {
        mpfr_t estimate;
        mpfr_init2(estimate, 32);
        mpfr_abs(estimate, base.raw(), MPFR_RNDN);
        mpfr_log2(estimate, estimate, MPFR_RNDN);
        mpfr_mul(estimate, estimate, exponent.raw(), MPFR_RNDN);
        bool huge = mpfr_cmp_si(estimate, 1100) > 0;
        bool tiny = mpfr_cmp_si(estimate, -1100) < 0;
        mpfr_clear(estimate);
        if (huge)
            fail();
        if (tiny) {
            if (base.isNegative() && !exponent.isInteger())
                fail();
            return zero();
        }
    }
    Decimal result;
    mpfr_pow(result.raw(), base.raw(), exponent.raw(), MPFR_RNDN);
    return result;
}

Decimal factorial(const Decimal& x) {
    // 171! is beyond the double range; negative numbers have no factorial.
    if (x.isNegative() && !x.isZero())
        fail();
    if (mpfr_cmp_si(x.raw(), 171) > 0)
        fail();
    Decimal result;
    if (x.isInteger()) {
        mpfr_fac_ui(result.raw(), mpfr_get_ui(x.raw(), MPFR_RNDN), MPFR_RNDN);
    } else {
        mpfr_add_ui(result.raw(), x.raw(), 1, MPFR_RNDN);
        mpfr_gamma(result.raw(), result.raw(), MPFR_RNDN);
    }
    return result;
}

// --- Degrees -----------------------------------------------------------------------
// The angle is reduced exactly to a quadrant and an angle t in [0, 90), so the
// angles that matter (multiples of 30 and 45) give exact answers.
struct Quadrant {
    int index = 0;  // 0 to 3
    Decimal angle;  // t, in degrees
};

Quadrant quadrantOf(const Decimal& degrees) {
    Quadrant q;
    mpfr_fmod_ui(q.angle.raw(), degrees.raw(), 360, MPFR_RNDN);
    if (q.angle.isNegative() && !q.angle.isZero())
        mpfr_add_ui(q.angle.raw(), q.angle.raw(), 360, MPFR_RNDN);
    while (q.index < 3 && mpfr_cmp_ui(q.angle.raw(), 90) >= 0) {
        mpfr_sub_ui(q.angle.raw(), q.angle.raw(), 90, MPFR_RNDN);
        ++q.index;
    }
    if (mpfr_cmp_ui(q.angle.raw(), 90) >= 0) {  // 360 after rounding a tiny negative angle up
        mpfr_set_zero(q.angle.raw(), 1);
        q.index = 0;
    }
    return q;
}

Decimal radiansFromDegrees(const Decimal& degrees) {
    Decimal result = pi();
    mpfr_mul(result.raw(), result.raw(), degrees.raw(), MPFR_RNDN);
    mpfr_div_ui(result.raw(), result.raw(), 180, MPFR_RNDN);
    return result;
}

Decimal degreesFromRadians(const Decimal& radians) {
    Decimal result;
    mpfr_mul_ui(result.raw(), radians.raw(), 180, MPFR_RNDN);
    Decimal halfTurn = pi();
    mpfr_div(result.raw(), result.raw(), halfTurn.raw(), MPFR_RNDN);
    return result;
}

// sin t for t in [0, 90) degrees.
Decimal sineOfAngle(const Decimal& t) {
    Decimal result;
    if (t.isZero()) {
        mpfr_set_zero(result.raw(), 1);
    } else if (mpfr_cmp_ui(t.raw(), 30) == 0) {
        mpfr_set_d(result.raw(), 0.5, MPFR_RNDN);
    } else {
        mpfr_sin(result.raw(), radiansFromDegrees(t).raw(), MPFR_RNDN);
    }
    return result;
}

// cos t for t in [0, 90) degrees.
Decimal cosineOfAngle(const Decimal& t) {
    Decimal result;
    if (t.isZero()) {
        mpfr_set_ui(result.raw(), 1, MPFR_RNDN);
    } else if (mpfr_cmp_ui(t.raw(), 60) == 0) {
        mpfr_set_d(result.raw(), 0.5, MPFR_RNDN);
    } else {
        mpfr_cos(result.raw(), radiansFromDegrees(t).raw(), MPFR_RNDN);
    }
    return result;
}

Decimal negated(Decimal value) {
    mpfr_neg(value.raw(), value.raw(), MPFR_RNDN);
    return value;
}

Decimal sineDegrees(const Decimal& x) {
    Quadrant q = quadrantOf(x);
    switch (q.index) {
        case 0:
            return sineOfAngle(q.angle);
        case 1:
            return cosineOfAngle(q.angle);
        case 2:
            return negated(sineOfAngle(q.angle));
        default:
            return negated(cosineOfAngle(q.angle));
    }
}

Decimal cosineDegrees(const Decimal& x) {
    Quadrant q = quadrantOf(x);
    switch (q.index) {
        case 0:
            return cosineOfAngle(q.angle);
        case 1:
            return negated(sineOfAngle(q.angle));
        case 2:
            return negated(cosineOfAngle(q.angle));
        default:
            return sineOfAngle(q.angle);
    }
}

Decimal tangentDegrees(const Decimal& x) {
    Quadrant q = quadrantOf(x);
    bool odd = q.index % 2 == 1;  // tan(t + 90) = -cot t
    Decimal result;
    if (q.angle.isZero()) {
        if (odd)
            fail();  // 90 and 270 degrees
        mpfr_set_zero(result.raw(), 1);
    } else if (mpfr_cmp_ui(q.angle.raw(), 45) == 0) {
        mpfr_set_si(result.raw(), odd ? -1 : 1, MPFR_RNDN);
    } else if (odd) {
        mpfr_cot(result.raw(), radiansFromDegrees(q.angle).raw(), MPFR_RNDN);
        mpfr_neg(result.raw(), result.raw(), MPFR_RNDN);
    } else {
        mpfr_tan(result.raw(), radiansFromDegrees(q.angle).raw(), MPFR_RNDN);
    }
    return result;
}

// --- Functions ---------------------------------------------------------------------
using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

Decimal apply(MpfrFunction function, const Decimal& x) {
    Decimal result;
    function(result.raw(), x.raw(), MPFR_RNDN);
    return result;
}

// sin, cos and tan in radians: a value below the precision of the angle is 0,
// since pi itself is only known to that precision (sin pi is 0, not -1e-34).
// An angle whose last held digit is 1 or more holds no part of a turn, so
// the value of the number as written stands (sin 1e308). The degree forms
// reduce exactly and need no such rule.
Decimal circular(MpfrFunction function, const Decimal& x) {
    static const Decimal noFraction = Decimal::fromString(
        "1e" + std::to_string(Decimal::kSignificantDigits - Decimal::kGuardDigits));
    Decimal result = apply(function, x);
    if (mpfr_cmpabs(x.raw(), noFraction.raw()) < 0 && belowPrecisionOf(result, x))
        return zero();
    return result;
}

Decimal hyperbolic(MpfrFunction function, const Decimal& x) {
    if (mpfr_cmpabs_ui(x.raw(), static_cast<unsigned long>(kExponentialLimit)) > 0)
        fail();
    return apply(function, x);
}

Decimal inverseDegrees(MpfrFunction function, const Decimal& x) {
    return degreesFromRadians(apply(function, x));
}

std::optional<Decimal> unaryFunction(std::string_view name, const Decimal& x) {
    if (name == "exp")
        return exponential(x);
    if (name == "ln")
        return apply(mpfr_log, x);
    if (name == "log")
        return apply(mpfr_log10, x);
    if (name == "sin")
        return circular(mpfr_sin, x);
    if (name == "cos")
        return circular(mpfr_cos, x);
    if (name == "tan")
        return circular(mpfr_tan, x);
    if (name == "asin")
        return apply(mpfr_asin, x);
    if (name == "acos")
        return apply(mpfr_acos, x);
    if (name == "atan")
        return apply(mpfr_atan, x);
    if (name == "sind")
        return sineDegrees(x);
    if (name == "cosd")
        return cosineDegrees(x);
    if (name == "tand")
        return tangentDegrees(x);
    if (name == "asind")
        return inverseDegrees(mpfr_asin, x);
    if (name == "acosd")
        return inverseDegrees(mpfr_acos, x);
    if (name == "atand")
        return inverseDegrees(mpfr_atan, x);
    if (name == "sinh")
        return hyperbolic(mpfr_sinh, x);
    if (name == "cosh")
        return hyperbolic(mpfr_cosh, x);
    if (name == "tanh")
        return apply(mpfr_tanh, x);
    if (name == "asinh")
        return apply(mpfr_asinh, x);
    if (name == "acosh")
        return apply(mpfr_acosh, x);
    if (name == "atanh")
        return apply(mpfr_atanh, x);
    return std::nullopt;
}

// --- Parser ------------------------------------------------------------------------
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    Decimal parse() {
        Decimal value = expression();
        skipSpaces();
        if (position_ != text_.size())
            fail();
        return value;
    }

  private:
    // Counts one level of nesting for as long as it lives.
    class Nesting {
      public:
        explicit Nesting(Parser& parser) : parser_(parser) {
            if (++parser_.depth_ > ExpressionEvaluator::kMaximumDepth)
                fail();
        }
        ~Nesting() { --parser_.depth_; }

      private:
        Parser& parser_;
    };

    void skipSpaces() {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t'))
            ++position_;
    }

    // Skips spaces, then takes c when it comes next.
    bool take(char c) {
        skipSpaces();
        if (position_ < text_.size() && text_[position_] == c) {
            ++position_;
            return true;
        }
        return false;
    }

    void expect(char c) {
        if (!take(c))
            fail();
    }

    Decimal expression() {
        Decimal value = term();
        for (;;) {
            if (take('+')) {
                Decimal right = term();
                Decimal sum;
                mpfr_add(sum.raw(), value.raw(), right.raw(), MPFR_RNDN);
                value = sumWithoutResidue(sum, value, right);
            } else if (take('-')) {
                Decimal right = term();
                Decimal difference;
                mpfr_sub(difference.raw(), value.raw(), right.raw(), MPFR_RNDN);
                value = sumWithoutResidue(difference, value, right);
            } else {
                return value;
            }
            value = checked(value);
        }
    }

    Decimal term() {
        Decimal value = unary();
        for (;;) {
            if (take('*')) {
                Decimal right = unary();
                mpfr_mul(value.raw(), value.raw(), right.raw(), MPFR_RNDN);
            } else if (take('/')) {
                Decimal right = unary();
                if (right.isZero())
                    fail();
                mpfr_div(value.raw(), value.raw(), right.raw(), MPFR_RNDN);
            } else {
                return value;
            }
            value = checked(value);
        }
    }

    Decimal unary() {
        if (take('-')) {
            Nesting nesting(*this);
            return negated(unary());
        }
        return postfix();
    }

    Decimal postfix() {
        Decimal value = primary();
        while (take('!'))
            value = checked(factorial(value));
        return value;
    }

    Decimal primary() {
        skipSpaces();
        if (position_ >= text_.size())
            fail();
        char c = text_[position_];
        if (c == '(') {
            ++position_;
            Nesting nesting(*this);
            Decimal value = expression();
            expect(')');
            return value;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            size_t length = Decimal::literalLength(text_.substr(position_));
            if (length == 0)
                fail();
            auto literal = Decimal::fromLiteral(text_.substr(position_, length));
            if (!literal)
                fail();
            position_ += length;
            return checked(*literal);
        }
        if (c >= 'a' && c <= 'z') {
            size_t start = position_;
            while (position_ < text_.size() && text_[position_] >= 'a' && text_[position_] <= 'z')
                ++position_;
            return call(text_.substr(start, position_ - start));
        }
        fail();
    }

    Decimal call(std::string_view name) {
        if (name == "pi")
            return pi();
        Nesting nesting(*this);
        expect('(');
        Decimal first = expression();
        if (name == "pow") {
            expect(',');
            Decimal second = expression();
            expect(')');
            return checked(power(first, second));
        }
        expect(')');
        auto value = unaryFunction(name, first);
        if (!value)
            fail();  // an unknown name, "NaN" among them
        return checked(*value);
    }

    std::string_view text_;
    size_t position_ = 0;
    int depth_ = 0;
};

}  // namespace

std::optional<Decimal> ExpressionEvaluator::value(std::string_view expression) {
    if (expression.size() > kMaximumLength)
        return std::nullopt;
    try {
        Decimal value = Parser(expression).parse();
        if (mpfr_cmpabs(value.raw(), smallestNormalDouble().raw()) < 0)
            return zero();
        return value;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

std::optional<std::string> ExpressionEvaluator::evaluate(std::string_view expression) {
    auto result = value(expression);
    if (!result)
        return std::nullopt;
    return result->text();
}

}  // namespace calculate
