#pragma once
// The platform's number formatter with a budget of digits: for each number
// it picks the decimal or the scientific form and sets the digit bounds so
// that the text never holds more digits than the budget. It fixes the
// calculator's symbols: "e" for the exponent, U+2212 for minus, and the
// localized "Error" for a value that is not a number. Numbers are formatted
// from their decimal text, digit for digit. Settings written while
// formatting stay on the object; one instance serves one thread.

#include <cstdint>
#include <optional>
#include <string>

#include "base/NumberFormatter.h"
#include "calculate/Decimal.h"

// U+2212 MINUS SIGN.
inline constexpr const char* kFormatterMinusSign = "\u2212";

class CalculatorNumberFormatter : public base::NumberFormatter {
  public:
    explicit CalculatorNumberFormatter(int64_t maximumDigitCount);
    CalculatorNumberFormatter() = delete;

    int64_t maximumDigitCount() const { return maximumDigitCount_; }
    void setMaximumDigitCount(int64_t count) { maximumDigitCount_ = count; }
    bool allowScientific() const { return allowScientific_; }
    void setAllowScientific(bool allow) { allowScientific_ = allow; }

    // Scientific when the integer part has more digits than the budget or the
    // number is smaller than the budget can show; else decimal. Judged on
    // the number rounded to the digits the budget leaves, so 999999999.6 in
    // nine digits is scientific (1e9).
    virtual Style desiredStyleForNumber(const calculate::Decimal& number) const;

    // The text of the number within the budget; none when the budget is below 1.
    std::optional<std::string> stringFromNumber(const calculate::Decimal& number);
    // A double by the same rules, on a copy of the settings (empty for none).
    std::string stringFromNumber(double number) const override;

  private:
    // The decimal exponent of the number once rounded to the budget.
    int64_t magnitudeForNumber(const calculate::Decimal& number) const;

    int64_t maximumDigitCount_;
    bool allowScientific_ = true;
};
