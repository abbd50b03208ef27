// The statistics and blood-pressure formatters over tables of records: the
// entries, their statistics and data types, where the unit shows, the daily
// average over mixed buckets and blood pressure with a member missing.

#include <gtest/gtest.h>

#include "InteractiveCharts/VLInteractiveChartBloodPressureData.h"
#include "InteractiveCharts/VLInteractiveChartBloodPressureFormatter.h"
#include "InteractiveCharts/VLInteractiveChartCategoryValueData.h"
#include "InteractiveCharts/VLInteractiveChartCategoryValueFormatter.h"
#include "InteractiveCharts/VLInteractiveChartGenericStatFormatter.h"
#include "InteractiveCharts/VLInteractiveChartInsulinData.h"
#include "InteractiveCharts/VLInteractiveChartInsulinFormatter.h"
#include "InteractiveCharts/VLInteractiveChartNumberData.h"
#include "InteractiveCharts/VLInteractiveChartNumberFormatter.h"
#include "InteractiveCharts/VLInteractiveChartSinglePointData.h"
#include "InteractiveCharts/VLInteractiveChartTimePeriodData.h"
#include "InteractiveCharts/VLInteractiveChartTimePeriodFormatter.h"
#include "Models/Categories/VLDisplayTypeInteractiveCharts.h"
#include "base/FileSystem.h"
#include "base/UserDefaults.h"
#include "health/PVBehavior.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "support/TempDir.h"

using healthui::PVNumberRange;

namespace {

// A compact form of one record for the tables below: a plain value by default, standing for a
// single sample in a day-long bucket.
struct Point {
    Point(double v, std::optional<std::pair<double, double>> r = {}, int64_t c = 1, bool d = true)
        : value(v), range(r), count(c), day(d) {}
    double value;
    std::optional<std::pair<double, double>> range;
    int64_t count;
    bool day;  // a day-long bucket, else a month
};

std::shared_ptr<healthui::PVGraphSeriesChartData> record(const Point& p) {
    auto data = std::make_shared<VLInteractiveChartSinglePointData>();
    data->setValue(p.value);
    data->setUnit(health::PVUnit::countUnit());
    data->setRecordCount(p.count);
    // The least and greatest values are set only together with the range flag; without them the
    // record stands for a single value.
    if (p.range) {
        data->setRepresentsRange(true);
        data->setMinValue(p.range->first);
        data->setMaxValue(p.range->second);
    }
    base::DateComponents interval;
    if (p.day)
        interval.setDay(1);
    else
        interval.setMonth(1);
    // The interval is how the formatter tells a day's bucket from a month's, and the daily average
    // depends on that.
    data->setStatisticsInterval(interval);
    return data;
}

class FormatterTest : public ::testing::Test {
  protected:
    // Makes a formatter of the given class with its display type and unit controller already set,
    // as both bear on the text and its unit. The controller is shared by all formatters of one
    // test.
    template <class Formatter>
    std::shared_ptr<Formatter> make(int64_t displayType) {
        auto formatter = std::make_shared<Formatter>();
        formatter->setDisplayType(
            healthui::PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(
                displayType));
        formatter->setUnitController(units);
        return formatter;
    }

    // "type/data:text" per entry.
    static std::vector<std::string> describe(
        const std::optional<std::vector<VLSelectedRangeData>>& entries) {
        // Turns entries into plain strings so that a failure is easy to read. A result that is
        // absent becomes "none", while a list with no entries stays empty; the tables tell the two
        // apart.
        std::vector<std::string> out;
        if (!entries)
            return {"none"};
        for (const auto& e : *entries)
            out.push_back(std::to_string(e.statisticsType) + "/" + std::to_string(e.dataType) +
                          ":" + e.attributedString.string());
        return out;
    }

