// The app registry: installing, listing and removing apps, what a manifest
// must hold to count, and identifiers that could leave the folder.

#include "base/AppRegistry.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/FileSystem.h"
#include "support/TempDir.h"

namespace {

// Points the registry, which is static, at an apps folder inside a temporary directory, and clears
// that setting after each test so nothing leaks into the next one.
class AppRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override { base::AppRegistry::setDirectory(dir.path() / "apps"); }
    void TearDown() override { base::AppRegistry::setDirectory({}); }
    testing_support::TempDir dir;
};

// Follows two apps through their life. install() and remove() answer an error, so a false result
// means success throughout these tests.
TEST_F(AppRegistryTest, InstalledAppsAreFoundListedAndRemoved) {
    EXPECT_TRUE(base::AppRegistry::installedApps().empty());
    const auto icon = dir.path() / "icon.png";
    std::ofstream(icon) << "png bytes";
    ASSERT_FALSE(base::AppRegistry::install(
        "com.example.b", "Bee",
        base::Value::dictionary({{"PVHealthShareUsageDescription", base::Value("Reads")}}), icon));
    // Installed second but expected first in the list below, which shows that listing goes by
    // identifier and not by order of installation.
    ASSERT_FALSE(base::AppRegistry::install("com.example.a", "Ay"));

    auto bee = base::AppRegistry::appWithBundleIdentifier("com.example.b");
    ASSERT_TRUE(bee);
    EXPECT_EQ(bee->name, "Bee");
    EXPECT_EQ(bee->infoString("PVHealthShareUsageDescription"),
              std::optional<std::string>("Reads"));
    EXPECT_EQ(bee->infoString("PVHealthUpdateUsageDescription"), std::nullopt);
    ASSERT_TRUE(bee->iconPath);
    // The icon is read back through the path the registry reports, so the check is on its content
    // and not just on a path being set.
    EXPECT_EQ(*base::readFile(*bee->iconPath), "png bytes");
    EXPECT_FALSE(base::AppRegistry::appWithBundleIdentifier("com.example.a")->iconPath);

    std::vector<std::string> listed;
    for (const auto& app : base::AppRegistry::installedApps())
        listed.push_back(app.bundleIdentifier);
    EXPECT_EQ(listed, (std::vector<std::string>{"com.example.a", "com.example.b"}));

    // Installing again replaces the manifest and drops an icon not given.
    ASSERT_FALSE(base::AppRegistry::install("com.example.b", "Bee 2"));
    EXPECT_EQ(base::AppRegistry::appWithBundleIdentifier("com.example.b")->name, "Bee 2");
    EXPECT_FALSE(base::AppRegistry::appWithBundleIdentifier("com.example.b")->iconPath);

    ASSERT_FALSE(base::AppRegistry::remove("com.example.b"));
    EXPECT_FALSE(base::AppRegistry::isInstalled("com.example.b"));
    // Removing an app that is gone is an error, not a silent success.
    EXPECT_TRUE(base::AppRegistry::remove("com.example.b"));  // not installed any more
}

TEST_F(AppRegistryTest, OnlyWellFormedManifestsCount) {
    // The manifests here are written by hand instead of through install(), so the folder has to be
    // made first.
    ASSERT_FALSE(base::createDirectories(dir.path() / "apps"));
    struct Case {
        const char* name;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"not json", "{"},
        {"not a dictionary", "[]"},
        {"another identifier", R"({"bundleIdentifier": "com.example.other", "name": "X"})"},
        {"no identifier", R"({"name": "X"})"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file, named after the identifier plus .json. In the third
        // case the file name says com.example.x and the content com.example.other, and the app
        // counts under neither.
        std::ofstream(dir.path() / "apps" / "com.example.x.json") << c.text;
        EXPECT_FALSE(base::AppRegistry::isInstalled("com.example.x")) << c.name;
        EXPECT_TRUE(base::AppRegistry::installedApps().empty()) << c.name;
    }
    // The info of a manifest that has none, or not a dictionary, is empty.
    std::ofstream(dir.path() / "apps" / "com.example.x.json")
        << R"({"bundleIdentifier": "com.example.x", "info": 3})";
    // Only the identifier is required: without a name the app takes its identifier as name, and
    // the info of 3 is replaced by an empty dictionary.
    auto app = base::AppRegistry::appWithBundleIdentifier("com.example.x");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name, "com.example.x");
    EXPECT_TRUE(app->info.isDictionary());
}

// An identifier becomes part of a file name, so one with a slash, a leading dot, a space or a
// semicolon is refused by validation, install and lookup alike.
TEST_F(AppRegistryTest, IdentifiersThatAreNoFileNamesAreRefused) {
    for (const char* id : {"", "../escape", "a/b", ".hidden", "spa ce", "semi;colon"}) {
        EXPECT_FALSE(base::AppRegistry::isValidBundleIdentifier(id)) << id;
        EXPECT_TRUE(base::AppRegistry::install(id, "X")) << id;
        EXPECT_FALSE(base::AppRegistry::isInstalled(id)) << id;
    }
    // Joined unchecked, "../escape" would give apps/../escape.json, which is this path; its
    // absence shows that the refused install wrote nothing there.
    EXPECT_FALSE(base::fileExists(dir.path() / "escape.json"));
    EXPECT_TRUE(base::AppRegistry::isValidBundleIdentifier("com.example.App-2_b"));
    // The identifier is valid here, so the error comes from the info, a number where a dictionary
    // is needed.
    EXPECT_TRUE(base::AppRegistry::install("com.example.x", "X", base::Value(1)));
}

}  // namespace
