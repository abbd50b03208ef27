#include "base/StringFormat.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "base/Locale.h"

namespace base {

namespace {

// Widths and precisions beyond this come from broken formats, not from
// layouts anyone wants; they are cut down rather than allocated.
constexpr int kMaximumWidth = 4096;

struct Separators {
    std::string decimal = ".";
    std::string grouping;  // empty: no grouping, even with the "'" flag
};

// What one directive asked for. A width or precision of -1 means none was given. The flags text
// goes to snprintf, while leftAlign and zeroPad repeat part of it for the padding done here.
struct FormatOptions {
    std::string flags;  // of "-+ #0", without "'"
    bool group = false;
    bool leftAlign = false;
    bool zeroPad = false;
    int width = -1;
    int precision = -1;
    std::string length;
    char conversion = 0;
};

std::string nullText() {
    return "(null)";
}

std::string shortestDouble(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so "é", two bytes
// long, counts as one.
size_t codePointCount(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The first `count` code points of a text.
std::string_view leadingCodePoints(std::string_view text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The cut falls on the first byte of the code point after the last one wanted, so a
        // multi-byte character is never split. With a count of 0 it falls at the very start.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count)
                return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

// Pads with spaces up to a width measured in code points, not bytes: "é" at width 5 gets four
// spaces. The "0" flag has no effect here.
std::string padded(std::string text, const FormatOptions& options) {
    if (options.width < 0)
        return text;
    size_t count = codePointCount(text);
    auto width = static_cast<size_t>(options.width);
    if (count >= width)
        return text;
    if (options.leftAlign)
        return text + std::string(width - count, ' ');
    return std::string(width - count, ' ') + text;
}

// The precision cuts the text before the width pads it, so "%5.2@" turns "abc" into three spaces
// and "ab".
std::string textArgument(std::string text, const FormatOptions& options) {
    if (options.precision >= 0) {
        text = std::string(leadingCodePoints(text, static_cast<size_t>(options.precision)));
    }
    return padded(std::move(text), options);
}

// Runs one value through snprintf. The type of value must be the one that length and conversion
// name, since snprintf can't check it; callers cast to long long, unsigned long long or double
// accordingly.
std::string printfText(const FormatOptions& options,
                       const char* length,
                       char conversion,
                       auto value) {
    // With grouping on, the width is left out: separators still to be inserted would make a number
    // padded now too long. grouped() applies the width instead.
    std::string directive = "%" + options.flags;
    if (options.width >= 0 && !options.group)
        directive += std::to_string(options.width);
    if (options.precision >= 0)
        directive += "." + std::to_string(options.precision);
    directive += length;
    directive += conversion;
    char buffer[256];
    int needed = std::snprintf(buffer, sizeof buffer, directive.c_str(), value);
    if (needed < 0)
        return {};
    // snprintf returns the length without the terminating null, so 255 characters fit this buffer
    // and 256 need the second pass.
    if (static_cast<size_t>(needed) < sizeof buffer)
        return std::string(buffer, needed);
    // One byte more for the null that snprintf writes; the resize below drops it again.
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(out.data(), out.size(), directive.c_str(), value);
    out.resize(static_cast<size_t>(needed));
    return out;
}

// Puts the grouping separator between each three integer digits of a
// printf number (after any sign or "0x", before any fraction), then pads.
std::string grouped(std::string text, const FormatOptions& options, const Separators& separators) {
    if (!separators.grouping.empty()) {
        size_t begin = text.find_first_of("0123456789");
        if (begin != std::string::npos) {
            size_t end = text.find_first_not_of("0123456789", begin);
            if (end == std::string::npos)
                end = text.size();
            // Works from the right, so an insertion never shifts a place still to be visited.
            // "1234567" becomes "1234,567" and then "1,234,567". The bound keeps a separator from
            // landing before the first digit, as it would with "123".
            for (size_t at = end; at > begin + 3; at -= 3)
                text.insert(at - 3, separators.grouping);
        }
    }
    // Measured in code points, since a locale's separator may take several bytes.
    if (options.width < 0 || codePointCount(text) >= static_cast<size_t>(options.width))
        return text;
    size_t missing = static_cast<size_t>(options.width) - codePointCount(text);
    if (options.leftAlign)
        return text + std::string(missing, ' ');
    // Zeros go in front of the first digit and so behind a sign: "-1,234" at width 8 becomes
    // "-001,234". The added zeros are not grouped.
    if (options.zeroPad) {
        size_t digits = text.find_first_of("0123456789");
        if (digits == std::string::npos)
            digits = 0;
        return text.insert(digits, std::string(missing, '0'));
    }
    return std::string(missing, ' ') + text;
}

std::string localizedPoint(std::string text, const Separators& separators) {
    if (separators.decimal == ".")
        return text;
    // Replaces the first "." only, so it must run before grouping adds separators that may be dots
    // as well.
    size_t point = text.find('.');
    if (point != std::string::npos)
        text.replace(point, 1, separators.decimal);
    return text;
}

// The plain text of an argument of whatever type, for the text conversions and for arguments that
// don't suit their directive. Only a double is localized; integers come out without grouping.
std::string numberText(const FormatArg::Storage& value, const Separators& separators) {
    struct Visitor {
        const Separators& separators;
        std::string operator()(FormatArg::Null) const { return nullText(); }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(int64_t number) const { return std::to_string(number); }
        std::string operator()(uint64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const {
            return localizedPoint(shortestDouble(number), separators);
        }
    };
    return std::visit(Visitor{separators}, value);
}

// Integers of a placeholder with a length modifier narrower than 64 bits
// wrap as the C library's would; plain %d keeps all 64 bits.
int64_t narrowSigned(int64_t value, const std::string& length) {
    // The cast keeps the low bits: 300 under "%hhd" prints 44, and 200 prints -56.
    if (length == "hh")
        return static_cast<int8_t>(value);
    if (length == "h")
        return static_cast<int16_t>(value);
    return value;
}

uint64_t narrowUnsigned(int64_t value, const std::string& length) {
    if (length == "hh")
        return static_cast<uint8_t>(value);
    if (length == "h")
        return static_cast<uint16_t>(value);
    // A negative value under a plain "%u" or "%x" is shown as 32 bits, so -1 prints 4294967295;
    // "%lu" prints it as 18446744073709551615. Positive values above 32 bits are kept whole.
    if (length.empty() && value < 0)
        return static_cast<uint32_t>(value);
    return static_cast<uint64_t>(value);
}

// Drops the fraction toward zero, so -2.9 gives -2. The limit lies a little below 2^63, because
// casting a double outside the range of int64_t is undefined.
std::optional<int64_t> integerOf(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return std::nullopt;
    return static_cast<int64_t>(value);
}

// Formats an argument under an integer conversion. The value is first narrowed as the length
// modifier asks and then always passed to snprintf as 64 bits with "ll", so the modifier itself
// never reaches snprintf.
std::string integerDirective(const FormatOptions& options,
                             const FormatArg& argument,
                             const Separators& separators) {
    const auto& value = argument.storage();
    if (std::holds_alternative<FormatArg::Null>(value) ||
        std::holds_alternative<std::string>(value)) {
        return textArgument(numberText(value, separators), options);
    }
    bool isSigned = options.conversion == 'd' || options.conversion == 'i';
    std::string text;
    if (auto* unsignedValue = std::get_if<uint64_t>(&value)) {
        // A value above INT64_MAX would turn negative under "%d", so it is printed as unsigned.
        if (isSigned && *unsignedValue > static_cast<uint64_t>(INT64_MAX)) {
            text = printfText(options, "ll", 'u', static_cast<unsigned long long>(*unsignedValue));
        } else if (isSigned) {
            text = printfText(options, "ll", options.conversion,
                              static_cast<long long>(narrowSigned(
                                  static_cast<int64_t>(*unsignedValue), options.length)));
        } else {
            uint64_t narrowed =
                narrowUnsigned(static_cast<int64_t>(*unsignedValue), options.length);
            // Without a modifier the full value is restored, because narrowUnsigned() sees a value
            // above INT64_MAX as negative and would cut it to 32 bits.
            if (options.length.empty())
                narrowed = *unsignedValue;
            text = printfText(options, "ll", options.conversion,
                              static_cast<unsigned long long>(narrowed));
        }
    } else {
        int64_t number = 0;
        if (auto* integer = std::get_if<int64_t>(&value)) {
            number = *integer;
        } else {
            auto converted = integerOf(std::get<double>(value));
            // A double too large for int64_t, an infinity or a NaN is printed as a floating-point
            // number without a fraction: 1e20 under "%d" gives a 1 and twenty zeros. The precision
            // is replaced by 0 so that no decimals appear.
            if (!converted) {
                FormatOptions whole = options;
                whole.precision = 0;
                std::string text = printfText(whole, "", 'f', std::get<double>(value));
                return options.group ? grouped(std::move(text), options, separators) : text;
            }
            number = *converted;
        }
        if (isSigned) {
            text = printfText(options, "ll", options.conversion,
                              static_cast<long long>(narrowSigned(number, options.length)));
        } else {
            text =
                printfText(options, "ll", options.conversion,
                           static_cast<unsigned long long>(narrowUnsigned(number, options.length)));
        }
    }
    // With the "'" flag the width is still to be applied, so grouped() has to run even when the
    // grouping separator is empty; it then only pads.
    if (!options.group)
        return text;
    return grouped(std::move(text), options, separators);
}

// Formats an argument under a floating-point conversion. Integers are converted to double, so
// those beyond 2^53 may be rounded. Null and text arguments are printed as text.
std::string floatingDirective(const FormatOptions& options,
                              const FormatArg& argument,
                              const Separators& separators) {
    const auto& value = argument.storage();
    double number = 0;
    if (auto* real = std::get_if<double>(&value)) {
        number = *real;
    } else if (auto* integer = std::get_if<int64_t>(&value)) {
        number = static_cast<double>(*integer);
    } else if (auto* unsignedValue = std::get_if<uint64_t>(&value)) {
        number = static_cast<double>(*unsignedValue);
    } else {
        return textArgument(numberText(value, separators), options);
    }
    // The point is localized before grouping, which may itself use ".".
    std::string text =
        localizedPoint(printfText(options, "", options.conversion, number), separators);
    if (!options.group)
        return text;
    // Hexadecimal output takes no grouping, but it still passes through grouped(), which applies
    // the width.
    Separators groupedSeparators = separators;
    if (options.conversion == 'a' || options.conversion == 'A')
        groupedSeparators.grouping.clear();
    return grouped(std::move(text), options, groupedSeparators);
}

std::string characterDirective(const FormatOptions& options,
                               const FormatArg& argument,
                               const Separators& separators) {
    const auto& value = argument.storage();
    int64_t code = 0;
    if (auto* integer = std::get_if<int64_t>(&value)) {
        code = *integer;
    } else if (auto* unsignedValue = std::get_if<uint64_t>(&value)) {
        // The limit keeps a huge value from turning negative in the cast. 0x110000 is one past the
        // last code point, so "%C" still shows it as U+FFFD.
        code = static_cast<int64_t>(std::min<uint64_t>(*unsignedValue, 0x110000));
    } else {
        return textArgument(numberText(value, separators), options);
    }
    // A plain "%c" keeps the low byte and takes it as a code point, so 0x141 prints "A" and 233
    // prints "é" as two bytes. "%C" and "%lc" use the whole value.
    if (options.length.empty() && options.conversion == 'c')
        code &= 0xFF;
    std::string text;
    // Code 0 gives an empty text, so no null byte enters the result; the width still pads it.
    if (code != 0) {
        // U8_APPEND_UNSAFE checks nothing, so surrogates and values outside Unicode must be
        // replaced with U+FFFD first. Four bytes are the longest UTF-8 sequence, which sets the
        // buffer size.
        UChar32 c = (code < 0 || code > 0x10FFFF || U_IS_SURROGATE(code))
                        ? 0xFFFD
                        : static_cast<UChar32>(code);
        char buffer[4];
        int32_t length = 0;
        U8_APPEND_UNSAFE(buffer, length, c);
        text.assign(buffer, static_cast<size_t>(length));
    }
    return padded(std::move(text), options);
}

std::string pointerDirective(const FormatOptions& options,
                             const FormatArg& argument,
                             const Separators& separators) {
    const auto& value = argument.storage();
    uint64_t address = 0;
    if (auto* integer = std::get_if<int64_t>(&value)) {
        address = static_cast<uint64_t>(*integer);
    } else if (auto* unsignedValue = std::get_if<uint64_t>(&value)) {
        address = *unsignedValue;
    } else {
        return textArgument(numberText(value, separators), options);
    }
    // "0x", sixteen hexadecimal digits and the null take 19 bytes at most. Precision and the "0"
    // flag are ignored.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(address));
    return padded(buffer, options);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a decimal number at `i`; absent when there is none.
std::optional<int> readNumber(std::string_view format, size_t& i) {
    if (i >= format.size() || !isDigit(format[i]))
        return std::nullopt;
    int64_t number = 0;
    while (i < format.size() && isDigit(format[i])) {
        // Stops growing at a billion, so a long run of digits can't overflow and the result fits
        // an int. The remaining digits are still consumed.
        number = std::min<int64_t>(number * 10 + (format[i] - '0'), 1'000'000'000);
        ++i;
    }
    return static_cast<int>(number);
}

// The state of one pass over a format: the next argument to take and the separators once fetched.
// next_ is never reset, so a Formatter serves a single run(), and it only views the arguments,
// which must outlive it.
class Formatter {
  public:
    Formatter(std::span<const FormatArg> arguments, std::function<Separators()> separators)
        : arguments_(arguments), separatorsSource_(std::move(separators)) {}

    std::string run(std::string_view format) {
        std::string out;
        out.reserve(format.size() + 16 * arguments_.size());
        size_t i = 0;
        while (i < format.size()) {
            size_t percent = format.find('%', i);
            if (percent == std::string_view::npos) {
                out.append(format.substr(i));
                break;
            }
            out.append(format.substr(i, percent - i));
            i = percent;
            // directive() moves i past the "%" at least, even when it fails, so the loop always
            // advances.
            out.append(directive(format, i));
        }
        return out;
    }

  private:
    // Asks for the separators on first use and keeps them, so a format whose directives convert
    // nothing never queries the locale.
    const Separators& separators() {
        if (!separators_)
            separators_ = separatorsSource_();
        return *separators_;
    }

    // Positions count from 1 and don't move next_, so "%2$@ %@" prints the second argument and
    // then the first. Returns null when there is no such argument.
    const FormatArg* argumentAt(std::optional<int> position) {
        size_t index = 0;
        if (position) {
            if (*position < 1)
                return nullptr;
            index = static_cast<size_t>(*position - 1);
        } else {
            index = next_++;
        }
        return index < arguments_.size() ? &arguments_[index] : nullptr;
    }

    // A "*" width or precision: an integer argument, or absent.
    std::optional<int64_t> starArgument(std::string_view format, size_t& i) {
        ++i;  // the '*'
        std::optional<int> position;
        // Digits after the "*" name a position only when a "$" follows; otherwise i goes back to
        // where they began.
        size_t save = i;
        if (auto number = readNumber(format, i); number && i < format.size() && format[i] == '$') {
            position = number;
            ++i;
        } else {
            i = save;
        }
        // The argument is used up even when it isn't an integer, so the arguments after it keep
        // their places.
        const FormatArg* argument = argumentAt(position);
        if (!argument)
            return std::nullopt;
        if (auto* integer = std::get_if<int64_t>(&argument->storage()))
            return *integer;
        if (auto* unsignedValue = std::get_if<uint64_t>(&argument->storage())) {
            return static_cast<int64_t>(std::min<uint64_t>(*unsignedValue, kMaximumWidth));
        }
        return std::nullopt;
    }

    // Formats the directive starting at format[i] == '%' and moves i past it.
    std::string directive(std::string_view format, size_t& i) {
        size_t start = i++;
        // The format text from the "%" up to i, returned when the directive can't be carried out.
        auto literal = [&] { return std::string(format.substr(start, i - start)); };
        if (i >= format.size())
            return literal();
        if (format[i] == '%') {
            ++i;
            return "%";
        }
        // Log annotations: "%{public}@", "%{private}ld".
        if (format[i] == '{') {
            // Without a closing brace only the "%" is returned, and run() copies the rest as
            // ordinary text. A complete annotation is skipped and doesn't change the output.
            size_t close = format.find('}', i);
            if (close == std::string_view::npos)
                return literal();
            i = close + 1;
        }
        FormatOptions options;
        std::optional<int> position;
        size_t afterAnnotation = i;
        // Digits are a position only when "$" follows. In "%08d" they are not, so i goes back and
        // the "0" is read as a flag and the 8 as the width.
        if (auto number = readNumber(format, i); number && i < format.size() && format[i] == '$') {
            position = number;
            ++i;
        } else {
            i = afterAnnotation;
        }
        for (; i < format.size(); ++i) {
            char c = format[i];
            // This flag stays out of options.flags, since grouping is done by grouped() and not by
            // snprintf.
            if (c == '\'') {
                options.group = true;
            } else if (c == '-' || c == '+' || c == ' ' || c == '#' || c == '0') {
                if (c == '-')
                    options.leftAlign = true;
                if (c == '0')
                    options.zeroPad = true;
                options.flags += c;
            } else {
                break;
            }
        }
        if (i < format.size() && format[i] == '*') {
            if (auto width = starArgument(format, i)) {
                // As in C, a negative "*" width means left alignment with the width's magnitude.
                if (*width < 0) {
                    options.leftAlign = true;
                    options.flags += '-';
                }
                // Negated as unsigned, because the lowest int64_t has no positive counterpart and
                // negating it would overflow.
                uint64_t magnitude =
                    *width < 0 ? 0 - static_cast<uint64_t>(*width) : static_cast<uint64_t>(*width);
                options.width = static_cast<int>(std::min<uint64_t>(magnitude, kMaximumWidth));
            }
        } else if (auto width = readNumber(format, i)) {
            options.width = std::min(*width, kMaximumWidth);
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (i < format.size() && format[i] == '*') {
                auto precision = starArgument(format, i);
                // A negative "*" precision counts as none given, as in C.
                if (precision && *precision >= 0) {
                    options.precision =
                        static_cast<int>(std::min<int64_t>(*precision, kMaximumWidth));
                }
            } else {
                // A "." without digits means precision 0, so "%.f" prints no decimals.
                options.precision = std::min(readNumber(format, i).value_or(0), kMaximumWidth);
            }
        }
        // The two-letter modifiers come first; otherwise "hh" would match as "h" and the second
        // "h" would be taken for the conversion.
        for (const char* modifier : {"hh", "ll", "h", "l", "q", "z", "t", "j", "L"}) {
            if (format.substr(i).starts_with(modifier)) {
                options.length = modifier;
                i += options.length.size();
                break;
            }
        }
        if (i >= format.size())
            return literal();
        options.conversion = format[i++];
        if (options.length == "q")
            options.length = "ll";
        // Has to follow the width, since a negative "*" width also sets leftAlign.
        if (options.leftAlign)
            options.zeroPad = false;

        // Checked before an argument is fetched, so an unknown letter doesn't use up the value
        // meant for the next directive. It also limits what can reach snprintf through the default
        // case below to the floating-point letters.
        constexpr std::string_view kConversions = "@sSdiuoxXDUOfFeEgGaAcCp";
        if (kConversions.find(options.conversion) == std::string_view::npos)
            return literal();
        const FormatArg* argument = argumentAt(position);
        // With too few arguments the directive stays visible: "%d %d" with only 5 gives "5 %d".
        if (!argument)
            return literal();

        switch (options.conversion) {
            case '@':
            case 's':
            case 'S':
                return textArgument(numberText(argument->storage(), separators()), options);
            case 'D':
            case 'U':
            case 'O':
                // "%D", "%U" and "%O" are the long forms of "%d", "%u" and "%o". The length "l"
                // replaces any modifier given, so a negative value keeps its 64 bits under "%U".
                options.conversion = static_cast<char>(options.conversion - 'A' + 'a');
                options.length = "l";
                return integerDirective(options, *argument, separators());
            case 'd':
            case 'i':
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                return integerDirective(options, *argument, separators());
            case 'c':
            case 'C':
                return characterDirective(options, *argument, separators());
            case 'p':
                return pointerDirective(options, *argument, separators());
            default:
                return floatingDirective(options, *argument, separators());
        }
    }

    std::span<const FormatArg> arguments_;
    std::function<Separators()> separatorsSource_;
    std::optional<Separators> separators_;
    size_t next_ = 0;
};

}  // namespace

// Uses "." and no grouping, so the "'" flag adds no separators here.
std::string formatArguments(std::string_view format, std::span<const FormatArg> arguments) {
    return Formatter(arguments, [] { return Separators{}; }).run(format);
}

std::string localizedFormatArguments(const Locale& locale,
                                     std::string_view format,
                                     std::span<const FormatArg> arguments) {
    // The lambda holds the locale by reference, which works because the Formatter is a temporary
    // that finishes within this statement. With "," as the decimal and "." as the grouping
    // separator, "%'.2f" turns 1234.5 into "1234.50", then "1234,50", then "1.234,50".
    return Formatter(arguments,
                     [&locale] {
                         return Separators{locale.decimalSeparator(), locale.groupingSeparator()};
                     })
        .run(format);
}

}  // namespace base
