#pragma once
// Persistent key-value preferences. The app's own domain lives in its data
// directory, <applicationDataDirectory()>/Preferences/standard.defaults; a
// shared named domain (a suite) lives in one machine-wide folder,
// <sharedDefaultsDirectory()>/<suite>.defaults, that every process of the
// user reads and writes. Files hold one dictionary in the binary Value
// encoding (ValueCoding/BinaryValue.h), mode 0600.
//
// Writes go to disk at once and atomically (temporary file, fsync, rename),
// under an advisory lock on a hidden "<file>.lock" beside the file, after
// re-reading the file, so two processes changing different keys keep both
// changes. Changes another process made are read back when the file's
// identity, size or modification time changed: at once on synchronize(), and
// on access at most once a second of base::Clock uptime.
//
// A file that cannot be read or decoded is renamed aside to
// "<file>.corrupt-<UTC timestamp>" and the domain starts empty; when even the
// rename fails the domain stays read-only rather than overwrite it.
//
// Every change of a domain's contents, made here or found on disk, posts
// didChangeNotification on NotificationCenter::defaultCenter() once for each
// live instance of that domain (made with base::make), with that instance
// as the object, on the thread that made or found the change.
//
// Registered defaults are volatile: per process and per domain, shared by the
// instances of that domain, never written. Lookups read the persistent domain,
// then the registered defaults.
//
// Thread-safe. Not a database: the whole domain is rewritten on each change.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"

namespace base {

class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
  public:
    static constexpr const char* didChangeNotification = "UserDefaultsDidChangeNotification";

    // The app's own domain, one shared instance; a new one after the data
    // directory changed or resetStandardUserDefaults().
    static std::shared_ptr<UserDefaults> standardUserDefaults();
    static void resetStandardUserDefaults();

    // The app's own domain.
    UserDefaults();
    // A shared named domain. The name becomes a file name, so only letters,
    // digits, '.', '-' and '_' are allowed and it must not start with '.'
    // (anything else is a programming error; check with isValidSuiteName first).
    explicit UserDefaults(const std::string& suiteName);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    void didCreate();

    static bool isValidSuiteName(const std::string& name);

    // The shared domains' folder: the setter's path, else
    // $SUITE_SHARED_DEFAULTS_DIR, else $XDG_CONFIG_HOME/suite, else ~/.config/suite.
    // Instances made earlier keep the folder they started with.
    static std::filesystem::path sharedDefaultsDirectory();
    static void setSharedDefaultsDirectory(std::filesystem::path path);  // empty restores

    const std::optional<std::string>& suiteName() const { return suiteName_; }
    // The domain's file.
    const std::filesystem::path& filePath() const;

    void registerDefaults(const Value::Dictionary& defaults);

    std::optional<Value> objectForKey(const std::string& key);
    // Strings, and numbers as text.
    std::optional<std::string> stringForKey(const std::string& key);
    // Booleans; numbers other than 0; "yes", "true" or a non-zero number as text (any case).
    bool boolForKey(const std::string& key);
    // Numbers (reals truncated), booleans, and numbers as text; 0 otherwise.
    int64_t integerForKey(const std::string& key);
    double doubleForKey(const std::string& key);
    std::optional<Value::Data> dataForKey(const std::string& key);
    std::optional<Value::Array> arrayForKey(const std::string& key);
    std::optional<Value::Dictionary> dictionaryForKey(const std::string& key);
    // Registered defaults overlaid with the persistent domain.
    Value::Dictionary dictionaryRepresentation();

    // The value must be a property list (Value::isPropertyList) and the key
    // UTF-8; a null value removes the key.
    void setObject(const Value& value, const std::string& key);
    void setBool(bool value, const std::string& key) { setObject(Value(value), key); }
    void setInteger(int64_t value, const std::string& key) { setObject(Value(value), key); }
    void setDouble(double value, const std::string& key) { setObject(Value(value), key); }
    void removeObjectForKey(const std::string& key);

    // Writes what an earlier failure left unwritten and reads other processes'
    // changes now. False when the domain could not be written.
    bool synchronize();

    struct Domain;

  private:
    UserDefaults(std::optional<std::string> suiteName, std::filesystem::path file);
    void change(const std::string& key, std::optional<Value> value);
    std::optional<Value> lookup(const std::string& key);

    std::optional<std::string> suiteName_;
    std::shared_ptr<Domain> domain_;
};

}  // namespace base
