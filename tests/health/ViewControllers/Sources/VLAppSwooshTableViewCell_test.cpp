// The recommended-apps row and its tiles: at most 20 tiles, the items of its
// own key only, price and installed texts, icons that reach only the tile
// still showing their app, taps, and the row's height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HealthContentServer.h"
#include "VLStoreDataProvider.h"
#include "ViewControllers/Sources/VLAppCollectionViewCell.h"
#include "ViewControllers/Sources/VLAppSwooshTableViewCell.h"
#include "base/Bundle.h"
#include "base/HttpClient.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/URL.h"
#include "healthui/PVAppImageManager.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "support/TempDir.h"
#include "ui/lists/CollectionView.h"

namespace {

using Tile = VLAppCollectionViewCell;

// Notes the store identifiers of tapped apps.
struct TapRecorder : VLAppSwooshTableViewCellDelegate {
    // Appends instead of overwriting, so a comparison with the whole vector catches a missing tap
    // as well as an extra one.
    void appsCell(VLAppSwooshTableViewCell&, int64_t storeID) override {
        tapped.push_back(storeID);
    }
    std::vector<int64_t> tapped;
};

class VLAppSwooshTableViewCellTest : public ::testing::Test {
  protected:
    // The resource path and the "store" base URL are process-wide, so they are set before a test
    // makes its first row and undone in the destructor. The server is started before its URL is
    // handed to the client.
    VLAppSwooshTableViewCellTest() {
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
        EXPECT_TRUE(server_.start());
        base::HttpClient::shared().setBaseURL("store", base::URL::parse(server_.storeBaseURL()));
    }
    // The main loop is drained first, while server_ and both settings still exist, because members
    // are destroyed only after this body. The image manager is shared by the whole process;
    // without emptying its cache, a later test could find an icon that this one loaded.
    ~VLAppSwooshTableViewCellTest() override {
        base::RunLoop::main().runUntilIdle();
        healthui::PVAppImageManager::sharedImageManager()->removeCachedImages();
        base::HttpClient::shared().setBaseURL("store", std::nullopt);
        base::Bundle::setMainResourcePath({});
    }

    // The notification test posts under the key of category 2, so this identifier and that one
    // must change together.
    static healthui::PVDisplayCategoryPtr fitness() {
        return healthui::PVDisplayCategoryController::sharedInstance()->categoryWithID(2);
    }
    // The row for 85 is the one whose header the height test expects to read "Steps Apps".
    static healthui::PVDisplayTypePtr steps() {
        return healthui::PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(85);
    }

    // An item as the store library answers it; artwork only when asked.
    base::Value item(int64_t id, double price = 0.99, bool artwork = false) const {
        // priceFormatted stays "$0.99" whatever the price is, so item(2, 0) is a free app that
        // still carries a price text.
        auto value = base::Value::dictionary(
            {{"id", id},
             {"name", "App " + std::to_string(id)},
             {"offers", base::Value::array({base::Value::dictionary(
                            {{"price", price}, {"priceFormatted", "$0.99"}})})}});
        // The address is a template with its size and format left open, so a test can recognise
        // the request that results only by its beginning.
        if (artwork)
            value.set("artwork", base::Value::array({base::Value::dictionary(
                                     {{"url", server_.storeBaseURL() + "/artwork/" +
                                                  std::to_string(id) + "/{w}x{h}.{f}"}})}));
        return value;
    }
    // Identifiers run from 1 to count, so a position can be read off them: the item at index 19
    // has identifier 20.
    std::vector<base::Value> items(int64_t count) const {
        std::vector<base::Value> list;
        for (int64_t id = 1; id <= count; ++id)
            list.push_back(item(id));
        return list;
    }

    // The height comes from the row's own contentHeight(), so the frame keeps fitting if the icon
    // size changes. The recorder is owned by the fixture and outlives the row's use in a test.
    std::shared_ptr<VLAppSwooshTableViewCell> categoryRow() {
        auto row = base::make<VLAppSwooshTableViewCell>(fitness(), "row");
        row->setDelegate(recorder_);
        row->setFrame({0, 0, 390, row->contentHeight()});
        return row;
    }
    // The row goes first, so that the strip lays out its tiles in the frame the row has just given
    // it.
    static void layOut(VLAppSwooshTableViewCell& row) {
        row.layoutIfNeeded();
        row.collectionView()->layoutIfNeeded();
    }
    // Lays out before looking up, so that a list set just before is already on the tiles. The
    // result is null when there is no tile at the index or it is of another class, hence the
    // assertions in the tests.
    static std::shared_ptr<Tile> tile(VLAppSwooshTableViewCell& row, int64_t index) {
        layOut(row);
        return std::dynamic_pointer_cast<Tile>(
            row.collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(index, 0)));
    }
    // Tests read storeItems() straight after this call without turning the run loop, so they rely
    // on the row taking the list during the post itself.
    static void postStoreData(const std::string& identifier, const std::vector<base::Value>& list) {
        base::NotificationCenter::defaultCenter().post(
            VLStoreDataProviderReceivedStoreDataNotification, nullptr,
            {{VLStoreDataProviderTypeIdentifierKey, identifier},
             {VLStoreDataProviderStoreDataKey, base::Value::Array(list.begin(), list.end())}});
    }

