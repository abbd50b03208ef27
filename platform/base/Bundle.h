#pragma once
// An app's resource folder and what is looked up in it: resource files by
// name and string tables by key. The main bundle is the folder "Resources"
// beside the executable unless the host or a test set another one. A value:
// copies name the same folder and share the process-wide table cache.
//
// Localized resources live in language folders, <Resources>/<language>/, named
// by language tag ("en", "de", "pt-BR"; "pt_BR" also matches). The bundle's
// localization is the first of Locale::preferredLanguages() with a folder
// (trying each tag, then its shorter forms: "zh-Hant-TW", "zh-Hant", "zh"),
// else "en".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class Bundle {
  public:
    explicit Bundle(std::filesystem::path resourcePath);

    static Bundle main();
    // For the host and tests; an empty path restores the default.
    static void setMainResourcePath(std::filesystem::path path);

    const std::filesystem::path& resourcePath() const { return resourcePath_; }

    // <Resources>/<subdirectory>/<name>.<extension>, else the same inside the
    // localization's folder, then inside "en". An empty extension means the name
    // is the whole file name. Names or folders that climb out of the bundle
    // ("..", absolute paths) find nothing.
    std::optional<std::filesystem::path> pathForResource(std::string_view name,
                                                         std::string_view extension,
                                                         std::string_view subdirectory = {}) const;

    // The language folder in use (see above); "en" when nothing else matches.
    std::string localization() const;

    // The text for key in <Resources>/<localization>/<table>.json (a JSON object
    // of strings), else in the "en" table, else defaultValue when it is not
    // empty, else the key itself. Tables are read once and cached.
    std::string localizedString(std::string_view key,
                                std::optional<std::string> defaultValue,
                                std::string_view table) const;

    // Forgets cached tables, for tools and tests that rewrite them.
    static void clearStringTableCache();

  private:
    std::filesystem::path resourcePath_;
};

}  // namespace base
