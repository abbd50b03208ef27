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
    if (!fileExists(directory_ / kFileName))
        return int64_t{0};
    FileLock lock(directory_ / kLockName);
    if (!lock.held())
        return posixError(lock.error(), "lock " + (directory_ / kLockName).string());
    auto counts = readCounts(directory_ / kFileName);
    if (!counts)
        return counts.error();
    auto found = counts->find(name);
    return found == counts->end() ? int64_t{0} : found->second.asInt64();
}

std::optional<Error> UsageCounters::change(const std::string& name, int64_t amount, bool replace) {
    if (auto error = createDirectories(directory_))
        return error;
    FileLock lock(directory_ / kLockName);
    if (!lock.held())
        return posixError(lock.error(), "lock " + (directory_ / kLockName).string());
    auto counts = readCounts(directory_ / kFileName);
    if (!counts)
        return counts.error();
    int64_t current = 0;
    if (auto found = counts->find(name); found != counts->end())
        current = found->second.asInt64();
    (*counts)[name] = Value(replace ? amount : current + amount);
    return writeFileAtomically(directory_ / kFileName, toJSON(Value(std::move(*counts)), true),
                               0600);
}

}  // namespace base