    healthcontent::HealthContentServer server_;
    std::shared_ptr<TapRecorder> recorder_ = std::make_shared<TapRecorder>();
};

TEST_F(VLAppSwooshTableViewCellTest, ShowsAtMostTwentyTilesAndIgnoresTheSameList) {
    auto row = categoryRow();
    // Of the identifiers 1 to 25 the first 20 stay, so the last one kept is 20 and not 25.
    row->setStoreItems(items(25));
    ASSERT_EQ(row->storeItems().size(), 20u);
    EXPECT_EQ(row->collectionView()->numberOfItemsInSection(0), 20);
    EXPECT_EQ(row->storeItems().back()["id"].asInt64(), 20);
    auto first = tile(*row, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleLabel()->text(), "App 1");

    // The stored 20 again reload nothing: the first tile keeps the image set on it.
    auto marker = healthui::PVAppImageManager::sharedImageManager()->genericAppIcon();
    // A copy looks the same as the default icon but is another object, so comparing pointers tells
    // whether the tile was left alone.
    auto other = std::make_shared<gfx::Image>(*marker);
    first->setImage(other, false);
    // The explicit copy keeps the argument apart from the row's own list, so the lists can only be
    // found equal by their contents.
    row->setStoreItems(std::vector<base::Value>(row->storeItems()));
    layOut(*row);
    EXPECT_EQ(tile(*row, 0)->icon()->image(), other);
    // The 25 again differ from the 20 held: the tiles are made again.
    row->setStoreItems(items(25));
    EXPECT_NE(tile(*row, 0)->icon()->image(), other);

    row->setStoreItems({});
    EXPECT_EQ(row->collectionView()->numberOfItemsInSection(0), 0);
}

TEST_F(VLAppSwooshTableViewCellTest, TakesItemsFromTheNotificationForItsOwnKeyOnly) {
    auto row = categoryRow();
    row->setStoreItems(items(3));
    // The three items staying put shows that the key inside the notification is checked, not just
    // the notification's name.
    postStoreData(*VLStoreDataProvider::typeIdentifierForPVDisplayCategoryIdentifier(4), items(5));
    EXPECT_EQ(row->storeItems().size(), 3u);
    postStoreData(*VLStoreDataProvider::typeIdentifierForPVDisplayCategoryIdentifier(2), items(5));
    EXPECT_EQ(row->storeItems().size(), 5u);

    // A display type's row listens for its object type's key.
    auto typeRow = base::make<VLAppSwooshTableViewCell>(steps(), "row");
    // Nothing was set on typeRow beforehand, so its count going from 0 to 4 depends only on which
    // key each post carries.
    postStoreData(*VLStoreDataProvider::typeIdentifierForPVDisplayCategoryIdentifier(2), items(4));
    EXPECT_TRUE(typeRow->storeItems().empty());
    postStoreData(VLStoreDataProvider::typeIdentifierForPVDisplayType(*steps()), items(4));
    EXPECT_EQ(typeRow->storeItems().size(), 4u);
}

TEST_F(VLAppSwooshTableViewCellTest, TilesShowThePriceOrThatTheAppIsInstalled) {
    auto row = categoryRow();
    auto installed = item(3);
    // This item still has its 0.99 offer, so the case shows that being installed wins over the
    // price.
    installed.set(VLAppTableViewCellIsInstalledKey, true);
    auto noOffer = base::Value::dictionary({{"id", 4}, {"name", "App 4"}});
    row->setStoreItems({item(1), item(2, 0), installed, noOffer});
    // Item 2 expects an empty text although its priceFormatted is "$0.99": the numeric price of 0
    // decides. Item 4 has no offers at all and must end up empty too.
    struct Case {
        int64_t index;
        const char* price;
    } cases[] = {{0, "$0.99"}, {1, ""}, {2, "Installed"}, {3, ""}};
    for (const auto& c : cases) {
        auto shown = tile(*row, c.index);
        ASSERT_TRUE(shown) << c.index;
        EXPECT_EQ(shown->priceLabel()->text(), c.price) << c.index;
    }
    // The price's baseline sits below the title's, and both below the icon.
    auto first = tile(*row, 0);
    // Y grows downwards. The price is compared with the title's top edge only, so the two label
    // frames may overlap.
    EXPECT_GT(first->titleLabel()->frame().minY(), first->icon()->frame().maxY());
    EXPECT_GT(first->priceLabel()->frame().minY(), first->titleLabel()->frame().minY());
}

