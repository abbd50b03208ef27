#pragma once
// Reads numbers and texts from the front of a text, moving a scan location
// (in UTF-16 units, as the platform counts) past what it read. Before each
// read it skips white space and line breaks. Numbers use ASCII digits, an
// ASCII sign and the locale's decimal separator ("." without a locale); they
// carry no grouping separators. A failed read leaves the location where it
// was. Not a tokenizer for expressions and not a lenient number parser: see
// NumberFormatter::numberFromString for locale-formatted input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Locale.h"

namespace base {

class Scanner {
  public:
    explicit Scanner(std::string text, std::optional<Locale> locale = std::nullopt);
    // A scanner in the current locale.
    static Scanner localizedScanner(std::string text);

    const std::string& string() const { return text_; }
    const std::optional<Locale>& locale() const { return locale_; }
    void setLocale(std::optional<Locale> locale);
    // Whether reads skip white space and line breaks first (the default).
    bool skipsWhitespaceAndNewlines() const { return skips_; }
    void setSkipsWhitespaceAndNewlines(bool skips) { skips_ = skips; }

    // How many UTF-16 units have been consumed.
    int64_t scanLocation() const { return location_; }
    // The location must lie inside the text (a surrogate pair's middle moves to its start).
    void setScanLocation(int64_t location);
    // True when nothing but skipped characters remains.
    bool isAtEnd() const;

    // "  -12.5e3 rest" reads -12500 and stops before " rest". An exponent is
    // read only when digits follow the "e"; too large a number reads as an
    // infinity, too small a one as zero.
    std::optional<double> scanDouble();
    // The same number as an exact decimal text: "-12.50e3" (leading zeros of
    // the integer part dropped, "0" before a bare fraction, "." as the point),
    // which NumberFormatter::stringFromDecimalText reads.
    std::optional<std::string> scanDecimal();
    // An integer; one beyond 64 bits reads as the nearest bound.
    std::optional<int64_t> scanInt64();
    // The given text, when the text continues with it.
    std::optional<std::string> scanString(std::string_view expected);
    // Everything up to (not including) the given text, or to the end; absent when nothing.
    std::optional<std::string> scanUpToString(std::string_view stop);

  private:
    struct Number {
        bool negative = false;
        std::string integer;
        std::string fraction;
        bool hasExponent = false;
        bool exponentNegative = false;
        std::string exponent;
        size_t end = 0;  // byte after the number
    };

    static int64_t decimalMagnitude(const Number& number);
    size_t skipped() const;
    std::optional<Number> readNumber(bool allowFraction) const;
    void advanceTo(size_t byte);

    std::string text_;
    std::optional<Locale> locale_;
    std::string decimalSeparator_ = ".";
    bool skips_ = true;
    size_t position_ = 0;   // bytes
    int64_t location_ = 0;  // UTF-16 units
};

}  // namespace base
