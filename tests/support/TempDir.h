#pragma once
// A fresh temporary folder for one test, removed with everything in it after.

#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// The source tree, for fixtures (SUITE_SOURCE_DIR, set by CTest).
std::filesystem::path sourceDir();
// The build tree, for built tools the tests run (SUITE_BINARY_DIR).
std::filesystem::path binaryDir();

}  // namespace testing_support
