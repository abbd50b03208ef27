/*
 * Finds files and translated strings below a resource folder. localization() picks a language
 * folder from the user's preferences; pathForResource() searches the folders in order, and
 * localizedString() looks a key up in JSON tables read by loadTable(). Tables and chosen folders
 * are remembered in one process-wide Caches object, whose mutex guards the maps but is not held
 * while the disk is read. What was remembered stays in use, even if the files change, until
 * clearStringTableCache() is called.
 */
#include "base/Bundle.h"

#include <map>
#include <memory>
#include <mutex>

#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/Locale.h"
#include "base/Logger.h"

namespace base {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDevelopmentLanguage = "en";
constexpr size_t kMaxTableSize = 16 * 1024 * 1024;

using Table = std::map<std::string, std::string, std::less<>>;

struct Caches {
    std::mutex mutex;
    fs::path mainPath;
    std::map<std::string, std::shared_ptr<const Table>> tables;  // by file path
    std::map<std::string, std::string> localizations;            // by bundle + preferences
};

Caches& caches() {
    static auto* instance = new Caches;  // never destroyed: lookups may run during exit
    return *instance;
}

const Logger& logger() {
    static const Logger log("base", "Bundle");
    return log;
}

// A relative path that stays inside the folder it is joined to.
bool staysInside(std::string_view part) {
    if (part.empty())
        return true;
    fs::path path(part);
    if (path.is_absolute())
        return false;
    // Components are compared whole, so "a..b" passes, while "x/../y" is refused although it would
    // end inside the folder.
    for (const auto& component : path) {
        if (component == "..")
            return false;
    }
    return true;
}

bool isLanguageFolderName(const std::string& name) {
    if (name.empty())
        return false;
    // Only ASCII letters, digits, hyphens and underscores pass, so a language tag cannot bring a
    // separator or a dot into the path.
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

// "zh-Hant-TW" -> zh-Hant-TW, zh_Hant_TW, zh-Hant, zh_Hant, zh
std::vector<std::string> candidatesFor(std::string tag) {
    std::vector<std::string> out;
    for (char& c : tag) {
        if (c == '_')
            c = '-';
    }
    while (!tag.empty()) {
        out.push_back(tag);
        std::string underscored = tag;
        for (char& c : underscored) {
            if (c == '-')
                c = '_';
        }
        if (underscored != tag)
            out.push_back(underscored);
        // Drops the last subtag each round: "zh-Hant-TW" becomes "zh-Hant", then "zh", which has
        // no hyphen left and ends the loop.
        auto cut = tag.rfind('-');
        if (cut == std::string::npos)
            break;
        tag.resize(cut);
    }
    return out;
}

// Never returns null. A file that cannot be read or parsed gives an empty table, which is cached
// too and so is not tried again before the cache is cleared. Returned pointers keep a table alive
// after that.
std::shared_ptr<const Table> loadTable(const fs::path& file) {
    auto& c = caches();
    std::string key = file.string();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.tables.find(key); it != c.tables.end())
            return it->second;
    }
    auto table = std::make_shared<Table>();
    auto text = readFile(file, kMaxTableSize);
    if (text.ok()) {
        auto parsed = parseJSON(*text);
        if (!parsed.ok() || !parsed->isDictionary()) {
            logger().error("String table " + key + " is not a JSON object of strings");
        } else {
            for (const auto& [k, v] : parsed->asDictionary()) {
                if (v.isString())
                    table->emplace(k, v.asString());
            }
        }
    }
    std::lock_guard lock(c.mutex);
    // Two threads may have read the same file meanwhile; emplace() keeps the entry that came
    // first, and both callers get that one.
    return c.tables.emplace(key, std::move(table)).first->second;
}

}  // namespace

Bundle::Bundle(fs::path resourcePath) : resourcePath_(std::move(resourcePath)) {}

Bundle Bundle::main() {
    auto& c = caches();
    {
        std::lock_guard lock(c.mutex);
        if (!c.mainPath.empty())
            return Bundle(c.mainPath);
    }
    return Bundle(executableDirectory() / "Resources");
}

void Bundle::setMainResourcePath(fs::path path) {
    auto& c = caches();
    std::lock_guard lock(c.mutex);
    c.mainPath = std::move(path);
}

void Bundle::clearStringTableCache() {
    auto& c = caches();
    std::lock_guard lock(c.mutex);
    c.tables.clear();
    c.localizations.clear();
}

std::string Bundle::localization() const {
    std::vector<std::string> preferred = Locale::preferredLanguages();
    // The key holds the path and the whole preference list, one language per line, so changed
    // preferences lead to a new lookup instead of an old answer.
    std::string key = resourcePath_.string();
    for (const auto& language : preferred)
        key += "\n" + language;
    auto& c = caches();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.localizations.find(key); it != c.localizations.end())
            return it->second;
    }
    std::string found = kDevelopmentLanguage;
    for (const auto& language : preferred) {
        bool matched = false;
        for (const auto& candidate : candidatesFor(language)) {
            if (isLanguageFolderName(candidate) && isDirectory(resourcePath_ / candidate)) {
                // Keeps the spelling of the folder found, for example "pt_BR" for the tag "pt-BR",
                // because callers build paths from it.
                found = candidate;
                matched = true;
                break;
            }
        }
        if (matched)
            break;
    }
    std::lock_guard lock(c.mutex);
    c.localizations[key] = found;
    return found;
}

std::optional<fs::path> Bundle::pathForResource(std::string_view name,
                                                std::string_view extension,
                                                std::string_view subdirectory) const {
    if (name.empty() || !staysInside(name) || !staysInside(subdirectory) ||
        extension.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string file(name);
    if (!extension.empty()) {
        if (extension.front() != '.')
            file += '.';
        file += extension;
    }
    fs::path relative = subdirectory.empty() ? fs::path(file) : fs::path(subdirectory) / file;
    // The bundle's own folder comes first, so a file there hides a localized one of the same name.
    // English is added only when it is not already the localization.
    std::vector<fs::path> folders = {resourcePath_, resourcePath_ / localization()};
    if (localization() != kDevelopmentLanguage)
        folders.push_back(resourcePath_ / kDevelopmentLanguage);
    for (const auto& folder : folders) {
        fs::path candidate = folder / relative;
        // With an error code, a path that cannot be examined counts as not found instead of
        // throwing.
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

std::string Bundle::localizedString(std::string_view key,
                                    std::optional<std::string> defaultValue,
                                    std::string_view table) const {
    if (!table.empty() && table.find('/') == std::string_view::npos && table != "..") {
        std::string file = std::string(table) + ".json";
        std::string language = localization();
        auto primary = loadTable(resourcePath_ / language / file);
        // An empty text in a table counts as found and is returned, whereas an empty defaultValue
        // falls through to the key.
        if (auto it = primary->find(key); it != primary->end())
            return it->second;
        if (language != kDevelopmentLanguage) {
            auto fallback = loadTable(resourcePath_ / kDevelopmentLanguage / file);
            if (auto it = fallback->find(key); it != fallback->end())
                return it->second;
        }
    }
    if (defaultValue && !defaultValue->empty())
        return *defaultValue;
    return std::string(key);
}

}  // namespace base
