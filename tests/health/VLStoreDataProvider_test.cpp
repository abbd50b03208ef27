// The recommended-apps provider against the loopback content service: the
// asset it chooses and how it reads it, when it looks apps up and what it
// keeps, posts and hands to completions.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HealthContentServer.h"
#include "VLStoreDataProvider.h"
#include "base/FileSystem.h"
#include "base/HttpClient.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/URL.h"
#include "health/PVParcelisQuery.h"
#include "support/TempDir.h"

namespace {

using Items = VLStoreDataProvider::StoreItems;
using healthcontent::HealthContentServer;

// Runs the provider against a loopback server that supplies both the assets and the store lookups.
// The fixture points the shared HTTP client at that server and records the provider's
// notifications; a test then asks for an identifier's items and pumps the main loop until the
// completion or the end of the lookup. Requests depend on the map read from the asset, so a
// provider is handed out only after its first asset notification. Base URLs, languages and the
// data directory are process-wide and are put back after each test. The last two tests call the
// asset choice and the file reader directly.
constexpr const char* kLookup = "/store/lookup";

// The texts follow from the identifier: app(3) is "App 3" with com.example.app3. A price of 0
// leaves the price text empty.
healthcontent::StoreApp app(int64_t id, double price = 0.99) {
    return {id,    "App " + std::to_string(id), "com.example.app" + std::to_string(id),
            price, price > 0 ? "$0.99" : "",    {}};
}

base::Value idList(std::initializer_list<int64_t> ids) {
    base::Value::Array list(ids.begin(), ids.end());
    return base::Value(std::move(list));
}

// Compatibility 4 and language "en" are what the provider accepts under the fixture's preferred
// "en-US", so a test using this asset varies only the map.
healthcontent::Asset appsAsset(std::string id, base::Value map) {
    healthcontent::Asset asset;
    asset.type = VLAppsInHealthAssetType;
    asset.identifier = std::move(id);
    asset.attributes =
        base::Value::dictionary({{health::kPVParcelisAttributeCompatibilityVersion, 4},
                                 {health::kPVParcelisAttributeContentVersion, 1},
                                 {VLAppsInHealthLanguagesAttribute, base::Value::array({"en"})}});
    // The map travels in the asset's file, not in its attributes, so the provider has to fetch and
    // read that file before it knows any identifier.
    asset.files[VLAppsInHealthFileName] = healthcontent::appsInHealthFile(map);
    return asset;
}

// Keeps the order of the items, so comparing the result checks the order as well as the content.
std::vector<int64_t> storeIDs(const Items& items) {
    std::vector<int64_t> ids;
    for (const auto& item : items)
        ids.push_back(item["id"].asInt64());
    return ids;
}

class VLStoreDataProviderTest : public ::testing::Test {
  protected:
    // The order matters: the server is started before its URLs are asked for, and both observers
    // are in place before a provider exists, so that its first post is counted.
    VLStoreDataProviderTest() {
        base::setApplicationDataDirectory(dir_.path());
        base::Locale::setPreferredLanguages({"en-US"});
        EXPECT_TRUE(server_.start());
        auto& http = base::HttpClient::shared();
        http.setBaseURL(health::kPVParcelisServiceName, base::URL::parse(server_.assetsBaseURL()));
        http.setBaseURL("store", base::URL::parse(server_.storeBaseURL()));
        auto& center = base::NotificationCenter::defaultCenter();
        tokens_.push_back(center.addObserver(VLStoreDataProviderParcelisDataIsAvailableNotification,
                                             nullptr, nullptr,
                                             [this](const auto&) { ++assetPosts_; }));
        tokens_.push_back(center.addObserver(
            VLStoreDataProviderReceivedStoreDataNotification, nullptr, nullptr,
            [this](const base::Notification& notification) { received_.push_back(notification); }));
    }
    // The tokens go first because their callbacks write to members of this fixture. The provider
    // follows, and the loop is drained while the server and the members still exist, so that
    // leftover work does not run into the next test.
    ~VLStoreDataProviderTest() override {
        tokens_.clear();
        provider_.reset();
        base::RunLoop::main().runUntilIdle();
        auto& http = base::HttpClient::shared();
        http.setBaseURL(health::kPVParcelisServiceName, std::nullopt);
        http.setBaseURL("store", std::nullopt);
        base::Locale::setPreferredLanguages({});
        base::setApplicationDataDirectory({});
    }

