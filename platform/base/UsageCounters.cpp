/*
 * Keeps named integer counts in one JSON object on disk and holds none of them in memory. add and
 * set go through change; change and value both hand a callback to withLockedCounts, which locks,
 * parses the whole file, runs the callback on the dictionary and writes the result back when asked
 * to. The directory must exist before a lock file can be opened in it, so change creates it first.
 */
#include "base/UsageCounters.h"

#include <cerrno>

#include "base/FileLock.h"
#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/Value.h"

namespace base {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "UsageCounters.json";
constexpr const char* kLockName = "UsageCounters.lock";

// The counts on disk; a missing file is no counts yet.
Result<Value::Dictionary> readCounts(const fs::path& file) {
    if (!fileExists(file))
        return Value::Dictionary{};
    auto text = readFile(file);
    if (!text)
        return text.error();
    auto parsed = parseJSON(*text);
    if (!parsed)
        return parsed.error();
    const auto* counts = parsed->getDictionary();
    if (!counts)
        return Error::withDescription(kBaseErrorDomain, kBaseErrorCorruptData,
                                      "the usage counters are not an object: " + file.string());
    return *counts;
}

}  // namespace

UsageCounters UsageCounters::standard() {
    return UsageCounters(applicationDataDirectory());
}

UsageCounters::UsageCounters(fs::path directory) : directory_(std::move(directory)) {}

std::optional<Error> UsageCounters::add(const std::string& name, int64_t n) {
    return change(name, n, false);
}

std::optional<Error> UsageCounters::set(const std::string& name, int64_t value) {
    return change(name, value, true);
}

Result<int64_t> UsageCounters::value(const std::string& name) const {
    // With no counts file the answer is 0 without locking, so a mere question does not need the
    // directory to exist.
    if (!fileExists(directory_ / kFileName))
        return int64_t{0};
    int64_t found = 0;
    if (auto error = withLockedCounts([&](Value::Dictionary& counts) {
            if (auto it = counts.find(name); it != counts.end())
                found = it->second.asInt64();
            return false;
        }))
        return *error;
    return found;
}

std::optional<Error> UsageCounters::change(const std::string& name, int64_t amount, bool replace) {
    if (auto error = createDirectories(directory_))
        return error;
    return withLockedCounts([&](Value::Dictionary& counts) {
        int64_t current = 0;
        if (auto it = counts.find(name); it != counts.end())
            current = it->second.asInt64();
        // With 5 stored and an amount of -2, adding gives 3 and replacing gives -2.
        counts[name] = Value(replace ? amount : current + amount);
        return true;
    });
}

std::optional<Error> UsageCounters::withLockedCounts(
    const std::function<bool(Value::Dictionary&)>& body) const {
    // Held until return, so reading, body and writing are one step: two processes adding 1 to 5 at
    // once reach 7, not 6.
    FileLock lock(directory_ / kLockName);
    if (!lock.held())
        return posixError(lock.error(), "lock " + (directory_ / kLockName).string());
    // A file that cannot be read or parsed ends the call here, before body runs, and is left as it
    // is.
    auto counts = readCounts(directory_ / kFileName);
    if (!counts)
        return counts.error();
    if (!body(*counts))
        return std::nullopt;
    return writeFileAtomically(directory_ / kFileName, toJSON(Value(std::move(*counts)), true),
                               0600);
}

}  // namespace base
