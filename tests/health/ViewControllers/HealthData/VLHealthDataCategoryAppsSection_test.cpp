// The category screen's recommended apps: the store items of its category,
// arriving after the screen opened, insert the apps section before the
// no-data section; items of another key change nothing.
#include <gtest/gtest.h>

#include "CategoryTestSupport.h"
#include "HealthContentServer.h"
#include "VLStoreDataProvider.h"
#include "base/HttpClient.h"
#include "base/Locale.h"
#include "base/NotificationCenter.h"
#include "base/URL.h"
#include "health/PVParcelisQuery.h"

namespace {

using Screen = VLHealthDataCategoryViewController;
using Sections = std::vector<int64_t>;

class CategoryAppsTest : public category_test::CategoryFixture {
  protected:
    CategoryAppsTest() {
        EXPECT_TRUE(content_.start());
        base::Locale::setPreferredLanguages({"en-US"});
        auto& http = base::HttpClient::shared();
        http.setBaseURL(health::kPVParcelisServiceName, base::URL::parse(content_.assetsBaseURL()));
        http.setBaseURL("store", base::URL::parse(content_.storeBaseURL()));
    }
    ~CategoryAppsTest() override {
        // The shared provider outlives the test: later screens see no asset.
        VLStoreDataProvider::sharedInstance()->setRellumIdsByType(std::nullopt);
        auto& http = base::HttpClient::shared();
        http.setBaseURL(health::kPVParcelisServiceName, std::nullopt);
        http.setBaseURL("store", std::nullopt);
        base::Locale::setPreferredLanguages({});
    }

    healthcontent::HealthContentServer content_;
};

TEST_F(CategoryAppsTest, TheCategorysStoreDataInsertsTheAppsSectionBeforeNoData) {
    (void)profile();
    auto provider = VLStoreDataProvider::sharedInstance();
    const auto fitness = *VLStoreDataProvider::typeIdentifierForPVDisplayCategoryIdentifier(2);
    // The asset is read again from this test's service.
    provider->downloadAssetsForCurrentLocale();
    ASSERT_TRUE(runUntil([&] {
        return provider->rellumIdsByType() && provider->rellumIdsByType()->contains(fitness);
    }));

    auto screen = open(2);
    ASSERT_TRUE(runUntil([&] { return provider->hasLocalStoreDataForIdentifier(fitness); }));
    settle();
    const auto& sections = screen->categoryDetailSectionTypes();
    auto apps = std::find(sections.begin(), sections.end(), Screen::kApps);
    ASSERT_NE(apps, sections.end());
    ASSERT_NE(apps + 1, sections.end());
    EXPECT_EQ(*(apps + 1), Screen::kNoData);
    EXPECT_EQ(screen->tableView()->numberOfSections(), static_cast<int64_t>(sections.size()));
    EXPECT_EQ(screen->rowsInSection(Screen::kApps),
              (std::vector<uint64_t>{Screen::kTallTitleRow, Screen::kAppsRow}));
    ASSERT_TRUE(screen->recommendedAppsCell());
    EXPECT_EQ(screen->recommendedAppsCell()->storeItems().size(),
              provider->rellumIdsByType()->at(fitness).size());
    // The apps row is never selected.
    const auto row = ui::IndexPath::forRow(1, std::distance(sections.begin(), apps));
    EXPECT_FALSE(screen->willSelectRowAtIndexPath(*screen->tableView(), row));

    // Items of another key leave the screen as it is.
    const Sections before = sections;
    base::NotificationCenter::defaultCenter().post(
        VLStoreDataProviderReceivedStoreDataNotification, nullptr,
        {{VLStoreDataProviderTypeIdentifierKey,
          *VLStoreDataProvider::typeIdentifierForPVDisplayCategoryIdentifier(4)},
         {VLStoreDataProviderStoreDataKey, VLStoreDataProvider::StoreItems{}}});
    settle();
    EXPECT_EQ(screen->categoryDetailSectionTypes(), before);
}

}  // namespace
