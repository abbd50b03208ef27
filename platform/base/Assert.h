#pragma once
// Programming errors. BASE_ASSERT(condition) stops with "Invalid parameter not
// satisfying: <condition>"; BASE_ASSERT(condition, format, args…) stops with the
// formatted message instead; BASE_FAIL(format, args…) stops unconditionally,
// for a branch that must not be reached. Each throws AssertionFailure with the
// caller's file and line, which ends the process with its message when nothing
// catches it. The message is only formatted when the assertion fails.

#include <fmt/core.h>

#include <stdexcept>
#include <string>

namespace base {

class AssertionFailure : public std::logic_error {
  public:
    AssertionFailure(const std::string& message, const char* file, int line);
    const std::string& file() const { return file_; }
    int line() const { return line_; }

  private:
    std::string file_;
    int line_;
};

[[noreturn]] void assertionFailed(const char* condition, const char* file, int line);
[[noreturn]] void assertionFailed(const char* file, int line, const std::string& message);

namespace detail {

// What the macros call: without a message, with a ready one, or with a format
// string and its arguments (checked when compiled).
[[noreturn]] inline void failed(const char* condition, const char* file, int line) {
    assertionFailed(condition, file, line);
}
[[noreturn]] inline void failed(const char*,
                                const char* file,
                                int line,
                                const std::string& message) {
    assertionFailed(file, line, message);
}
[[noreturn]] inline void failed(const char*, const char* file, int line, const char* message) {
    assertionFailed(file, line, message);
}
template <class... Args>
requires(sizeof...(Args) > 0) [[noreturn]] void failed(const char*,
                                                       const char* file,
                                                       int line,
                                                       fmt::format_string<Args...> format,
                                                       Args&&... args) {
    assertionFailed(file, line, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace detail

}  // namespace base

#define BASE_ASSERT(condition, ...)                                                            \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            ::base::detail::failed(#condition, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__); \
        }                                                                                      \
    } while (false)

#define BASE_FAIL(...) ::base::detail::failed(nullptr, __FILE__, __LINE__, __VA_ARGS__)
