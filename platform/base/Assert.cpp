/*
 * Turns a failed check into a thrown AssertionFailure whose text ends with its origin, as in "Bad
 * index (a.cpp:12)"; the two overloads differ only in where the message comes from.
 */
#include "base/Assert.h"

namespace base {

AssertionFailure::AssertionFailure(const std::string& message, const char* file, int line)
    : std::logic_error(message + " (" + file + ":" + std::to_string(line) + ")"),
      file_(file),
      line_(line) {}

void assertionFailed(const char* condition, const char* file, int line) {
    throw AssertionFailure(std::string("Invalid parameter not satisfying: ") + condition, file,
                           line);
}

void assertionFailed(const char* file, int line, const std::string& message) {
    throw AssertionFailure(message, file, line);
}

}  // namespace base