    // A provider over a fixture of one asset with this map, once it read it.
    VLStoreDataProvider& providerWithMap(base::Value map,
                                         std::vector<healthcontent::StoreApp> apps) {
        // Has to come before the provider is made, because construction alone sets off the reading
        // of the asset.
        server_.setFixture({{appsAsset("apps", std::move(map))}, std::move(apps)});
        return makeProvider();
    }
    VLStoreDataProvider& makeProvider() {
        provider_ = base::make<VLStoreDataProvider>();
        // The counter is not reset, so this waits properly only for the first provider of a test;
        // for a second one the condition would already hold.
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return assetPosts_ > 0; }, 10));
        return *provider_;
    }

    // The calls are counted apart from the results, because a finished answer may have neither
    // items nor an error. Without the count it would look like no answer at all.
    struct Answer {
        int calls = 0;
        std::optional<Items> items;
        std::optional<base::Error> error;
    };
    // The completion holds a reference to the answer, which must therefore outlive the lookup.
    VLStoreDataProvider::Completion record(Answer& answer) {
        return [&answer](std::optional<Items> items, std::optional<base::Error> error) {
            ++answer.calls;
            answer.items = std::move(items);
            answer.error = std::move(error);
        };
    }
    // For lookups that end without calling a completion. It returns at once when none is running,
    // so the request must be made first.
    bool waitForLookupToEnd(const std::string& identifier) {
        return base::RunLoop::main().runUntil(
            [&] { return !provider_->isRequestingAppsForIdentifier(identifier); }, 10);
    }

    // The folder and the server are declared before the provider and so are destroyed after it.
    testing_support::TempDir dir_;
    HealthContentServer server_;
    std::shared_ptr<VLStoreDataProvider> provider_;
    std::vector<std::shared_ptr<base::ObserverToken>> tokens_;
    int assetPosts_ = 0;
    std::vector<base::Notification> received_;
};

TEST_F(VLStoreDataProviderTest, ReadsTheNewestAssetForTheLanguageLooksItsAppsUpAndPurgesTheRest) {
    // The service's own fixture: an old and a new English asset and a German one.
    auto& provider = makeProvider();
    // Dereferenced unchecked: category 2 must have a type identifier, unlike categories 0 and 12
    // in the next test.
    const std::string fitness =
        *VLStoreDataProvider::typeIdentifierForPVDisplayCategoryIdentifier(2);
    ASSERT_TRUE(provider.rellumIdsByType());
    ASSERT_TRUE(provider.rellumIdsByType()->contains(fitness));
    const auto ids = provider.rellumIdsByType()->at(fitness);
    EXPECT_FALSE(provider.hasLocalStoreDataForIdentifier(fitness));

    Answer answer;
    provider.storeDataForIdentifier(fitness, record(answer));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return answer.calls == 1; }, 10));
    ASSERT_TRUE(answer.items);
    // The items come back in the order of the asset's list, not merely as the same set.
    EXPECT_EQ(storeIDs(*answer.items), ids);
    EXPECT_FALSE(answer.error);
    EXPECT_TRUE(provider.hasLocalStoreDataForIdentifier(fitness));
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(*received_[0].userInfoValue<std::string>(VLStoreDataProviderTypeIdentifierKey),
              fitness);
    EXPECT_EQ(*received_[0].userInfoValue<Items>(VLStoreDataProviderStoreDataKey), *answer.items);

    // The request named every identifier with the protocol, profile and filters.
    ASSERT_EQ(server_.requestCount(kLookup), 1u);
    // The loop keeps the last match; the count of 1 checked above makes that the only one.
    std::string request;
    for (const auto& path : server_.requests())
        if (path.starts_with(kLookup))
            request = path;
    EXPECT_NE(request.find("version=2"), std::string::npos) << request;
    EXPECT_NE(request.find("filters=65535"), std::string::npos) << request;
    EXPECT_NE(request.find("profile=lockup"), std::string::npos) << request;
    // The identifiers are joined by commas in the asset's order, so 1007 stands before 1003.
    EXPECT_NE(request.find("id=1001,1007,1003"), std::string::npos) << request;

    // Held items answer at once, on the caller's thread, without a lookup.
    Answer again;
    provider.storeDataForIdentifier(fitness, record(again));
    // The loop has not run since the request, so a count of 1 means that the completion was called
    // inside it.
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(again.items, answer.items);
    provider.downloadStoreDataForIdentifierIfNecessary(fitness);
    EXPECT_EQ(server_.requestCount(kLookup), 1u);

    // Of the two English assets only the newest stays.
    const auto folder = health::PVParcelisDirectoryForAssetType(VLAppsInHealthAssetType);
    // The old asset is removed some time after the new one was read, so its absence has to be
    // waited for.
    EXPECT_TRUE(base::RunLoop::main().runUntil(
        [&] { return !base::fileExists(folder / "apps-en-1"); }, 10));
    EXPECT_TRUE(base::fileExists(folder / "apps-en-2" / VLAppsInHealthFileName));
    EXPECT_FALSE(base::fileExists(folder / "apps-de-2"));
}

