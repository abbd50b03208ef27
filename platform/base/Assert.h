#pragma once
// Programming errors: BASE_ASSERT(condition) throws AssertionFailure, which
// ends the process with its message when nothing catches it.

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

}  // namespace base

#define BASE_ASSERT(condition)                                       \
    do {                                                             \
        if (!(condition)) {                                          \
            ::base::assertionFailed(#condition, __FILE__, __LINE__); \
        }                                                            \
    } while (false)
