#pragma once
// A number of the calculator: an MPFR binary floating-point value of
// kPrecision bits that is read from decimal text and written back as decimal
// text rounded to kSignificantDigits significant digits. It is the
// evaluator's working value and the calculator's decimal number type, so a
// text the app reads and a text the evaluator writes mean the same number.
// Not an exact decimal type: 0.1 is held to 160 bits, which rounds back to
// "0.1" when written.

#include <mpfr.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calculate {

class Decimal {
  public:
    // 160 bits is about 48 decimal digits: enough headroom that a chain of a
    // few operations still rounds to the right 34 digits.
    static constexpr mpfr_prec_t kPrecision = 160;
    static constexpr int kSignificantDigits = 34;
    // The last digits of an answer that absorb the rounding of a chain of
    // operations: a sum or a trigonometric value smaller than what the other
    // kSignificantDigits - kGuardDigits digits of its operands can tell is 0.
    static constexpr int kGuardDigits = 3;

    // Not a number.
    Decimal();
    explicit Decimal(double value);
    explicit Decimal(int64_t value);
    Decimal(const Decimal& other);
    Decimal& operator=(const Decimal& other);

    static Decimal notANumber() { return Decimal(); }

    // A decimal literal and nothing else: an optional sign, digits with an
    // optional point ("12", "12.", "0.5", ".5"), an optional exponent
    // ("1e+300", "1.5E-05"). No spaces, no "inf", no "nan", no hexadecimal.
    static std::optional<Decimal> fromLiteral(std::string_view text);
    // The length of the literal at the front of text (without a sign), or 0.
    static size_t literalLength(std::string_view text);
    // fromLiteral, or not a number.
    static Decimal fromString(std::string_view text);

    bool isNaN() const { return mpfr_nan_p(value_) != 0; }
    bool isInfinite() const { return mpfr_inf_p(value_) != 0; }
    bool isZero() const { return mpfr_zero_p(value_) != 0; }
    bool isNegative() const { return mpfr_signbit(value_) != 0 && !isNaN(); }
    bool isInteger() const { return mpfr_integer_p(value_) != 0; }
    // The nearest double (an infinity beyond its range).
    double doubleValue() const;

    // 34 significant digits with trailing zeros removed: plain notation for
    // decimal exponents from -5 to 33 ("0.3", "-12.5", "0.00001"), else an
    // exponent form that fromLiteral reads back ("1e40", "-2.5e-12"). Zero is
    // "0" (never "-0"); not a number is "NaN"; infinities "inf" and "-inf".
    std::string text() const;

    // The kSignificantDigits digits that text() writes, trailing zeros
    // removed, and the decimal exponent of the first: -0.0125 is "125", -2.
    // For finite values other than zero.
    struct Digits {
        std::string digits;
        long exponent = 0;
        bool negative = false;
    };
    Digits significantDigits() const;

    mpfr_ptr raw() { return value_; }
    mpfr_srcptr raw() const { return value_; }

  private:
    static constexpr size_t kLimbCount = (kPrecision + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;

    void initialize();

    // The significand lives inside the object (MPFR's custom interface), so a
    // number costs no allocation and copies are plain.
    mp_limb_t limbs_[kLimbCount];
    mpfr_t value_;
};

}  // namespace calculate
