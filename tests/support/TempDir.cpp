/*
 * Creates a uniquely named folder on construction and deletes it on destruction; the two tree
 * lookups prefer an environment variable to a built-in default.
 */
#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in the string, so pattern then holds the real
    // path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path sourceDir() {
    const char* dir = std::getenv("SUITE_SOURCE_DIR");
    return dir ? dir : SUITE_SOURCE_DIR_DEFAULT;
}

std::filesystem::path binaryDir() {
    const char* dir = std::getenv("SUITE_BINARY_DIR");
    return dir ? dir : SUITE_BINARY_DIR_DEFAULT;
}

}  // namespace testing_support
