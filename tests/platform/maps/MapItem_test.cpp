// The maps module loaded at run time: a coordinate becomes a map item whose
// address the application opens, and a missing module says so once on the
// console and gives no map items.

#include <gtest/gtest.h>

#include "base/FileSystem.h"
#include "maps/MapItem.h"
#include "maps/SoftLinkedMaps.h"
#include "support/TempDir.h"

namespace {

class MapItemTest : public ::testing::Test {
  protected:
    void SetUp() override { base::setApplicationDataDirectory(dir.path()); }
    void TearDown() override {
        maps::SoftLinkedMaps::setLibraryPathForTesting(std::nullopt);
        base::setApplicationDataDirectory({});
    }
    std::string openedURLs() const {
        auto text = base::readFile(dir.path() / "opened-urls.txt");
        return text.ok() ? *text : std::string();
    }
    testing_support::TempDir dir;
};

}  // namespace

TEST_F(MapItemTest, ACoordinateOpensAsAGeoAddress) {
    maps::SoftLinkedMaps::setLibraryPathForTesting(MAPS_TEST_MODULE_PATH);
    ASSERT_NE(maps::SoftLinkedMaps::shared(), nullptr);
    EXPECT_EQ(maps::SoftLinkedMaps::shared(), maps::SoftLinkedMaps::shared()) << "loaded once";

    auto item = maps::MapItem::withCoordinate(-33.8688, 151.2093);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->url(), "geo:-33.86880000,151.20930000");
    EXPECT_TRUE(item->openInMaps());
    EXPECT_EQ(openedURLs(), "geo:-33.86880000,151.20930000\n");

    EXPECT_FALSE(maps::MapItem::withCoordinate(91, 0)) << "no such place";
}

TEST_F(MapItemTest, AMissingModuleIsReportedOnceAndGivesNoItems) {
    auto missing = dir.path() / "nowhere" / "libmaps.so";
    maps::SoftLinkedMaps::setLibraryPathForTesting(missing);
    testing::internal::CaptureStderr();
    EXPECT_EQ(maps::SoftLinkedMaps::shared(), nullptr);
    EXPECT_FALSE(maps::MapItem::withCoordinate(48.2082, 16.3738));
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(console, "### Failed to Soft Linked: " + missing.string() + "\n")
        << "one line for the process, not one a use";
    EXPECT_EQ(openedURLs(), "");
}

TEST_F(MapItemTest, AModuleWithoutTheEntryPointsIsNoModule) {
    // A library that loads but is not the maps module: the maths library.
    maps::SoftLinkedMaps::setLibraryPathForTesting("libm.so.6");
    testing::internal::CaptureStderr();
    EXPECT_EQ(maps::SoftLinkedMaps::shared(), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("### Failed to Soft Linked: libm.so.6"),
              std::string::npos);
}