TEST_F(VLStoreDataProviderTest, LooksUpOnlyListsOfMoreThanTwoApps) {
    auto& provider = providerWithMap(
        base::Value::dictionary({{"two", idList({1, 2})}, {"three", idList({1, 2, 3})}}),
        {app(1), app(2), app(3)});
    // The rows cover the ways to get no lookup: a category without a type identifier, an
    // identifier that the map lacks, and a list that is too short. Two apps are not enough, three
    // are.
    struct Case {
        const char* name;
        std::optional<std::string> identifier;
    } none[] = {
        {"category 0", VLStoreDataProvider::typeIdentifierForPVDisplayCategoryIdentifier(0)},
        {"category 12", VLStoreDataProvider::typeIdentifierForPVDisplayCategoryIdentifier(12)},
        {"not in the asset", std::string("absent")},
        {"two apps", std::string("two")},
    };
    for (const auto& c : none) {
        Answer answer;
        provider.storeDataForIdentifier(c.identifier, record(answer));
        // Answered before the call returns, with neither items nor an error: having nothing to
        // recommend does not count as a failure.
        EXPECT_EQ(answer.calls, 1) << c.name;
        EXPECT_FALSE(answer.items) << c.name;
        EXPECT_FALSE(answer.error) << c.name;
    }
    EXPECT_EQ(server_.requestCount(kLookup), 0u);

    Answer answer;
    provider.storeDataForIdentifier("three", record(answer));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return answer.calls == 1; }, 10));
    EXPECT_EQ(storeIDs(*answer.items), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(server_.requestCount(kLookup), 1u);
}

TEST_F(VLStoreDataProviderTest, ASecondRequestWhileOneRunsGetsOnlyTheNotification) {
    auto& provider = providerWithMap(base::Value::dictionary({{"type", idList({1, 2, 3})}}),
                                     {app(1), app(2), app(3)});
    // A second observer of the same notification. The single post reaches it and the fixture's own
    // observer, so both counts are 1.
    int otherObserver = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        VLStoreDataProviderReceivedStoreDataNotification, nullptr, nullptr,
        [&](const auto&) { ++otherObserver; });
    Answer first, second;
    provider.storeDataForIdentifier("type", record(first));
    provider.storeDataForIdentifier("type", record(second));
    EXPECT_TRUE(provider.isRequestingAppsForIdentifier("type"));
    ASSERT_TRUE(waitForLookupToEnd("type"));
    // Drained so that a late completion for the second request would be counted before the check
    // for 0.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(received_.size(), 1u);
    EXPECT_EQ(otherObserver, 1);
    EXPECT_EQ(server_.requestCount(kLookup), 1u);
}

