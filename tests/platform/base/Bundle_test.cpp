/*
 * Checks how a resource bundle picks a language folder, looks up strings and finds files, against
 * a small Resources tree written anew for each test. The preferred languages, the main resource
 * path and the string table cache are static state shared by all bundles, so the fixture resets
 * them around the tests. Lookups start in the chosen language and fall back to English, and names
 * that would climb out of their folder are not followed.
 */
#include "base/Bundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class BundleTest : public ::testing::Test {
  protected:
    // The tables differ on purpose: ONLY_EN is missing from German to force the fallback, N holds
    // a number, and the French file is cut off so that it can't be parsed.
    void SetUp() override {
        write("en/Localizable.json", R"({"HELLO": "Hello", "ONLY_EN": "English only", "N": 3})");
        write("de/Localizable.json", R"({"HELLO": "Hallo"})");
        write("pt_BR/Localizable.json", R"({"HELLO": "Olá"})");
        write("zh/Localizable.json", R"({"HELLO": "你好"})");
        write("fr/Localizable.json", R"({"HELLO": "Bonjour",)");  // broken
        write("icon.png", "png");
        write("images/arrow.png", "png");
        write("Makefile", "");
        write("de/Sounds/beep.wav", "wav");
        write("en/Sounds/beep.wav", "wav");
        write("en/Sounds/only-en.wav", "wav");
        // The cache outlives a single test, so it is emptied once the new files are in place.
        base::Bundle::clearStringTableCache();
    }
    void TearDown() override {
        base::Locale::setPreferredLanguages({});
        base::Bundle::setMainResourcePath({});
        base::Bundle::clearStringTableCache();
    }

    // Creates the parent folders as needed and overwrites an existing file, which the caching test
    // relies on. The stream closes with the statement, so the text can be read at once.
    void write(const std::string& relative, const std::string& text) {
        fs::path file = dir / "Resources" / relative;
        EXPECT_FALSE(base::createDirectories(file.parent_path()));
        std::ofstream(file) << text;
    }

    // Must stay declared before the bundle, whose initializer uses it; members are built in order
    // of declaration.
    testing_support::TempDir dir;
    base::Bundle bundle{dir / "Resources"};
};

TEST_F(BundleTest, LocalizationIsTheFirstPreferredLanguageWithAFolder) {
    struct Row {
        std::vector<std::string> preferred;
        std::string localization;
    };
    // A tag is matched with a hyphen read as an underscore, then with its later parts dropped:
    // pt-BR finds pt_BR, and zh-Hant-TW ends at zh. Japanese has no folder, so the next preference
    // is tried, and English is used when none is left.
    const Row rows[] = {
        {{"de-DE"}, "de"},          {{"pt-BR"}, "pt_BR"}, {{"zh-Hant-TW"}, "zh"},
        {{"ja-JP", "de-AT"}, "de"}, {{"ja-JP"}, "en"},    {{"../etc"}, "en"},
    };
    for (const Row& row : rows) {
        base::Locale::setPreferredLanguages(row.preferred);
        EXPECT_EQ(bundle.localization(), row.localization) << row.preferred[0];
    }
}

TEST_F(BundleTest, LocalizedStringsFallBackToEnglishThenTheDefaultThenTheKey) {
    base::Locale::setPreferredLanguages({"de-DE"});
    struct Row {
        const char* key;
        std::optional<std::string> defaultValue;
        const char* table;
        std::string expected;
    };
    // The last row would lead from the de folder to the existing English table and give "Hello";
    // getting the key back shows that the table name was refused.
    const Row rows[] = {
        {"HELLO", std::nullopt, "Localizable", "Hallo"},
        {"ONLY_EN", std::nullopt, "Localizable", "English only"},
        {"MISSING", "Fallback", "Localizable", "Fallback"},
        {"MISSING", "", "Localizable", "MISSING"},
        {"MISSING", std::nullopt, "Localizable", "MISSING"},
        {"N", std::nullopt, "Localizable", "N"},  // not a string
        {"HELLO", std::nullopt, "NoSuchTable", "HELLO"},
        {"HELLO", std::nullopt, "../en/Localizable", "HELLO"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(bundle.localizedString(row.key, row.defaultValue, row.table), row.expected)
            << row.key << " in " << row.table;
    }

    base::Locale::setPreferredLanguages({"fr-FR"});  // a broken table reads as empty
    EXPECT_EQ(bundle.localizedString("HELLO", std::nullopt, "Localizable"), "Hello");
}

TEST_F(BundleTest, TablesAreCachedUntilCleared) {
    base::Locale::setPreferredLanguages({"en"});
    EXPECT_EQ(bundle.localizedString("HELLO", std::nullopt, "Localizable"), "Hello");
    write("en/Localizable.json", R"({"HELLO": "Howdy"})");
    // The file has changed but the old text is still served, because the table was read by the
    // first lookup.
    EXPECT_EQ(bundle.localizedString("HELLO", std::nullopt, "Localizable"), "Hello");
    base::Bundle::clearStringTableCache();
    EXPECT_EQ(bundle.localizedString("HELLO", std::nullopt, "Localizable"), "Howdy");
}

TEST_F(BundleTest, FindsResourcesPlainThenLocalized) {
    base::Locale::setPreferredLanguages({"de"});
    fs::path res = dir / "Resources";
    struct Row {
        const char* name;
        const char* extension;
        const char* subdirectory;
        std::optional<fs::path> expected;
    };
    // A plain file is tried first, then the German folder, then the English one, so beep.wav comes
    // from de and only-en.wav from en. The extension may be given with or without its dot, or
    // within the name. "../Resources/icon" would reach an existing file and is still refused.
    const Row rows[] = {
        {"icon", "png", "", res / "icon.png"},
        {"icon.png", "", "", res / "icon.png"},
        {"icon", ".png", "", res / "icon.png"},
        {"arrow", "png", "images", res / "images" / "arrow.png"},
        {"Makefile", "", "", res / "Makefile"},
        {"beep", "wav", "Sounds", res / "de" / "Sounds" / "beep.wav"},
        {"only-en", "wav", "Sounds", res / "en" / "Sounds" / "only-en.wav"},
        {"missing", "png", "", std::nullopt},
        {"images", "", "", std::nullopt},  // a folder is not a resource
        {"../Resources/icon", "png", "", std::nullopt},
        {"icon", "png", "../Resources", std::nullopt},
        {"/etc/passwd", "", "", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(bundle.pathForResource(row.name, row.extension, row.subdirectory), row.expected)
            << row.name << "." << row.extension << " in " << row.subdirectory;
    }
}

TEST_F(BundleTest, MainBundleIsBesideTheExecutableUnlessSet) {
    // Holds only while no path is set, so it comes before the setter and depends on TearDown
    // having cleared any earlier one.
    EXPECT_EQ(base::Bundle::main().resourcePath(), base::executableDirectory() / "Resources");
    base::Bundle::setMainResourcePath(dir / "Resources");
    EXPECT_EQ(base::Bundle::main().resourcePath(), dir / "Resources");
    base::Locale::setPreferredLanguages({"de-CH"});
    EXPECT_EQ(base::localizedString("HELLO"), "Hallo");
    // The free function takes the table before the default, the reverse of the bundle's method.
    // There is no table called Other, so the default is returned although HELLO exists in the
    // usual table.
    EXPECT_EQ(base::localizedString("HELLO", "Other", "Default"), "Default");
    EXPECT_EQ(base::localizedString("UNKNOWN_KEY"), "UNKNOWN_KEY");
}

}  // namespace
