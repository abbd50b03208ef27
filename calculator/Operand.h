#pragma once
// A number of a calculation, kept as text exactly as it was typed or
// computed ("12.5", "-3", "0", "NaN"), or one of the symbolic constants "pi"
// and "euler". A value; the text is never turned into a binary
// floating-point number except for display and checks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Expression.h"
#include "Token.h"
#include "calculate/Decimal.h"

class Operand final : public Token, public Expression {
  public:
    // "0".
    Operand();
    explicit Operand(std::string value);
    explicit Operand(int64_t value);
    explicit Operand(const calculate::Decimal& value);

    // An operand with the text when all of it converts to a double under the
    // C locale's rules ("12.50", "1e5", "-inf"), else none.
    static std::optional<Operand> operandFromString(std::string_view text);

    const std::string& value() const { return value_; }
    // True when the text was typed rather than computed.
    bool userEntered() const { return userEntered_; }
    void setUserEntered(bool userEntered) { userEntered_ = userEntered; }

    // Contains "." and does not end with it: "5.0" is, "5." is not.
    bool isDecimalNumber() const;
    bool isNegative() const;
    // The text without a leading "-".
    std::string absoluteStringValue() const;
    // Exactly "0" ("-0" is not).
    bool isEmpty() const;
    bool isSymbolicConstant() const;
    // The number of the text ("pi" and "euler" to 16 digits); not a number
    // for a text that is not a decimal number.
    calculate::Decimal decimalValue() const;

    // Equal texts; userEntered is not compared.
    bool operator==(const Operand& other) const { return value_ == other.value_; }

    // Token:
    TokenType tokenType() const override { return TokenType::Operand; }
    std::string stringValue() const override { return value_; }
    bool isEqualToToken(const Token* other) const override { return isSameToken(*this, other); }
    std::string description() const override { return value_; }

    // Expression:
    std::optional<calculate::Decimal> evaluate() const override { return decimalValue(); }
    // The number is not "not a number" (infinities count as valid).
    bool isValidExpression() const override;

  private:
    std::string value_;
    bool userEntered_ = false;
};
