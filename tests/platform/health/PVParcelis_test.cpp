// The asset service: its own predicate forms, downloads from the loopback
// catalogue into the data folder (nothing a catalogue names may leave it),
// local queries and removal.
#include <gtest/gtest.h>

#include <future>

#include "HealthContentServer.h"
#include "base/FileSystem.h"
#include "base/HttpClient.h"
#include "base/Json.h"
#include "base/URL.h"
#include "health/PVParcelisDownloadManager.h"
#include "health/PVParcelisPredicate.h"
#include "health/PVParcelisQuery.h"
#include "support/TempDir.h"

namespace {

using health::PVParcelisPredicate;

// Also serves as the name of the folder under Assets in which this type's downloads are kept.
constexpr const char* kType = "com.example.assets";

// Dereferences the parse result directly, so the text must be valid JSON.
base::Value attributes(const char* json) {
    return *base::parseJSON(json);
}

TEST(PVParcelisPredicate, EvaluatesItsThreeFormsAndTheirConjunction) {
    // True if some list entry starts with the prefix, compared without regard to case. A missing
    // list counts as a match but an empty one does not: with no entries, nothing can begin with
    // "en".
    const auto language = PVParcelisPredicate::anyBeginsWithOrAbsent("Languages", "en");
    // Matches the number 4 and the text "4". Unlike the language form, it is false when the
    // attribute is missing.
    const auto version = PVParcelisPredicate::equalsNumberOrText("v", 4);
    // Text is read as a number here too, so "4" passes and "four" does not. A missing attribute is
    // false rather than being taken for a low version.
    const auto atMost = PVParcelisPredicate::atMost("v", 4);
    const auto both = PVParcelisPredicate::conjunction({language, version});
    struct Case {
        const char* attributes;
        bool language, version, atMost, both;
    } cases[] = {
        {R"({"Languages": ["de", "EN-gb"], "v": 4})", true, true, true, true},
        {R"({"Languages": ["ÉN"], "v": "4"})", true, true, true, true},  // diacritics ignored
        {R"({"v": 4})", true, true, true, true},                         // no list: any language
        {R"({"Languages": ["de"], "v": 4})", false, true, true, false},
        {R"({"Languages": [], "v": 3})", false, false, true, false},
        {R"({"Languages": ["en"], "v": 5})", true, false, false, false},
        {R"({"Languages": ["en"], "v": "four"})", true, false, false, false},
        {R"({"Languages": ["en"]})", true, false, false, false},
    };
    for (const auto& c : cases) {
        const auto values = attributes(c.attributes);
        EXPECT_EQ(language.evaluateWithAttributes(values), c.language) << c.attributes;
        EXPECT_EQ(version.evaluateWithAttributes(values), c.version) << c.attributes;
        EXPECT_EQ(atMost.evaluateWithAttributes(values), c.atMost) << c.attributes;
        EXPECT_EQ(both.evaluateWithAttributes(values), c.both) << c.attributes;
    }
}

// Gives each test its own data folder and a running loopback server, and points the shared HTTP
// client at it. Both settings are global to the process, so the destructor has to undo them or
// later tests would use a folder and a server that are gone.
class PVParcelisTest : public ::testing::Test {
  protected:
    PVParcelisTest() {
        base::setApplicationDataDirectory(dir_.path());
        EXPECT_TRUE(server_.start());
        // The address is asked for only after start(), as the server has to be running before the
        // client can be directed to it.
        base::HttpClient::shared().setBaseURL(health::kPVParcelisServiceName,
                                              base::URL::parse(server_.assetsBaseURL()));
    }
    // The body runs before the members are destroyed, so the client and the data folder setting
    // are reset while the server and the folder still exist.
    ~PVParcelisTest() override {
        base::HttpClient::shared().setBaseURL(health::kPVParcelisServiceName, std::nullopt);
        base::setApplicationDataDirectory({});
    }

    // The version goes into the attribute "v", the one the predicates in these tests look at. The
    // map holds file contents by path within the asset.
    static healthcontent::Asset asset(std::string id,
                                      int64_t version,
                                      std::map<std::string, std::string> files) {
        return {kType, std::move(id), base::Value::dictionary({{"v", version}}), std::move(files)};
    }

    // Runs one download and answers what the handler got.
    std::vector<health::PVParcelisAsset> download(health::PVParcelisDownloadManager& manager,
                                                  const PVParcelisPredicate& predicate) {
        // get() blocks until the handler has run, turning the asynchronous download into a plain
        // call. The lambda refers to this local promise, so each run installs a new handler before
        // it starts. A promise takes one value, so the handler must be called once per run.
        std::promise<std::vector<health::PVParcelisAsset>> reported;
        manager.setDownloadCompletionHandler(
            [&](const std::vector<health::PVParcelisAsset>& assets) {
                reported.set_value(assets);
            });
        manager.downloadAssetsMatchingPredicate(predicate);
        return reported.get_future().get();
    }

