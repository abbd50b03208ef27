/*
 * Checks display types that are made at run time around a given series. The factory either takes
 * name, unit name and formatter directly or takes name, unit name overrides and charting rules
 * from an existing display type. Identifiers come from one counter shared by the whole process, so
 * the tests that expect exact numbers depend on nothing having drawn from it earlier.
 */
#include "ViewControllers/InteractiveCharts/VLInteractiveChartDisplayType.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVLineSeries.h"
#include "healthui/PVUnitPreferenceController.h"

using namespace healthui;

namespace {

// Runs first in this process (the suite's only file that makes these types).
TEST(InteractiveChartDisplayType, IdentifiersStartAt102AndNeverRepeatAcrossThreads) {
    auto series = std::make_shared<PVLineSeries>();
    auto first = VLInteractiveChartDisplayType::make(series, "Duration", "hr", nullptr, 63);
    auto second = VLInteractiveChartDisplayType::make(series, "Consistency", "%", nullptr, 63);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->displayTypeIdentifier(), 102);
    EXPECT_EQ(second->displayTypeIdentifier(), 103);

    // Eight threads draw 200 identifiers each into lists of their own, so the counter is the only
    // thing they contend for. The set drops duplicates, so a size of 8 * 200 = 1600 proves that
    // none repeated, and a lowest value of 104 shows that drawing went on right after 103.
    std::vector<std::vector<int64_t>> taken(8);
    std::vector<std::thread> threads;
    for (auto& list : taken)
        threads.emplace_back([&list] {
            for (int i = 0; i < 200; ++i)
                list.push_back(VLInteractiveChartDisplayType::internalDisplayTypeIdentifier());
        });
    // The lists may be read only after the joins, and destroying a std::thread that is still
    // joinable would end the process.
    for (auto& t : threads)
        t.join();
    std::set<int64_t> all;
    for (const auto& list : taken)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), 1600u);
    EXPECT_EQ(*all.begin(), 104);
}

TEST(InteractiveChartDisplayType, AnswersWithWhatItWasGiven) {
    auto series = std::make_shared<PVLineSeries>();
    auto formatter = std::make_shared<VLInteractiveChartDataFormatter>();
    auto type = VLInteractiveChartDisplayType::make(series, "Efficiency", "%", formatter, 63);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->graphSeries(), series);
    EXPECT_EQ(type->displayName(), "Efficiency");
    EXPECT_EQ(type->categoryIdentifier(), 0);
    EXPECT_EQ(type->description(), "VLInteractiveChartInternalDisplayType(Efficiency)");
    PVUnitPreferenceController units(nullptr);
    EXPECT_EQ(type->unitNameForValue(12, units), "%");
    for (int64_t scope = 0; scope <= 4; ++scope)
        EXPECT_EQ(type->interactiveChartsFormatterForTimeScope(scope), formatter);

    const auto& categories = *PVDisplayCategoryController::sharedInstance();
    // A plain display type supplies the colour to expect until setColor is called; from then on
    // the colour that was set wins.
    const gfx::Color platform =
        PVDisplayType::fromDictionary({0, 63, 0, "x", std::nullopt, nullptr})
            ->colorWithDisplayCategoryController(categories);
    EXPECT_EQ(type->colorWithDisplayCategoryController(categories), platform);
    type->setColor(gfx::Color(0.2, 0.4, 0.6));
    EXPECT_EQ(type->colorWithDisplayCategoryController(categories), gfx::Color(0.2, 0.4, 0.6));

    // A data type code that cannot be used makes the factory return null, so callers have to check
    // the result.
    EXPECT_FALSE(VLInteractiveChartDisplayType::make(series, "Nothing", "", nullptr, 99999));
}

TEST(InteractiveChartDisplayType, KeepsTheBasesNameOverridesAndRules) {
    auto base = PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(6);
    // This form takes no unit name, so the specified one stays empty while the overrides come from
    // the base type.
    auto type =
        VLInteractiveChartDisplayType::make(std::make_shared<PVLineSeries>(), *base, nullptr, 5);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->displayName(), base->displayName());
    EXPECT_EQ(type->unitNameKeyOverrides(), base->unitNameKeyOverrides());
    EXPECT_EQ(type->chartingRules(), base->chartingRules());
    EXPECT_EQ(type->specifiedUnitName(), "");
}

}  // namespace
