#pragma once
// Formatting with the platform's printf-style placeholders:
//   base::format("%@ has %ld items (%.1f%%)", name, count, share)
// Placeholders: %@ (any argument as text), %d %i %u %o %x %X %c %s, with the
// length modifiers hh h l ll q z t j; %f %F %e %E %g %G %a %A; %%; flags
// "-+ #0'", width and precision (also "*"); positional forms "%2$@"; and the
// log annotations "%{public}@" and "%{private}@", which format as "%@".
//
// Arguments are texts (std::string, const char*, string_view), integers,
// doubles, nullptr or an absent std::optional (both "(null)"), objects with a
// description() method and shared pointers to them. A malformed format never
// fails: a dangling "%" or an unknown directive stays as written, and a
// placeholder without an argument stays as written too. A number given to
// %@ is written as a number; a text given to a numeric placeholder is
// written as the text.
//
// Not a template engine and not a text catalogue: see StringTable for those.

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace base {

class Locale;

template <class T>
concept Describable = requires(const T& value) {
    { value.description() } -> std::convertible_to<std::string>;
};

// One argument of a format; the variant keeps its natural kind.
class FormatArg {
  public:
    struct Null {};
    using Storage = std::variant<Null, std::string, int64_t, uint64_t, double>;

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(const char* text) {
        if (text)
            storage_ = std::string(text);
    }
    FormatArg(std::string text) : storage_(std::move(text)) {}
    FormatArg(std::string_view text) : storage_(std::string(text)) {}
    FormatArg(bool value) : storage_(int64_t{value}) {}
    FormatArg(char value) : storage_(int64_t{value}) {}
    template <std::signed_integral T>
    FormatArg(T value) : storage_(static_cast<int64_t>(value)) {}
    template <std::unsigned_integral T>
    FormatArg(T value) : storage_(static_cast<uint64_t>(value)) {}
    template <std::floating_point T>
    FormatArg(T value) : storage_(static_cast<double>(value)) {}
    template <Describable T>
    FormatArg(const T& value) : storage_(std::string(value.description())) {}
    template <Describable T>
    FormatArg(const std::shared_ptr<T>& value) {
        if (value)
            storage_ = std::string(value->description());
    }
    template <class T>
    FormatArg(const std::optional<T>& value) {
        if (value)
            *this = FormatArg(*value);
    }

    const Storage& storage() const { return storage_; }
    bool isNull() const { return std::holds_alternative<Null>(storage_); }

  private:
    Storage storage_;
};

// Formats with '.' as the decimal point, the C library's way.
std::string formatArguments(std::string_view format, std::span<const FormatArg> arguments);

// As the platform's localized formatting does: %f %e %g %a (and numbers given
// to %@) use the locale's decimal separator, and the "'" flag groups integer
// digits with the locale's grouping separator. Digits stay ASCII and %d without
// "'" stays plain.
std::string localizedFormatArguments(const Locale& locale,
                                     std::string_view format,
                                     std::span<const FormatArg> arguments);

template <class... Args>
std::string format(std::string_view format, const Args&... arguments) {
    const FormatArg packed[sizeof...(Args) + 1] = {FormatArg(arguments)...};
    return formatArguments(format, std::span<const FormatArg>(packed, sizeof...(Args)));
}

template <class... Args>
std::string localizedFormat(const Locale& locale,
                            std::string_view format,
                            const Args&... arguments) {
    const FormatArg packed[sizeof...(Args) + 1] = {FormatArg(arguments)...};
    return localizedFormatArguments(locale, format,
                                    std::span<const FormatArg>(packed, sizeof...(Args)));
}

}  // namespace base