TEST_F(VLStoreDataProviderTest, KeepsTheAssetsOrderAndMarksNoUnregisteredApp) {
    // The store answers c, then a, and knows nothing of b.
    auto& provider =
        providerWithMap(base::Value::dictionary({{"type", idList({1, 2, 3})}}), {app(3), app(1)});
    Answer answer;
    provider.storeDataForIdentifier("type", record(answer));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return answer.calls == 1; }, 10));
    // The store's order was 3, 1. The items are put back into the asset's order and the unknown 2
    // is left out.
    EXPECT_EQ(storeIDs(*answer.items), (std::vector<int64_t>{1, 3}));
    // The completion did get the two items found, yet two out of three do not count as local data
    // for the type.
    EXPECT_FALSE(provider.hasLocalStoreDataForIdentifier("type"));
    // No app registry answers yes here, so no item carries the mark.
    for (const auto& item : *answer.items)
        EXPECT_FALSE(item.find(VLAppTableViewCellIsInstalledKey));
}

TEST_F(VLStoreDataProviderTest, AFailedOrEmptyLookupIsTriedAgainLater) {
    auto& provider = providerWithMap(base::Value::dictionary({{"type", idList({1, 2, 3})}}),
                                     {app(1), app(2), app(3)});
    // An error passes the held list on (none yet) with the error, and posts nothing.
    server_.setFailing(true);
    Answer failed;
    provider.storeDataForIdentifier("type", record(failed));
    // A failed lookup still calls its completion, so the call count can be waited for here, unlike
    // in the next step.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return failed.calls == 1; }, 10));
    EXPECT_FALSE(failed.items);
    ASSERT_TRUE(failed.error);
    EXPECT_TRUE(received_.empty());

    // An answer without items: no completion, no notification, nothing held.
    server_.setFailing(false);
    server_.setAnswersNoItems(true);
    Answer empty;
    provider.storeDataForIdentifier("type", record(empty));
    // Waits for the lookup itself, because an answer without items calls no completion and a wait
    // for one would run into the limit.
    ASSERT_TRUE(waitForLookupToEnd("type"));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(empty.calls, 0);
    EXPECT_TRUE(received_.empty());
    EXPECT_FALSE(provider.storeDataForIdentifierIfCached("type"));

    server_.setAnswersNoItems(false);
    Answer found;
    provider.storeDataForIdentifier("type", record(found));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return found.calls == 1; }, 10));
    EXPECT_EQ(found.items->size(), 3u);
    // One lookup failed, one came back empty and one succeeded. Neither of the first two kept the
    // next request from going out.
    EXPECT_EQ(server_.requestCount(kLookup), 3u);
}

TEST_F(VLStoreDataProviderTest, PostsTheAssetNotificationOnlyWhenTheMapChanges) {
    // The first braces hold no assets, the second no store apps.
    server_.setFixture({{}, {}});
    auto& provider = makeProvider();
    // No asset at all: the map is none, and the first assignment posted.
    EXPECT_FALSE(provider.rellumIdsByType());
    // Even an absent map is announced once, which is what lets makeProvider return here.
    EXPECT_EQ(assetPosts_, 1);
    provider.setRellumIdsByType(std::nullopt);
    EXPECT_EQ(assetPosts_, 2);  // none is never equal
    VLStoreDataProvider::RellumIdsByType map{{"a", {1, 2, 3}}};
    provider.setRellumIdsByType(map);
    EXPECT_EQ(assetPosts_, 3);
    provider.setRellumIdsByType(map);
    EXPECT_EQ(assetPosts_, 3);
    // Maps are compared by content: the key is the same, but {1, 2} differs from {1, 2, 3}, so
    // this posts again.
    provider.setRellumIdsByType(VLStoreDataProvider::RellumIdsByType{{"a", {1, 2}}});
    EXPECT_EQ(assetPosts_, 4);
}