    std::shared_ptr<healthui::PVUnitPreferenceController> units =
        std::make_shared<healthui::PVUnitPreferenceController>(nullptr);
};

TEST_F(FormatterTest, StatisticsOfSinglePointRecords) {
    struct Row {
        const char* name;
        std::vector<Point> points;
        std::vector<uint64_t> items;
        std::vector<std::string> expected;
    };
    // Items ask for statistics: 2 least, 4 greatest, 8 average, 16 total, 32 change, 128 daily
    // average. A single record answers with its own value whatever is asked. The change from 10 to
    // 9 reads as 1, its direction told by type 6. Each value is weighted by its record count, so
    // 10 three times and 20 once total 50. The unit goes on the last item asked for, so it is lost
    // when that item makes no entry. Daily averages leave month buckets out: 15 comes from 10 and
    // 20, while the total is 300 * 30 + 10 + 20 = 9,030.
    const Row rows[] = {
        {"one plain point", {{72}}, {8, 16}, {"0/0:72 steps"}},
        {"one point with a range", {{70, {{60, 80}}}}, {2, 4}, {"1/0:60", "2/0:80 steps"}},
        {"average then a decrease", {{10}, {12}, {9}}, {8, 32}, {"3/0:10", "6/0:1 step"}},
        {"no items: the average", {{10}, {20}}, {}, {"3/0:15 steps"}},
        {"an unlisted item last shows no unit", {{10}, {20}}, {8, 64}, {"3/0:15"}},
        {"total counts every record", {{10, {}, 3}, {20, {}, 1}}, {16}, {"4/0:50 steps"}},
        {"daily average over day buckets", {{10, {}, 2}, {20, {}, 2}}, {128}, {"7/0:15 steps"}},
        {"daily average over month buckets only",
         {{300, {}, 30, false}, {310, {}, 31, false}},
         {128},
         {}},
        {"a month bucket before two day buckets",
         {{300, {}, 30, false}, {10}, {20}},
         {128, 16},
         {"7/0:15", "4/0:9,030 steps"}},
        {"no records", {}, {8}, {"none"}},
    };
    auto formatter = make<VLInteractiveChartGenericStatFormatter>(85);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VLInteractiveChartDataFormatter::Records records;
        for (const auto& point : row.points)
            records.push_back(record(point));
        EXPECT_EQ(
            describe(formatter->formattedSelectedRangeLabelDataWithChartData(records, row.items)),
            row.expected);
    }
}

// Makes one reading; either member may be missing, as an absent range and not as zero.
std::shared_ptr<healthui::PVGraphSeriesChartData> pressure(std::optional<PVNumberRange> systolic,
                                                           std::optional<PVNumberRange> diastolic) {
    auto data = std::make_shared<VLInteractiveChartBloodPressureData>();
    data->setSystolicRange(systolic);
    data->setDiastolicRange(diastolic);
    return data;
}

TEST_F(FormatterTest, BloodPressureRangesStartAtTheFirstRecordHavingEachMember) {
    struct Row {
        const char* name;
        VLInteractiveChartDataFormatter::Records records;
        std::vector<std::string> expected;
    };
    // Each member's range grows over the records that have it: 120 and 130 give 120–130. In the
    // diastolic-only case the systolic range starts at the second record, where counting the
    // missing one as 0 would give 0–120. A member found nowhere keeps its place as "No Data", and
    // the unit follows the diastolic entry only.
    const Row rows[] = {
        {"two readings",
         {pressure(PVNumberRange{120, 120}, PVNumberRange{80, 80}),
          pressure(PVNumberRange{130, 130}, PVNumberRange{85, 85})},
         {"0/1:120\u2013130", "0/2:80\u201385 mmHg"}},
        {"equal ends read as one number",
         {pressure(PVNumberRange{120, 120}, PVNumberRange{80, 80})},
         {"0/1:120", "0/2:80 mmHg"}},
        {"a diastolic-only record first",
         {pressure(std::nullopt, PVNumberRange{70, 70}),
          pressure(PVNumberRange{120, 120}, PVNumberRange{80, 80})},
         {"0/1:120", "0/2:70\u201380 mmHg"}},
        {"no systolic at all",
         {pressure(std::nullopt, PVNumberRange{70, 70})},
         {"0/1:No Data", "0/2:70 mmHg"}},
        {"nothing", {}, {"none"}},
    };
    auto formatter = make<VLInteractiveChartBloodPressureFormatter>(13);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(formatter->formattedSelectedRangeLabelDataWithChartData(row.records)),
                  row.expected);
    }
}

