#pragma once
// Named counts of how often something was used, kept per app in its data
// directory ("UsageCounters.json" beside the lock file
// "UsageCounters.lock"). Every change reads, changes and atomically rewrites
// the file under the lock, so processes counting at once lose nothing.
// Not a metrics uploader: the counts stay on the machine.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/Error.h"
#include "base/Value.h"

namespace base {

class UsageCounters {
  public:
    // The counters of the app: applicationDataDirectory() as it is when asked.
    static UsageCounters standard();
    explicit UsageCounters(std::filesystem::path directory);

    // Adds n (which may be negative) to the count; a new name starts at 0.
    [[nodiscard]] std::optional<Error> add(const std::string& name, int64_t n = 1);
    [[nodiscard]] std::optional<Error> set(const std::string& name, int64_t value);
    // 0 for a name never counted; an unreadable file is an error.
    Result<int64_t> value(const std::string& name) const;

    const std::filesystem::path& directory() const { return directory_; }

  private:
    std::optional<Error> change(const std::string& name, int64_t amount, bool replace);
    // Runs body on the counts under the lock; its true writes them back.
    std::optional<Error> withLockedCounts(
        const std::function<bool(Value::Dictionary&)>& body) const;

    std::filesystem::path directory_;
};

}  // namespace base
