// The category screen's recommended apps: the store items of its category,
// arriving after the screen opened, insert the apps section before the
// no-data section; items of another key change nothing. The category is body
// measurements, which no other screen of these tests opens, since the
// provider keeps what it looked up for the life of the process.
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
    const auto body = *VLStoreDataProvider::typeIdentifierForPVDisplayCategoryIdentifier(6);
    // The asset is read again from this test's service.
    provider->downloadAssetsForCurrentLocale();
    ASSERT_TRUE(runUntil([&] {
        return provider->rellumIdsByType() && provider->rellumIdsByType()->contains(body);
    }));

    auto screen = open(6);
    ASSERT_TRUE(runUntil([&] { return provider->hasLocalStoreDataForIdentifier(body); }));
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
              provider->rellumIdsByType()->at(body).size());
    // The title row above the apps has its height, and the apps row is never selected.
    const auto appsSection = std::distance(sections.begin(), apps);
    EXPECT_GT(
        screen->tableView()->rectForRowAtIndexPath(ui::IndexPath::forRow(0, appsSection)).height(),
        20);
    screen->tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(1, appsSection),
                                                ui::TableViewScrollPosition::Bottom, false);
    settle(2);
    auto title = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, appsSection));
    ASSERT_TRUE(title);
    EXPECT_GT(title->frame().height(), 20);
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
