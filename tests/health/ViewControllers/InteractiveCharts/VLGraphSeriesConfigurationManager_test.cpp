/*
 * Checks how the manager files graph series configurations under zoom levels and finds them again
 * by display type or by series. The helpers pair a display type from the shared controller with a
 * fresh line series, so two configurations for one type can be told apart by their series. The
 * tests add at chosen zooms, look up, remove by type across zooms and reset, and they keep a zoom
 * that was never filed apart from one that is filed but empty.
 */
#include "ViewControllers/GeneralUIElements/VLGraphSeriesConfigurationManager.h"

#include <gtest/gtest.h>

#include "base/Assert.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVLineSeries.h"

using namespace healthui;

namespace {

PVDisplayTypePtr type(int64_t id) {
    return PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(id);
}

VLGraphSeriesConfigurationPtr configuration(int64_t id) {
    auto c = std::make_shared<VLGraphSeriesConfiguration>();
    c->setDisplayType(type(id));
    c->setGraphSeries(std::make_shared<PVLineSeries>());
    return c;
}

TEST(GraphSeriesConfigurationManager, MapsZoomsToLevels) {
    struct Row {
        int64_t zoom;
        int64_t level;
    };
    // For zooms 0 to 4 the level is 5 minus the zoom, while -1 and 9 both give 3, the level of
    // zoom 2. Zoom 5 belongs to neither group and is tried apart below because it asserts.
    for (const Row& row :
         {Row{0, 5}, Row{1, 4}, Row{2, 3}, Row{3, 2}, Row{4, 1}, Row{-1, 3}, Row{9, 3}})
        EXPECT_EQ(VLGraphSeriesConfigurationManager::zoomLevelForGraphZoom(row.zoom), row.level)
            << "zoom " << row.zoom;
    try {
        VLGraphSeriesConfigurationManager::zoomLevelForGraphZoom(5);
        FAIL() << "zoom 5 is a programming error";
    } catch (const base::AssertionFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("Invalid zoom level provided"),
                  std::string::npos);
    }
}

TEST(GraphSeriesConfigurationManager, FilesAndFindsByTypeAndSeries) {
    VLGraphSeriesConfigurationManager manager;
    EXPECT_FALSE(manager.allGraphSeriesForZoom(2));
    auto a = configuration(3);
    auto b = configuration(52);
    manager.addConfiguration(a, 2);
    manager.addConfiguration(b, 2);
    // With a at zooms 0 and 2, the checks below can show that the type list merges duplicates and
    // that one removal reaches both zooms.
    manager.addConfiguration(a, 0);
    EXPECT_EQ(manager.configurationForDisplayType(*type(3), 2), a);
    EXPECT_EQ(manager.configurationForGraphSeries(*b->graphSeries(), 2), b);
    EXPECT_FALSE(manager.configurationForDisplayType(*type(52), 0));
    EXPECT_FALSE(manager.configurationForDisplayType(*type(3), 1));  // a level never filed
    ASSERT_TRUE(manager.allGraphSeriesForZoom(2));
    EXPECT_EQ(*manager.allGraphSeriesForZoom(2),
              (std::vector<PVGraphSeriesPtr>{a->graphSeries(), b->graphSeries()}));
    // Zooms 0 to 4, each type once.
    const auto all = manager.allDisplayTypes();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->displayTypeIdentifier(), 3);
    EXPECT_EQ(all[1]->displayTypeIdentifier(), 52);

    manager.removeConfigurationsForDisplayType(*type(3));
    EXPECT_FALSE(manager.configurationForDisplayType(*type(3), 0));
    EXPECT_EQ(*manager.allGraphSeriesForZoom(2), (std::vector<PVGraphSeriesPtr>{b->graphSeries()}));
    manager.removeConfigurationsForDisplayType(*type(3));  // not filed: nothing changes
    EXPECT_EQ(manager.allGraphSeriesForZoom(2)->size(), 1u);
    manager.reset();
    ASSERT_TRUE(manager.allGraphSeriesForZoom(2));  // the level stays, empty
    EXPECT_TRUE(manager.allGraphSeriesForZoom(2)->empty());
}

TEST(GraphSeriesConfigurationManager, ASecondConfigurationReplacesTheFirstSeries) {
    VLGraphSeriesConfigurationManager manager;
    auto first = configuration(3);
    auto second = configuration(3);
    manager.addConfiguration(first, 2);
    // This is the same type at the same zoom again. The first series has to leave both the list
    // and the lookup by series, or the removal by type below could leave it behind.
    manager.addConfiguration(second, 2);
    EXPECT_EQ(*manager.allGraphSeriesForZoom(2),
              (std::vector<PVGraphSeriesPtr>{second->graphSeries()}));
    EXPECT_FALSE(manager.configurationForGraphSeries(*first->graphSeries(), 2));
    manager.removeConfigurationsForDisplayType(*type(3));
    EXPECT_TRUE(manager.allGraphSeriesForZoom(2)->empty());
}

}  // namespace