    std::vector<health::PVParcelisAsset> localAssets(const PVParcelisPredicate& predicate) {
        health::PVParcelisQuery query(kType);
        query.setReturnTypes(health::PVParcelisQuery::ReturnTypes::LocalInformation);
        query.addPredicate(predicate);
        std::promise<std::vector<health::PVParcelisAsset>> answer;
        // An error is turned into an empty list, so a caller that expects assets will see the
        // failure as a wrong count.
        query.queryMetaData([&](base::Result<std::vector<health::PVParcelisAsset>> result) {
            answer.set_value(result ? *result : std::vector<health::PVParcelisAsset>{});
        });
        return answer.get_future().get();
    }

    // Members are destroyed in reverse order, so the server goes before the folder does.
    testing_support::TempDir dir_;
    healthcontent::HealthContentServer server_;
};

TEST_F(PVParcelisTest, DownloadsMatchingAssetsAndKeepsThemWhenTheServiceIsGone) {
    // With the limit at 4, versions 3 and 4 are fetched and version 5 is left alone. "new" has two
    // files, which shows that an asset is stored with everything it lists.
    server_.setFixture({{asset("old", 3, {{"list.plist", "three"}}),
                         asset("new", 4, {{"list.plist", "four"}, {"more.txt", "extra"}}),
                         asset("next", 5, {{"list.plist", "five"}})},
                        {}});
    auto manager = std::make_shared<health::PVParcelisDownloadManager>(kType);
    auto reported = download(*manager, PVParcelisPredicate::atMost("v", 4));
    ASSERT_EQ(reported.size(), 2u);
    for (const auto& asset : reported) {
        EXPECT_EQ(asset.state, health::PVParcelisAsset::StateInstalled);
        // The next line dereferences the URL, so a missing one has to end the test here.
        ASSERT_TRUE(asset.localURL);
        EXPECT_TRUE(base::fileExists(*asset.localURL / "list.plist")) << asset.identifier;
    }
    EXPECT_EQ(*base::readFile(health::PVParcelisDirectoryForAssetType(kType) / "new" / "more.txt"),
              "extra");
    // An asset that does not match must not even leave a folder behind.
    EXPECT_FALSE(base::fileExists(health::PVParcelisDirectoryForAssetType(kType) / "next"));

    // Without the service, a run reports what is already here.
    server_.stop();
    EXPECT_EQ(download(*manager, PVParcelisPredicate::atMost("v", 4)).size(), 2u);

    // Removal takes the asset's folder, and local queries see the rest.
    std::promise<std::optional<base::Error>> removed;
    // The order of the report is not assumed: whichever asset came first is removed, and the one
    // left is compared with the last.
    manager->removeAsset(reported.front(), [&](auto error) { removed.set_value(error); });
    EXPECT_FALSE(removed.get_future().get());
    // The limit of 10 would let version 5 through as well, so finding a single asset shows both
    // that the removal worked and that "next" was never stored.
    auto left = localAssets(PVParcelisPredicate::atMost("v", 10));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().identifier, reported.back().identifier);
}

TEST_F(PVParcelisTest, NothingTheCatalogueNamesLeavesTheAssetsFolder) {
    // The first asset tries to climb out through its identifier, the second through a file name.
    // The third is harmless and must still arrive, so one bad entry does not spoil the run.
    server_.setFixture({{asset("../escaped", 4, {{"list.plist", "x"}}),
                         asset("sneaky", 4, {{"../../outside.txt", "x"}}),
                         asset("fine", 4, {{"list.plist", "ok"}})},
                        {}});
    auto manager = std::make_shared<health::PVParcelisDownloadManager>(kType);
    auto reported = download(*manager, PVParcelisPredicate::atMost("v", 4));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front().identifier, "fine");
    // From the type's folder, "../escaped" would resolve to this path, one level up.
    EXPECT_FALSE(base::fileExists(dir_.path() / "Assets" / "escaped"));
    EXPECT_FALSE(base::fileExists(dir_.path() / "outside.txt"));
    // A bad file name costs the asset its whole folder, so no half-stored asset remains to be
    // found by a later query.
    EXPECT_FALSE(base::fileExists(dir_.path() / "Assets" / kType / "sneaky"));
    // A type that is no plain name is refused rather than made a path.
    health::PVParcelisQuery query("../types");
    std::promise<bool> failed;
    // The refusal reaches the handler as a failed result, so callers handle a bad type name in the
    // same place as other query errors.
    query.queryMetaData([&](auto result) { failed.set_value(!result.ok()); });
    EXPECT_TRUE(failed.get_future().get());
}

}  // namespace