// The compatibility is taken as a plain value so that a case can pass the text "4" as well as the
// number. Without languages the attribute is left out, which is not the same as an empty list.
health::PVParcelisAsset asset(base::Value compatibility,
                              int64_t content,
                              std::optional<std::vector<std::string>> languages,
                              std::string id) {
    health::PVParcelisAsset a;
    a.identifier = std::move(id);
    a.attributes.set(health::kPVParcelisAttributeCompatibilityVersion, std::move(compatibility));
    a.attributes.set(health::kPVParcelisAttributeContentVersion, content);
    if (languages) {
        base::Value::Array list(languages->begin(), languages->end());
        a.attributes.set(VLAppsInHealthLanguagesAttribute, base::Value(std::move(list)));
    }
    return a;
}

TEST_F(VLStoreDataProviderTest, ChoosesTheLastAssetOfTheHighestVersionForTheBestLanguage) {
    using L = std::vector<std::string>;
    // The order of the assets matters, since the later of two equals wins. In the first row c has
    // the highest content version but compatibility 3, so b leads with 5. It lists only German
    // while a offers English, and nothing is chosen: there is no falling back to the older a. In
    // the third row b's compatibility of 5 rules it out despite content version 7.
    struct Case {
        const char* name;
        std::vector<health::PVParcelisAsset> assets;
        std::optional<std::string> chosen;
    } cases[] = {
        {"the newest lists no English",
         {asset(4, 3, L{"en"}, "a"), asset(4, 5, L{"de"}, "b"), asset(3, 9, L{"en"}, "c")},
         std::nullopt},
        {"the later of two", {asset(4, 2, L{"en"}, "a"), asset(4, 2, L{"en"}, "b")}, "b"},
        {"text 4 counts", {asset("4", 1, L{"fr", "en"}, "a"), asset(5, 7, L{"en"}, "b")}, "a"},
        {"no language list never qualifies", {asset(4, 2, std::nullopt, "a")}, std::nullopt},
        {"another language when English is missing", {asset(4, 1, L{"de"}, "a")}, "a"},
        {"nothing", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto chosen = VLMostRecentAssetForAppsInHealth(c.assets);
        EXPECT_EQ(chosen ? std::optional<std::string>(chosen->identifier) : std::nullopt, c.chosen)
            << c.name;
    }
}

TEST_F(VLStoreDataProviderTest, TheAssetFileKeepsOnlyListsOfIntegers) {
    const auto path = dir_.path() / "AppsInHealth.plist";
    auto write = [&](const std::string& bytes) {
        // The write gives back an error if it fails, so a false result is success. A failed
        // assertion leaves only this lambda, not the test.
        ASSERT_FALSE(base::writeFileAtomically(path, bytes));
    };
    write(healthcontent::appsInHealthFile(base::Value::dictionary({
        {"kept", idList({3, 1, 2})},
        {"whole reals", base::Value::array({4.0, 5.0})},
        {"empty", base::Value::array()},
        {"mixed", base::Value::array({1, "2"})},
        {"fraction", base::Value::array({1.5})},
        {"text", "1,2,3"},
        {"nested", base::Value::array({base::Value::array({1})})},
    })));
    auto map = VLReadAppsInHealthFile(path);
    ASSERT_TRUE(map);
    // One unfit element drops its whole list: "mixed" does not survive as {1}. Whole reals become
    // integers, so 4.0 gives 4, while 1.5 disqualifies its list. An empty list is kept, and 3, 1,
    // 2 stays unsorted.
    EXPECT_EQ(*map, (VLStoreDataProvider::RellumIdsByType{
                        {"kept", {3, 1, 2}}, {"whole reals", {4, 5}}, {"empty", {}}}));

    // A file that is not a dictionary, or not a property list at all, is unreadable.
    write(healthcontent::appsInHealthFile(idList({1, 2, 3})));
    // Unfit entries only shrink the map, but an unfit top level gives no map at all.
    EXPECT_FALSE(VLReadAppsInHealthFile(path));
    write("<plist>not ours</plist>");
    EXPECT_FALSE(VLReadAppsInHealthFile(path));
    EXPECT_FALSE(VLReadAppsInHealthFile(dir_.path() / "missing.plist"));
}

}  // namespace
