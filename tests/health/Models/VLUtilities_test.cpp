/*
 * Checks the app's small helpers: tab positions, time scope names, chart date ranges, joined
 * predicates and plain attributed text. It also reads the English string table and checks that
 * each format asks for no more arguments than its key allows. The fixture points the main bundle
 * at the source tree's resources, and the date tests run on a fixed clock.
 */
#include <gtest/gtest.h>

#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/UserDefaults.h"
#include "healthui/PVAttributedStrings.h"
#include "healthui/PVEntryFormatting.h"
#include "support/TempDir.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace {

class Utilities : public ::testing::Test {
  protected:
    void SetUp() override {
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
    }
    // The resource path is global, so it is cleared again for tests that run later in the same
    // process.
    void TearDown() override { base::Bundle::setMainResourcePath({}); }
};

TEST_F(Utilities, TabPositions) {
    // The mapping is not in order: tab 2 comes first and tab 0 second. An unknown tab such as 9 is
    // passed through unchanged.
    const std::pair<uint64_t, uint64_t> rows[] = {{0, 1}, {1, 3}, {2, 0}, {3, 2}, {4, 4}, {9, 9}};
    for (const auto& [tab, position] : rows)
        EXPECT_EQ(VLIndexForTab(tab), position) << tab;
}

TEST_F(Utilities, TimeScopeNames) {
    EXPECT_EQ(VLStringForPVTimeScope(0, false), "Year");
    EXPECT_EQ(VLStringForPVTimeScope(3, false), "Day");
    EXPECT_EQ(VLStringForPVTimeScope(4, true), "H");
    EXPECT_EQ(VLStringForPVTimeScope(5, false), std::nullopt);
    EXPECT_EQ(VLStringForPVTimeScope(-1, true), std::nullopt);
    EXPECT_EQ(healthui::PVUIStringForInsulinDeliveryReason(1), "Basal");
    EXPECT_EQ(healthui::PVUIStringForInsulinDeliveryReason(2), "Bolus");
}

TEST_F(Utilities, ChartDateRangesOfEachScope) {
    // The clock stands at noon on Sunday 15 March 2020 and is set before the cache is made, so all
    // the ranges below count from that day.
    base::ScopedManualClock clock(*base::Date::fromISO8601("2020-03-15T12:00:00Z"));
    auto cache = base::make<healthui::PVDateCache>();
    const auto none = healthui::PVCalendarDateTransformNone;
    // The week is the seven days that end with today, from 9 March up to midnight on 16 March. It
    // is not the calendar week, which would start on Sunday the 15th.
    auto week = VLGenerateDateRangeForCharts(*cache, 2, none);
    EXPECT_EQ(week.startDate(), base::Date::fromISO8601("2020-03-09T00:00:00Z"));
    EXPECT_EQ(week.endDate(), base::Date::fromISO8601("2020-03-16T00:00:00Z"));
    auto sleepDay =
        VLGenerateDateRangeForCharts(*cache, 3, healthui::PVCalendarDateTransformPreceding6PM);
    // Noon is before 6 PM, so the current sleep day began at 18:00 the evening before.
    EXPECT_EQ(sleepDay.startDate(), base::Date::fromISO8601("2020-03-14T18:00:00Z"));
    auto hour = VLGenerateDateRangeForCharts(*cache, 4, none);
    // The hour scope has no limits, so both ends are empty.
    EXPECT_FALSE(hour.minValue());
    EXPECT_FALSE(hour.maxValue());
    // The year covers twelve months with March 2020 as the last, so it starts on 1 April 2019.
    EXPECT_EQ(VLStartForTimeScope(*cache, 0, none),
              base::Date::fromISO8601("2019-04-01T00:00:00Z"));
}

TEST_F(Utilities, PredicatesJoinOnlyWhenBothAreGiven) {
    const auto a = health::PVPredicate::truePredicate();
    const auto b = health::PVPredicate::falsePredicate();
    EXPECT_FALSE(VLPredicateMatchingPredicates(std::nullopt, std::nullopt));
    // A single predicate comes back as it is, not wrapped in a compound of one.
    EXPECT_EQ(VLPredicateMatchingPredicates(a, std::nullopt), a);
    EXPECT_EQ(VLPredicateMatchingPredicates(std::nullopt, b), b);
    EXPECT_EQ(VLPredicateMatchingPredicates(a, b),
              health::PVPredicate::andPredicateWithSubpredicates({a, b}));
}

TEST_F(Utilities, PlainAttributedStringsAndConstants) {
    auto text = VLAttributedString("Hello");
    EXPECT_EQ(text.string(), "Hello");
    EXPECT_TRUE(text.attributesAtIndex(0).empty());
    EXPECT_STREQ(VLUseDemoDataUserDefault, "UseDemoData");
    EXPECT_STREQ(VLDemoDataSexUserDefault, "DemoDataSex");
    EXPECT_STREQ(VLCompletedBrevantUserDefault, "CompletedBrevant");
    EXPECT_EQ(VLGetDemoDataResourceName(), "demodata");
}

// The app's quantity layouts pass five components and its plain formats two;
// no format may address more, and every one must place the value.
TEST_F(Utilities, TheAppTablesFormatsFitTheirArguments) {
    std::ifstream file(testing_support::sourceDir() /
                       "health/Resources/en/Tivoran-Localizable.json");
    ASSERT_TRUE(file.good());
    const auto table = nlohmann::json::parse(file);
    int checked = 0;
    for (const auto& [key, value] : table.items()) {
        SCOPED_TRACE(key);
        const std::string text = value.get<std::string>();
        bool other = false;
        const int highest = healthui::PVFormatHighestPosition(text, &other);
        EXPECT_FALSE(other) << text;
        // Plain strings keep 0, so a placeholder in one of them fails the test.
        int allowed = 0;
        if (key == "SHOW_ALL_DATA_MIN_MAX" || key == "HEART_RATE_RANGE") {  // minimum and maximum
            allowed = 2;
        } else if (key == "DATA_TYPE_SHARING_EXPLANATION" ||
                   key == "DATA_TYPE_PROVIDERS_EXPLANATION") {  // the data type's name
            allowed = 1;
        } else if (key == "BEDTIME_CONSISTENCY_LATE" ||
                   key == "BEDTIME_CONSISTENCY_EARLY") {  // how far off the bedtime
            allowed = 1;
        } else if (key.size() > 20 &&
                   key.compare(key.size() - 20, 20, "_VALUE_FORMAT_STRING") == 0) {
            // The suffix is 20 characters long. Checking the size first keeps key.size() - 20 from
            // wrapping round on short keys.
            allowed = 5;
        } else {
            // A key's own placeholders, numbers included (written with %@).
            for (size_t i = 0; i + 1 < key.size(); ++i)
                allowed += key[i] == '%' && (key[i + 1] == '@' || key[i + 1] == 'd' ||
                                             key.compare(i, 3, "%ld") == 0);
        }
        // For a key that carries its own placeholders, each %@, %d or %ld in it allows one
        // argument, so a key with two of them allows positions 1 and 2.
        EXPECT_LE(highest, allowed) << text;
        if (allowed > 0) {
            ++checked;
            // The value may be placed by number or in plain order, but a format that drops it
            // would show the user no value.
            EXPECT_TRUE(text.find("%1$@") != std::string::npos ||
                        text.find("%@") != std::string::npos)
                << text;
        }
        if (allowed == 2) {
            EXPECT_EQ(highest, 2) << text;  // value and unit both shown
        }
    }
    // Without this count the test would pass on a table that held no formats at all.
    EXPECT_GE(checked, 4);
}

}  // namespace
