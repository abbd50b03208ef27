// The recommended apps on the screens that show them. The category screen:
// the store items of its category, arriving after the screen opened, insert
// the apps section before the no-data section; items of another key change
// nothing. The detail page: the apps section comes before the description,
// and a tapped app opens its store page. The provider keeps what it looked up
// for the life of the process, so these tests use a category and a type
// (body measurements, body mass) that no other test here opens.
#include <gtest/gtest.h>

#include "CategoryTestSupport.h"
#include "HealthContentServer.h"
#include "VLStoreDataProvider.h"
#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"
#include "ViewControllers/HealthData/VLDocumentOverviewViewController.h"
#include "base/HttpClient.h"
#include "base/Locale.h"
#include "base/NotificationCenter.h"
#include "base/URL.h"
#include "health/PVParcelisQuery.h"
#include "platform/ui/support/UiTestSupport.h"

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

    // The shared provider reads this test's asset.
    std::shared_ptr<VLStoreDataProvider> providerWithAsset(const std::string& key) {
        (void)profile();
        auto provider = VLStoreDataProvider::sharedInstance();
        provider->downloadAssetsForCurrentLocale();
        EXPECT_TRUE(runUntil([&] {
            return provider->rellumIdsByType() && provider->rellumIdsByType()->contains(key);
        }));
        return provider;
    }

    // Whether the overview inserts its apps section and opens a tapped app's page.
    bool documentOverviewShowsAppsAndOpensAStorePage() {
        using O = VLDocumentOverviewViewController;
        auto documents = type(87);
        const auto key = VLStoreDataProvider::typeIdentifierForPVDisplayType(*documents);
        auto provider = providerWithAsset(key);
        auto overview = base::make<O>(std::vector<healthui::PVDisplayTypePtr>{documents}, profile(),
                                      "Health Records", nullptr);
        auto window = ui_test::makeWindow();
        window->setRootViewController(base::make<ui::NavigationController>(overview));
        window->layoutIfNeeded();
        if (!runUntil([&] { return overview->recommendedAppsCell() != nullptr; }))
            return false;
        settle();
        const std::vector<int64_t> sections = {O::SectionReports, O::SectionApps,
                                               O::SectionDescription};
        if (overview->sectionTypes() != sections || overview->tableView()->numberOfSections() != 3)
            return false;
        auto cell = overview->recommendedAppsCell();
        if (overview->cellForRowAtIndexPath(*overview->tableView(), {1, 0}) != cell ||
            cell->storeItems().size() != provider->rellumIdsByType()->at(key).size())
            return false;
        overview->appsCell(*cell, 1010);
        settle();
        auto store = std::dynamic_pointer_cast<storepage::SPProductViewController>(
            overview->presentedViewController());
        return store && store->itemIdentifier() == "1010";
    }

    healthcontent::HealthContentServer content_;
};

TEST_F(CategoryAppsTest, TheCategorysStoreDataInsertsTheAppsSectionBeforeNoData) {
    const auto body = *VLStoreDataProvider::typeIdentifierForPVDisplayCategoryIdentifier(6);
    auto provider = providerWithAsset(body);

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

TEST_F(CategoryAppsTest, TheDetailPageShowsItsTypesAppsAboveTheDescriptionAndOpensAStorePage) {
    using Detail = VLDisplayTypeDetailViewController;
    auto bodyMass = type(22);
    const auto key = VLStoreDataProvider::typeIdentifierForPVDisplayType(*bodyMass);
    auto provider = providerWithAsset(key);
    auto page = std::dynamic_pointer_cast<Detail>(
        vl_detailViewControllerWithProfile(bodyMass, profile(), std::nullopt));
    ASSERT_TRUE(page);
    profile()->userActivityManager()->setRootViewController(page);
    auto window = ui_test::makeWindow();
    window->setRootViewController(base::make<ui::NavigationController>(page));
    window->layoutIfNeeded();
    ASSERT_TRUE(runUntil([&] { return provider->hasLocalStoreDataForIdentifier(key); }));
    settle();
    const auto& sections = page->sections();
    ASSERT_GE(sections.size(), 2u);
    EXPECT_EQ(sections[sections.size() - 2], std::vector<std::string>{Detail::kAppsRow});
    EXPECT_EQ(sections.back(), std::vector<std::string>{Detail::kDescriptionRow});
    EXPECT_EQ(page->tableView()->numberOfSections(), static_cast<int64_t>(sections.size()));

    auto cell = std::dynamic_pointer_cast<VLAppSwooshTableViewCell>(page->cellForRowAtIndexPath(
        *page->tableView(), {static_cast<int64_t>(sections.size()) - 2, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->displayType(), bodyMass);
    EXPECT_EQ(cell->storeItems().size(), provider->rellumIdsByType()->at(key).size());
    ASSERT_EQ(cell->delegate().get(), static_cast<VLAppSwooshTableViewCellDelegate*>(page.get()));

    const int64_t first = provider->rellumIdsByType()->at(key).front();
    cell->delegate()->appsCell(*cell, first);
    settle();
    auto store = std::dynamic_pointer_cast<storepage::SPProductViewController>(
        page->presentedViewController());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->itemIdentifier(), std::to_string(first));
    EXPECT_FALSE(store->showsStoreButton());
}

// The clinical documents' type is opened by other tests here too, so its
// store items are looked up in a process of their own.
TEST_F(CategoryAppsTest, TheDocumentOverviewInsertsItsAppsAndOpensAStorePage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(documentOverviewShowsAppsAndOpensAStorePage() ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
