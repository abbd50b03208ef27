/*
 * Keeps one dictionary per defaults file in memory and in step with the disk. Instances are thin
 * handles: domainFor gives those with the same normalized path one shared Domain, which holds the
 * values, the registered fallbacks, the unwritten changes and the stamp of the file last seen.
 * Reads go through lookup, which checks the file when a check is due; writes go through change,
 * which refreshes, records a pending change and flushes it. The file lock is taken while the
 * domain's mutex is held, and notifications are posted after that mutex is released.
 */
#include "base/UserDefaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/FileLock.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/ValueCoding/BinaryValue.h"

namespace base {

namespace fs = std::filesystem;

namespace {

constexpr double kRecheckInterval = 1.0;           // seconds of Clock uptime between file checks
constexpr size_t kMaxFileSize = 64 * 1024 * 1024;  // past this a file is not a defaults file
constexpr const char* kFileExtension = ".defaults";

const Logger& logger() {
    static const Logger log("base", "UserDefaults");
    return log;
}

// What identifies one version of the file: atomic replacement always makes a
// new inode, so this changes even within one mtime tick.
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const fs::path& path) {
    struct stat info {};
    // Any failure of stat, not just a missing file, gives the default Stamp with exists false.
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino, info.st_size,
            int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
}

std::mutex& sharedDirectoryMutex() {
    static std::mutex mutex;
    return mutex;
}

fs::path& sharedDirectoryOverride() {
    static fs::path path;
    return path;
}

// Makes a time that suits a file name: the text in the example below becomes 20240331T120000Z,
// without separators or fraction.
std::string timestampForFileName() {
    std::string iso = Date::now().iso8601();  // 2024-03-31T12:00:00.250Z
    std::string out;
    for (char c : iso) {
        if (c == '.')
            break;
        if (c != '-' && c != ':')
            out += c;
    }
    // Stopping at the '.' also loses the Z after the fraction, so it is put back; text without a
    // fraction still has its own.
    if (out.empty() || out.back() != 'Z')
        out += 'Z';
    return out;
}

// The whole text must be the number. For "12px" from_chars stops at the 'p', short of the end, so
// the answer is nullopt; so it is for "", " 12", "+12" and numbers outside int64_t.
std::optional<int64_t> parseInteger(const std::string& text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Follows the same whole-text rule as parseInteger, in the general format of from_chars: "1e3" is
// 1000, "1.5x" is nullopt. The locale plays no part, so the decimal point is always '.'.
std::optional<double> parseDouble(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Changes ASCII letters alone, whatever the locale, which is enough for the words boolForKey
// compares with.
std::string lowercased(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

// One domain's state, shared by every instance of that domain in the process.
struct UserDefaults::Domain {
    explicit Domain(fs::path file) : path(std::move(file)) {
        // For standard.defaults this is ".standard.defaults.lock" in the same folder. The lock
        // needs a file of its own because each write replaces the data file with a new inode, and
        // a lock on the old inode would not keep out a process opening the new one.
        lockPath = path.parent_path() / ("." + path.filename().string() + ".lock");
    }

    fs::path path;
    fs::path lockPath;

    // Guards the members below. It is not recursive, and the methods of this struct expect the
    // caller to hold it. The two paths above are set once in the constructor and can be read
    // without it.
    std::mutex mutex;
    Value::Dictionary values;  // the file's contents with pending changes applied
    // Kept apart from values so that flushLocked, which encodes values, does not write them to the
    // file.
    Value::Dictionary registered;
    std::map<std::string, std::optional<Value>> pending;  // not yet written (nullopt: removal)
    Stamp stamp;                                          // of the file last read or written
    bool loaded = false;
    bool readOnly = false;  // an unreadable file could not be moved aside
    double lastCheck = 0;
    // Weak, because each instance owns its Domain through a shared_ptr and strong pointers back
    // would keep both alive for good.
    std::vector<std::weak_ptr<UserDefaults>> instances;

    // Reads the file when it changed since last seen. With the lock held (or
    // when the caller takes it here) a bad file can safely be moved aside.
    // Answers whether the contents changed. mutex held.
    bool refreshLocked(bool haveFileLock) {
        // Set even when nothing is read, since the interval in lookup runs from the last check and
        // not from the last change.
        lastCheck = Clock::current().uptime();
        Stamp now = stampOf(path);
        // The stamp of a missing file equals the initial one, so without the test of loaded the
        // first refresh of an absent file would stop here and the domain would never count as
        // loaded.
        if (loaded && now == stamp)
            return false;
        readOnly = false;
        // A missing file counts as an empty one: values shrink to what is still pending.
        if (!now.exists)
            return replaceLocked({}, now);

        std::optional<FileLock> lock;
        // flushLocked already holds this lock and passes true, so it is not requested a second
        // time. The optional keeps a lock taken here until the method returns, past the move
        // aside.
        if (!haveFileLock) {
            lock.emplace(lockPath);
            now = stampOf(path);  // may have changed while we waited
            if (!now.exists)
                return replaceLocked({}, now);
        }
        // The read goes ahead even if the lock could not be had. Writers replace the file whole,
        // so a reader gets either the old or the new contents; the lock matters for the rename
        // further down.
        auto contents = readFile(path, kMaxFileSize);
        std::optional<std::string> problem;
        Value::Dictionary read;
        if (!contents.ok()) {
            // The file can vanish between the stat and the read. That means no file, not a damaged
            // one, so nothing is moved aside.
            if (contents.error().code() == ENOENT)
                return replaceLocked({}, stampOf(path));
            problem = contents.error().localizedDescription();
        } else {
            auto decoded = decodeBinaryValue(std::string_view(*contents));
            if (!decoded.ok()) {
                problem =
                    decoded.error().userInfoValue(Error::kFailureReasonKey).value_or("corrupt");
            } else if (!decoded->isDictionary()) {
                problem = "the file does not hold a dictionary";
            } else {
                read = decoded->asDictionary();
            }
        }
        if (problem) {
            // Without the lock another process could have put a good file at this path since the
            // read, and the rename would take that one away.
            bool lockHeld = haveFileLock || (lock && lock->held());
            keepAsideLocked(*problem, lockHeld);
            // After a successful rename the new stamp says there is no file. After a failed one it
            // is the bad file's own stamp, so that file is not read again, and readOnly stands,
            // until the stamp changes.
            return replaceLocked({}, stampOf(path));
        }
        // now was taken before the read. If the file was replaced in between, the stamp is too old
        // and the next check reads again; a stamp taken after the read could hide that newer
        // version.
        return replaceLocked(std::move(read), now);
    }

    // Lays the pending changes over what the file held and makes the result the current values.
    // With {a: 1, b: 2} in the file and a set to 5 and b removed in pending, values become {a: 5}.
    // A change whose write failed thus survives a newer file from another process.
    bool replaceLocked(Value::Dictionary fileContents, Stamp now) {
        for (const auto& [key, value] : pending) {
            if (value) {
                fileContents[key] = *value;
            } else {
                fileContents.erase(key);
            }
        }
        stamp = now;
        // The first load fills an empty cache, which is no change to an observer, so it is not
        // reported as one.
        bool firstLoad = !loaded;
        loaded = true;
        bool changed = fileContents != values;
        values = std::move(fileContents);
        return changed && !firstLoad;
    }

    void keepAsideLocked(const std::string& problem, bool lockHeld) {
        std::string base = path.string() + ".corrupt-" + timestampForFileName();
        std::string aside = base;
        // Two bad files within one second get the same timestamp. The second then ends in "-2",
        // because rename would silently replace the first.
        for (int n = 2; fileExists(aside); ++n)
            aside = base + "-" + std::to_string(n);
        if (lockHeld && ::rename(path.c_str(), aside.c_str()) == 0) {
            logger().error("Unreadable defaults file " + path.string() + " (" + problem +
                           ") moved to " + aside);
            readOnly = false;
            return;
        }
        logger().error("Unreadable defaults file " + path.string() + " (" + problem +
                       ") could not be moved aside; not writing this domain");
        // Makes flushLocked stop before it writes. Changes made meanwhile stay in pending and in
        // values, so lookups in this process still see them.
        readOnly = true;
    }

    // Writes the pending changes over the file's current contents. Answers
    // whether the contents changed (through the write or a newer file). mutex held.
    bool flushLocked(bool& ok) {
        ok = true;
        if (pending.empty())
            return false;
        // The lock file lies in this folder, so the folder has to exist before the lock is taken.
        if (auto error = createDirectories(path.parent_path())) {
            logger().error(error->localizedDescription());
            ok = false;
            return false;
        }
        FileLock lock(lockPath);
        if (!lock.held()) {
            logger().error("Could not lock " + lockPath.string());
            ok = false;
            return false;
        }
        // change has already put its new value into values, so a difference from this copy comes
        // from what the refresh read. change compares with a copy of its own to catch both.
        Value::Dictionary before = values;
        refreshLocked(true);  // someone else may have written since we last looked
        // This exit and the other failures leave pending as it is, so the next change or
        // synchronize tries the write again.
        if (readOnly) {
            ok = false;
            return values != before;
        }
        auto encoded = encodeBinaryValue(Value(values));
        if (!encoded.ok()) {  // setObject checks values, so this is not expected
            logger().error(encoded.error().localizedDescription());
            ok = false;
            return values != before;
        }
        std::string_view bytes(reinterpret_cast<const char*>(encoded->data()), encoded->size());
        if (auto error = writeFileAtomically(path, bytes, 0600)) {
            logger().error(error->localizedDescription());
            ok = false;
            return values != before;
        }
        // Taken while the lock is still held, so that the next check does not mistake this write
        // for another process's and read the file back.
        stamp = stampOf(path);
        pending.clear();
        return values != before;
    }

    // Drops expired entries while it gathers the others. The strong pointers it returns keep the
    // instances alive until postChange is done with them, after the mutex has been released.
    std::vector<std::shared_ptr<UserDefaults>> liveInstancesLocked() {
        std::vector<std::shared_ptr<UserDefaults>> live;
        std::erase_if(instances, [&](const std::weak_ptr<UserDefaults>& weak) {
            auto strong = weak.lock();
            if (!strong)
                return true;
            live.push_back(std::move(strong));
            return false;
        });
        return live;
    }
};

namespace {

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::weak_ptr<UserDefaults::Domain>>& registry() {
    static std::map<std::string, std::weak_ptr<UserDefaults::Domain>> domains;
    return domains;
}

// Finds or makes the one Domain for a file, both under the registry mutex so that two threads
// cannot make two. The map holds weak pointers: when the last owner goes, the registered defaults
// and any unwritten changes go too, and the next call starts from the file. Normalizing is
// textual, so "a/./b" and "a/b" share a Domain, but two paths joined by a symbolic link do not.
std::shared_ptr<UserDefaults::Domain> domainFor(const fs::path& file) {
    std::string key = file.lexically_normal().string();
    std::lock_guard lock(registryMutex());
    auto& slot = registry()[key];
    if (auto existing = slot.lock())
        return existing;
    auto domain = std::make_shared<UserDefaults::Domain>(file.lexically_normal());
    slot = domain;
    return domain;
}

fs::path standardFile() {
    return applicationDataDirectory() / "Preferences" / (std::string("standard") + kFileExtension);
}

std::mutex& standardMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<UserDefaults>& standardInstance() {
    static std::shared_ptr<UserDefaults> instance;
    return instance;
}

// Call this without a domain's mutex. An observer may well read or set a default in reply, which
// would lock the same mutex again on the same thread.
void postChange(const std::vector<std::shared_ptr<UserDefaults>>& instances) {
    for (const auto& instance : instances) {
        NotificationCenter::defaultCenter().post(UserDefaults::didChangeNotification, instance);
    }
}

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::standardUserDefaults() {
    std::lock_guard lock(standardMutex());
    auto& instance = standardInstance();
    // The path is worked out anew on each call, so a changed data directory leads to a new
    // instance; holders of the old one keep its file. Both sides are normalized because Domain
    // stores its path that way.
    if (!instance || instance->filePath() != standardFile().lexically_normal()) {
        instance = make<UserDefaults>();
    }
    return instance;
}

void UserDefaults::resetStandardUserDefaults() {
    std::lock_guard lock(standardMutex());
    // Lets go of this reference alone. While someone else holds the old instance, the next one for
    // the same file shares its Domain and so its registered defaults.
    standardInstance().reset();
}

UserDefaults::UserDefaults() : UserDefaults(std::nullopt, standardFile()) {}

UserDefaults::UserDefaults(const std::string& suiteName)
    : UserDefaults(suiteName, [&] {
          // Checked before the name becomes part of a path.
          BASE_ASSERT(isValidSuiteName(suiteName));
          return sharedDefaultsDirectory() / (suiteName + kFileExtension);
      }()) {}

UserDefaults::UserDefaults(std::optional<std::string> suiteName, fs::path file)
    : suiteName_(std::move(suiteName)), domain_(domainFor(file)) {}

UserDefaults::~UserDefaults() = default;

// Not part of the constructor, because weak_from_this gives an empty pointer until a shared_ptr
// owns the object. An instance for which this has not run gets no notifications.
void UserDefaults::didCreate() {
    std::lock_guard lock(domain_->mutex);
    domain_->instances.push_back(weak_from_this());
}

bool UserDefaults::isValidSuiteName(const std::string& name) {
    // At 200 bytes the lock file's name is 215 long (1 + 200 + 9 + 5), within the 255 that common
    // Linux file systems allow. As '/' is refused below, the name cannot lead out of the folder.
    if (name.empty() || name.size() > 200 || name[0] == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_';
    });
}

fs::path UserDefaults::sharedDefaultsDirectory() {
    {
        std::lock_guard lock(sharedDirectoryMutex());
        if (!sharedDirectoryOverride().empty())
            return sharedDirectoryOverride();
    }
    if (const char* dir = std::getenv("SUITE_SHARED_DEFAULTS_DIR"); dir && *dir)
        return dir;
    // A relative path is passed over, since it would mean a different folder for each working
    // directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        return fs::path(xdg) / "suite";
    }
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".config" / "suite";
}

void UserDefaults::setSharedDefaultsDirectory(fs::path path) {
    std::lock_guard lock(sharedDirectoryMutex());
    sharedDirectoryOverride() = std::move(path);
}

const fs::path& UserDefaults::filePath() const {
    return domain_->path;
}

void UserDefaults::registerDefaults(const Value::Dictionary& defaults) {
    // All values are checked before the first is stored. A later call replaces the keys it names
    // and keeps the others, and no notification is posted.
    for (const auto& [key, value] : defaults) {
        BASE_ASSERT(value.isPropertyList());
    }
    std::lock_guard lock(domain_->mutex);
    for (const auto& [key, value] : defaults)
        domain_->registered[key] = value;
}

std::optional<Value> UserDefaults::lookup(const std::string& key) {
    bool changed = false;
    std::optional<Value> found;
    std::vector<std::shared_ptr<UserDefaults>> notify;
    {
        std::lock_guard lock(domain_->mutex);
        // After a check at uptime 10.0, a lookup at 10.5 answers from memory and one at 11.0 looks
        // at the file. The last test covers a clock that went back, for instance because
        // Clock::current() was exchanged; otherwise no check would come until it caught up.
        if (!domain_->loaded ||
            Clock::current().uptime() - domain_->lastCheck >= kRecheckInterval ||
            Clock::current().uptime() < domain_->lastCheck) {
            changed = domain_->refreshLocked(false);
        }
        if (auto it = domain_->values.find(key); it != domain_->values.end()) {
            found = it->second;
        } else if (auto reg = domain_->registered.find(key); reg != domain_->registered.end()) {
            found = reg->second;
        }
        if (changed)
            notify = domain_->liveInstancesLocked();
    }
    postChange(notify);
    return found;
}

std::optional<Value> UserDefaults::objectForKey(const std::string& key) {
    return lookup(key);
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) {
    auto value = lookup(key);
    if (!value)
        return std::nullopt;
    if (auto* s = value->getString())
        return *s;
    if (auto i = value->getInt64())
        return std::to_string(*i);
    if (auto d = value->getDouble()) {
        char buffer[64];
        // Without a precision to_chars writes the shortest text that reads back as the same
        // double, so 0.1 gives "0.1".
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *d);
        if (error == std::errc())
            return std::string(buffer, end);
    }
    return std::nullopt;
}

bool UserDefaults::boolForKey(const std::string& key) {
    auto value = lookup(key);
    if (!value)
        return false;
    if (auto b = value->getBool())
        return *b;
    if (value->isNumber())
        return value->asDouble() != 0;
    if (auto* s = value->getString()) {
        std::string text = lowercased(*s);
        if (text == "yes" || text == "true")
            return true;
        // "1" and "0.5" are true and "0.0" is false. "no", "false" and other words do not parse
        // and fall through to false.
        if (auto d = parseDouble(text))
            return *d != 0;
    }
    return false;
}

int64_t UserDefaults::integerForKey(const std::string& key) {
    auto value = lookup(key);
    if (!value)
        return 0;
    if (value->isNumber())
        return value->asInt64();
    if (auto b = value->getBool())
        return *b ? 1 : 0;
    if (auto* s = value->getString()) {
        // Tried before the double so that large integers keep every digit: "9007199254740993"
        // would become 9007199254740992 as a double. "12.7" fails here and gives 12 through the
        // double.
        if (auto i = parseInteger(*s))
            return *i;
        if (auto d = parseDouble(*s))
            return Value(*d).asInt64();
    }
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) {
    auto value = lookup(key);
    if (!value)
        return 0;
    if (value->isNumber())
        return value->asDouble();
    if (auto b = value->getBool())
        return *b ? 1 : 0;
    if (auto* s = value->getString())
        return parseDouble(*s).value_or(0);
    return 0;
}

std::optional<Value::Data> UserDefaults::dataForKey(const std::string& key) {
    // A value of another type counts as absent; unlike the string and number getters, this one and
    // the two after it convert nothing.
    auto value = lookup(key);
    if (value && value->isData())
        return value->asData();
    return std::nullopt;
}

std::optional<Value::Array> UserDefaults::arrayForKey(const std::string& key) {
    auto value = lookup(key);
    if (value && value->isArray())
        return value->asArray();
    return std::nullopt;
}

std::optional<Value::Dictionary> UserDefaults::dictionaryForKey(const std::string& key) {
    auto value = lookup(key);
    if (value && value->isDictionary())
        return value->asDictionary();
    return std::nullopt;
}

Value::Dictionary UserDefaults::dictionaryRepresentation() {
    // lookup locks the same mutex, so it has to return before the guard below is made. Its answer
    // is not needed.
    lookup("");  // refreshes when due
    std::lock_guard lock(domain_->mutex);
    Value::Dictionary all = domain_->registered;
    for (const auto& [key, value] : domain_->values)
        all[key] = value;
    return all;
}

void UserDefaults::setObject(const Value& value, const std::string& key) {
    if (value.isNull()) {
        change(key, std::nullopt);
        return;
    }
    // Both are checked before anything is stored, because a value that cannot be encoded would
    // stay in pending and make each later flush of the domain fail.
    BASE_ASSERT(Value::isValidUTF8(key));
    BASE_ASSERT(value.isPropertyList());
    change(key, value);
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    change(key, std::nullopt);
}

void UserDefaults::change(const std::string& key, std::optional<Value> value) {
    std::vector<std::shared_ptr<UserDefaults>> notify;
    {
        std::lock_guard lock(domain_->mutex);
        // Compare with the file as it is now, not as last seen, before deciding
        // that there is nothing to write.
        bool changed = domain_->refreshLocked(false);
        auto it = domain_->values.find(key);
        bool same = value ? (it != domain_->values.end() && it->second == *value)
                          : it == domain_->values.end();
        // Setting a key to the value it has writes nothing, unless an earlier write failed: then
        // this call is also the retry for what is pending.
        if (!same || !domain_->pending.empty()) {
            Value::Dictionary before = domain_->values;
            domain_->pending[key] = value;
            if (value) {
                domain_->values[key] = *value;
            } else {
                domain_->values.erase(key);
            }
            bool ok;
            // A failure is logged, not returned: the new value stays visible to lookups here, and
            // synchronize is the call that reports it.
            domain_->flushLocked(ok);
            // before lacks the new value, so this sees both the change made here and whatever the
            // flush read from the file.
            changed = changed || domain_->values != before;
        }
        if (changed)
            notify = domain_->liveInstancesLocked();
    }
    postChange(notify);
}

bool UserDefaults::synchronize() {
    bool ok = true;
    std::vector<std::shared_ptr<UserDefaults>> notify;
    {
        std::lock_guard lock(domain_->mutex);
        bool changed = domain_->flushLocked(ok);
        // With nothing pending flushLocked returns without looking at the file, so the refresh is
        // what finds other processes' changes. After a failed flush it is skipped.
        if (ok)
            changed = domain_->refreshLocked(false) || changed;
        if (changed)
            notify = domain_->liveInstancesLocked();
        // The flush succeeds trivially when nothing is pending, and the refresh may have just met
        // a bad file, so the flag is tested as well.
        ok = ok && !domain_->readOnly;
    }
    postChange(notify);
    return ok;
}

}  // namespace base