TEST_F(FormatterTest, WithPortraitRangesOffBloodPressureShowsTheFirstPairBehindArrows) {
    testing_support::TempDir dir;
    // The directory must be changed before the defaults are reset, so that the fresh defaults are
    // tied to the temporary directory and the switch set below is not written among real settings.
    base::setApplicationDataDirectory(dir.path());
    base::UserDefaults::resetStandardUserDefaults();
    base::UserDefaults::standardUserDefaults()->setBool(
        true, health::kPVInternalSettingsKeyDisableInteractivePortraitChartsAndRanges);
    auto formatter = make<VLInteractiveChartBloodPressureFormatter>(13);
    const auto entries = formatter->formattedSelectedRangeLabelDataWithChartData(
        {pressure(PVNumberRange{118, 124}, PVNumberRange{80, 80}),
         pressure(PVNumberRange{140, 140}, PVNumberRange{90, 90})});
    // The directory and defaults are put back before the first check, because a failed ASSERT
    // leaves the test at once and the switch would stay on for those that follow.
    base::setApplicationDataDirectory({});
    base::UserDefaults::resetStandardUserDefaults();
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u) << "one entry, not the two ranges";
    const auto& entry = entries->front();
    EXPECT_EQ(entry.statisticsType, 0);
    EXPECT_EQ(entry.dataType, 0);
    // Two arrow attachments, the first record's pair around the separator, the unit.
    const std::string text = entry.attributedString.string();
    size_t attachments = 0;
    // An attachment's character takes three bytes in UTF-8. Going on one byte further lands inside
    // it, so the same one cannot be found twice.
    for (size_t at = text.find("\uFFFC"); at != std::string::npos; at = text.find("\uFFFC", at + 1))
        ++attachments;
    EXPECT_EQ(attachments, 2u);
    EXPECT_NE(text.find("118\u2013124"), std::string::npos) << text;
    EXPECT_NE(text.find("/"), std::string::npos) << text;
    // The second record's 140 would show up if the ranges were still joined over the records.
    EXPECT_EQ(text.find("140"), std::string::npos) << "only the first record";
    EXPECT_NE(text.find("mmHg"), std::string::npos) << text;
}

// Only basal and total are stored. There is no bolus value to set, since the formatter gets it by
// subtraction.
std::shared_ptr<healthui::PVGraphSeriesChartData> insulin(double basal, double total) {
    auto data = std::make_shared<VLInteractiveChartInsulinData>();
    data->setBasalValue(basal);
    data->setTotalValue(total);
    return data;
}

TEST_F(FormatterTest, InsulinSplitsBasalAndBolus) {
    auto formatter = make<VLInteractiveChartInsulinFormatter>(96);
    struct Row {
        const char* name;
        VLInteractiveChartDataFormatter::Records records;
        std::vector<uint64_t> items;
        std::vector<std::string> expected;
    };
    // Bolus is total less basal: 25 - 10 = 15 for one record, and 30 - 14 = 16 for the two
    // together. Adding 64 to an item asks for the split, so 72 is the split average and 80 the
    // split total. A lone record's parts carry statistic 0, having nothing to average. Both parts
    // show the unit. With no items the list is empty, unlike the statistics formatter, which falls
    // back to the average.
    const Row rows[] = {
        {"one record, split average", {insulin(10, 25)}, {72}, {"0/3:10 IU", "0/4:15 IU"}},
        {"two records, split total",
         {insulin(10, 25), insulin(4, 5)},
         {80},
         {"4/3:14 IU", "4/4:16 IU"}},
        {"average of all", {insulin(10, 25), insulin(4, 5)}, {8}, {"3/0:15 IU"}},
        {"no items", {insulin(10, 25)}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(formatter->formattedSelectedRangeLabelDataWithChartData(row.records,
                                                                                   row.items)),
                  row.expected);
    }
}

TEST_F(FormatterTest, CountsAndCategoriesReadAsOneEntry) {
    auto count = make<VLInteractiveChartNumberFormatter>(79);
    // The unit comes from a localized format that takes the number, which is why the sum of 1 and
    // 2 reads as "3 times".
    count->setUnitFormatString("SEXUAL_ACTIVITY_UNIT");
    VLInteractiveChartDataFormatter::Records numbers;
    for (double v : {1.0, 2.0}) {
        auto data = std::make_shared<VLInteractiveChartNumberData>();
        data->setValue(v);
        data->setNumberFormatter(&healthui::PVIntegerFormatter());
        numbers.push_back(data);
    }
    EXPECT_EQ(describe(count->formattedSelectedRangeLabelDataWithChartData(numbers)),
              std::vector<std::string>{"0/0:3 times"});

    auto category = make<VLInteractiveChartCategoryValueFormatter>(79);
    auto one = std::make_shared<VLInteractiveChartCategoryValueData>();
    one->setValue(0);
    // Only the number of entries is checked, not the wording of the category.
    EXPECT_EQ(describe(category->formattedSelectedRangeLabelDataWithChartData({one})).size(), 1u);
    // Two category values have no meaningful sum or average, so more than one record gives no
    // result, even when they are equal.
    EXPECT_EQ(describe(category->formattedSelectedRangeLabelDataWithChartData({one, one})),
              std::vector<std::string>{"none"});
}