TEST_F(VLAppSwooshTableViewCellTest, IconsReachOnlyTheTileStillShowingTheirApp) {
    auto row = categoryRow();
    const auto generic = healthui::PVAppImageManager::sharedImageManager()->genericAppIcon();
    row->setStoreItems({item(7, 0.99, true)});
    auto shown = tile(*row, 0);
    ASSERT_TRUE(shown);
    // The main loop has not turned since the tile was made, so no loaded icon can have been handed
    // over yet.
    EXPECT_EQ(shown->icon()->image(), generic);
    ASSERT_TRUE(
        base::RunLoop::main().runUntil([&] { return shown->icon()->image() != generic; }, 10));
    EXPECT_EQ(shown->icon()->image()->size(), (gfx::Size{60, 60}));
    // Kept because the cache is asked by address and scale together further down.
    const double scale = shown->icon()->image()->scale();

    // A tile reused for an app without artwork before the late icon lands keeps the default.
    row->setStoreItems({item(8, 0.99, true)});
    // Looking the tile up lays it out, which is what makes it ask for the icon of app 8 before app
    // 9 takes its place.
    auto reused = tile(*row, 0);
    row->setStoreItems({item(9)});
    // If the strip made a new tile here, the late icon would have no reused tile to reach and the
    // test would prove nothing.
    ASSERT_EQ(tile(*row, 0), reused);
    std::string url;
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] {
            // Recorded paths begin with "/store", which storeBaseURL() already contains, so it is
            // cut off: "/store/artwork/8/x" becomes the base URL followed by "/artwork/8/x".
            for (const auto& path : server_.requests())
                if (path.starts_with("/store/artwork/8/"))
                    url = server_.storeBaseURL() + path.substr(std::string("/store").size());
            return !url.empty();
        },
        10));
    // The image is cached in the same main-queue step that hands it over.
    auto& images = *healthui::PVAppImageManager::sharedImageManager();
    // Waiting for the cache, not for a fixed time, proves that the late icon arrived. The default
    // icon below then means it was kept off the tile, not that it is still loading.
    ASSERT_TRUE(
        base::RunLoop::main().runUntil([&] { return images.hasCachedImageAtURL(url, scale); }, 10));
    EXPECT_EQ(reused->icon()->image(), generic);
    EXPECT_EQ(reused->titleLabel()->text(), "App 9");
}

TEST_F(VLAppSwooshTableViewCellTest, ATapHandsTheStoreIdentifierToTheDelegate) {
    auto row = categoryRow();
    row->setStoreItems({item(41), item(42)});
    layOut(*row);
    // Index 1 is the second item, so 42 shows that the app's identifier is handed over and not the
    // position.
    row->didSelectItemAtIndexPath(*row->collectionView(), ui::IndexPath::forItem(1, 0));
    EXPECT_EQ(recorder_->tapped, (std::vector<int64_t>{42}));
}

TEST_F(VLAppSwooshTableViewCellTest, ContentHeightAddsTheHeaderOffsetInBothModes) {
    // The icon library's home-screen icon is 60 points.
    EXPECT_EQ(VLAppSwooshTableViewCell::iconSize(), (gfx::Size{60, 60}));
    auto category = base::make<VLAppSwooshTableViewCell>(fitness(), "row");
    EXPECT_EQ(category->displayMode(), 0u);
    // 158 in all for a category, which has no header label.
    EXPECT_DOUBLE_EQ(category->contentHeight(), 48 + 60 + 50);
    EXPECT_FALSE(category->headerLabel());
    auto type = base::make<VLAppSwooshTableViewCell>(steps(), "row");
    // 182 in all, 24 more than the category row.
    EXPECT_DOUBLE_EQ(type->contentHeight(), 48 + 60 + 74);
    ASSERT_TRUE(type->headerLabel());
    EXPECT_EQ(type->headerLabel()->text(), "Steps Apps");

    // A row its table makes is built by setDisplayType, once.
    auto reused = base::make<VLAppSwooshTableViewCell>();
    EXPECT_FALSE(reused->collectionView());
    reused->setDisplayType(steps());
    auto strip = reused->collectionView();
    ASSERT_TRUE(strip);
    // Setting the type again must keep the same strip object instead of building a second one.
    reused->setDisplayType(steps());
    EXPECT_EQ(reused->collectionView(), strip);
}

}  // namespace
