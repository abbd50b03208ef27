#pragma once
// What Zurozi's benchmarks share: a private data folder for a run's
// preferences (no service address, so nothing leaves the process), removed
// at the end, and the median of a run's frame times.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/UserDefaults.h"
#include "stocks/NetPreferences.h"
#include "stocks/StocksPreferences.h"

namespace zurozi_bench {

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

struct Folder {
    explicit Folder(const std::string& name) {
        path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "shared");
        std::filesystem::create_directories(path / "data");
        base::UserDefaults::setSharedDefaultsDirectory(path / "shared");
        base::setApplicationDataDirectory(path / "data");
        base::UserDefaults::resetStandardUserDefaults();
        StocksPreferences::resetSharedPreferences();
        NetPreferences::sharedPreferences().setServiceBaseURL(std::nullopt);
    }
    ~Folder() {
        base::UserDefaults::setSharedDefaultsDirectory({});
        base::setApplicationDataDirectory({});
        std::filesystem::remove_all(path);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::filesystem::path path;
};

}  // namespace zurozi_bench