TEST_F(FormatterTest, EachDisplayTypeGetsItsFormatter) {
    const auto* types = healthui::PVDisplayTypeController::sharedInstance().get();
    // Names the class of formatter a display type gets. The casts are tried from the top and the
    // first that fits wins, so a class derived from another in the list has to be tried before its
    // base.
    const auto kind = [&](int64_t identifier, int64_t scope) -> std::string {
        auto f = vl_interactiveChartsFormatterForTimeScope(
            *types->displayTypeWithIdentifier(identifier), scope);
        if (std::dynamic_pointer_cast<VLInteractiveChartInsulinFormatter>(f))
            return "insulin";
        if (std::dynamic_pointer_cast<VLInteractiveChartGenericStatFormatter>(f))
            return "stats";
        if (std::dynamic_pointer_cast<VLInteractiveChartBloodPressureFormatter>(f))
            return "pressure";
        if (std::dynamic_pointer_cast<VLInteractiveChartNumberFormatter>(f))
            return "number";
        return "other";
    };
    EXPECT_EQ(kind(96, 2), "insulin");
    EXPECT_EQ(kind(13, 2), "pressure");
    EXPECT_EQ(kind(85, 2), "stats");
    EXPECT_EQ(kind(79, 2), "number");
}

std::shared_ptr<VLInteractiveChartTimePeriodData> period(double seconds,
                                                         int64_t count = 1,
                                                         bool day = true) {
    auto data = std::make_shared<VLInteractiveChartTimePeriodData>();
    // The seconds are for the whole bucket. Unlike the values of single-point records, they are
    // not multiplied by the record count when a total is made.
    data->setTimePeriod(seconds);
    data->setRecordCount(count);
    base::DateComponents interval;
    if (day)
        interval.setDay(1);
    else
        interval.setMonth(1);
    data->setStatisticsInterval(interval);
    return data;
}

TEST_F(FormatterTest, DurationsWithADailyAverageOverTheTrailingDays) {
    auto formatter = make<VLInteractiveChartTimePeriodFormatter>(90);
    // The text of one duration, as a single record reads it.
    const auto text = [&](double seconds) {
        // Expected texts come from the formatter itself, read from a single record, so the rows
        // check which duration is shown without fixing how the locale writes it.
        return formatter->formattedSelectedRangeLabelDataWithChartData({period(seconds)}, {}, 0)
            ->front()
            .attributedString.string();
    };
    struct Row {
        const char* name;
        VLInteractiveChartDataFormatter::Records records;
        std::vector<uint64_t> items;
        int64_t dataType;
        std::vector<std::string> expected;
    };
    // Entries follow the order of the items, not of the records. The average is (3600 + 1800 +
    // 1800) / 3 = 2400. With a month in front, the daily average takes only the two days, (1800 +
    // 3600) / 2 = 2700, while the total takes all three, 90000 + 5400 = 95400. With months alone
    // the list is empty but still present.
    const Row rows[] = {
        {"one record keeps the caller's data type", {period(1800)}, {8}, 5, {"0/5:" + text(1800)}},
        {"shortest, longest, average",
         {period(3600), period(1800), period(1800)},
         {2, 4, 8},
         0,
         {"1/0:" + text(1800), "2/0:" + text(3600), "3/0:" + text(2400)}},
        {"a month bucket before two day buckets",
         {period(90000, 30, false), period(1800), period(3600)},
         {128, 16},
         0,
         {"7/0:" + text(2700), "4/0:" + text(95400)}},
        {"no day buckets: no daily average",
         {period(90000, 30, false), period(900, 2, false)},
         {128},
         0,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(formatter->formattedSelectedRangeLabelDataWithChartData(
                      row.records, row.items, row.dataType)),
                  row.expected);
    }
}

}  // namespace
