#pragma once
// A locale-aware number formatter on ICU: plain, decimal, percent and
// scientific styles; digit bounds; rounding; settable symbols and affixes;
// the locale's own digits. Formats doubles, integers and decimal texts, the
// last exactly ("1234567890123456" keeps all sixteen digits), and parses in
// the locale.
//
// Settings that were never set follow the style and locale (decimal style
// in en_US shows at most three fraction digits); set ones survive a change
// of style. Raising a minimum above its maximum raises the maximum, and
// lowering a maximum below its minimum lowers the minimum. The compiled ICU
// formatter is kept and rebuilt only when a setting changes; compiled
// formatters are also shared between formatters with equal settings.
//
// Every operation locks the object, so one formatter may be shared by
// threads; a sequence of changes is not atomic, though.
// Not a currency, unit or spell-out formatter.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/Locale.h"

namespace base {

class NumberFormatter {
  public:
    enum class Style { None, Decimal, Percent, Scientific };
    // In the platform's order (ceiling = 0 … half-up = 6).
    enum class RoundingMode { Ceiling, Floor, Down, Up, HalfEven, HalfDown, HalfUp };

    // Style None in the current locale: whole numbers, no grouping.
    NumberFormatter();
    NumberFormatter(const NumberFormatter& other);
    NumberFormatter& operator=(const NumberFormatter& other);
    virtual ~NumberFormatter();

    Style numberStyle() const;
    void setNumberStyle(Style style);
    Locale locale() const;
    // An autoupdating locale is followed: a change of the current locale
    // rebuilds the formatter at its next use.
    void setLocale(const Locale& locale);

    int minimumIntegerDigits() const;
    void setMinimumIntegerDigits(int digits);
    int maximumIntegerDigits() const;
    void setMaximumIntegerDigits(int digits);
    int minimumFractionDigits() const;
    void setMinimumFractionDigits(int digits);
    int maximumFractionDigits() const;
    void setMaximumFractionDigits(int digits);

    // Significant digits replace the fraction digits while in use; setting
    // either bound turns them on. Defaults 1 and 6.
    bool usesSignificantDigits() const;
    void setUsesSignificantDigits(bool uses);
    int minimumSignificantDigits() const;
    void setMinimumSignificantDigits(int digits);
    int maximumSignificantDigits() const;
    void setMaximumSignificantDigits(int digits);

    bool usesGroupingSeparator() const;
    void setUsesGroupingSeparator(bool uses);
    bool alwaysShowsDecimalSeparator() const;
    void setAlwaysShowsDecimalSeparator(bool shows);
    RoundingMode roundingMode() const;
    void setRoundingMode(RoundingMode mode);

    // Symbols: the locale's until set; setting an empty optional restores it.
    std::string minusSign() const;
    void setMinusSign(std::optional<std::string> symbol);
    std::string plusSign() const;
    void setPlusSign(std::optional<std::string> symbol);
    std::string exponentSymbol() const;
    void setExponentSymbol(std::optional<std::string> symbol);
    std::string notANumberSymbol() const;
    void setNotANumberSymbol(std::optional<std::string> symbol);
    std::string decimalSeparator() const;
    void setDecimalSeparator(std::optional<std::string> separator);
    std::string groupingSeparator() const;
    void setGroupingSeparator(std::optional<std::string> separator);
    // The text of an exact zero, when set (absent: zero is formatted as a number).
    std::optional<std::string> zeroSymbol() const;
    void setZeroSymbol(std::optional<std::string> symbol);
    // The text of an absent number; empty by default.
    std::string nilSymbol() const;
    void setNilSymbol(std::string symbol);

    // Affixes replace the style's own (for negatives, the minus sign too).
    std::string positivePrefix() const;
    void setPositivePrefix(std::optional<std::string> prefix);
    std::string positiveSuffix() const;
    void setPositiveSuffix(std::optional<std::string> suffix);
    std::string negativePrefix() const;
    void setNegativePrefix(std::optional<std::string> prefix);
    std::string negativeSuffix() const;
    void setNegativeSuffix(std::optional<std::string> suffix);

    // Not-a-number gives notANumberSymbol(); infinities give the locale's "∞".
    virtual std::string stringFromNumber(double number) const;
    std::string stringFromInt64(int64_t number) const;
    // The nil symbol for an absent number.
    std::string stringFromOptionalNumber(std::optional<double> number) const;
    // Formats a decimal text ("-1234.50", ".5", "1e-7") digit for digit, with no
    // trip through double. Absent when the text is not a decimal number or its
    // exponent is beyond ±9999. A decimal zero has no sign.
    virtual std::optional<std::string> stringFromDecimalText(std::string_view text) const;

    // Parses the whole text in the locale and style; absent unless all of it
    // is a number (the zero symbol reads as 0).
    std::optional<double> numberFromString(std::string_view text) const;
    // The same as a plain decimal text ("1234.5"), exact.
    std::optional<std::string> decimalTextFromString(std::string_view text) const;

    struct Settings;
    struct Compiled;

  private:
    std::shared_ptr<const Compiled> compiled() const;
    std::shared_ptr<const Compiled> compiledLocked() const;
    template <class T, class V>
    void change(T Settings::*field, V value);
    template <class T>
    T read(T Settings::*field) const;

    std::unique_ptr<Settings> settings_;
    Locale locale_;
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const Compiled> compiled_;
};

}  // namespace base
