// The chart header: columns with their keys and separators, the key words of
// a datum in both reading orders, the no-data state, and the deferred reload
// that a newer one supersedes.

#include "InteractiveCharts/VLInteractiveChartCurrentValueView.h"

#include <gtest/gtest.h>

#include "InteractiveCharts/VLCurrentValueViewDataSource.h"
#include "InteractiveCharts/VLSelectedRangeFormatter.h"
#include "InteractiveCharts/VLSelectedRangeIcon.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/AttributedText.h"
#include "support/ScopedLocale.h"
#include "support/ScopedTimeZone.h"

namespace {

// Serves columns that a test can swap between reloads. Each reload asks for the number of columns
// once, so the counter there tells how many reloads have really run.
struct FixedSource : VLInteractiveChartCurrentValueViewDataSource {
    int64_t numberOfColumnsForCurrentValueView(VLInteractiveChartCurrentValueView&) override {
        ++asked;
        return static_cast<int64_t>(columns.size());
    }
    std::string dateStringForCurrentValueView(VLInteractiveChartCurrentValueView&) override {
        return "Mar 2024";
    }
    VLSelectedRangeData selectedRangeDataForColumnAtIndex(int64_t index) override {
        // The index is not checked here; it has to stay below the count given by the method above.
        return columns[static_cast<size_t>(index)];
    }
    gfx::Color textColorForCurrentValueView(VLInteractiveChartCurrentValueView&) override {
        return gfx::Color::systemOrange();
    }
    std::vector<VLSelectedRangeData> columns;
    int asked = 0;
};

// Builds one column. The first number is the statistic, the second says which part of the data it
// describes, and the text is the value as shown.
VLSelectedRangeData datum(int64_t statistics, int64_t data, const char* value) {
    VLSelectedRangeData d(statistics);
    d.dataType = data;
    d.attributedString = base::AttributedString(value);
    return d;
}

TEST(CurrentValueView, JoinsColumnsWithTheirKeys) {
    struct Row {
        std::vector<VLSelectedRangeData> columns;
        const char* text;
    };
    // One space parts a key from its value and two part the columns. Statistics 1 to 4 read as
    // MIN, MAX, AVG and TOTAL, and 0 has no key. U+FFFC is the character that holds an
    // attachment's place, so in the text it stands for an icon.
    const Row rows[] = {
        {{datum(0, 0, "72")}, "72"},
        {{datum(4, 0, "9,958")}, "TOTAL 9,958"},
        {{datum(1, 0, "60"), datum(2, 0, "80"), datum(3, 0, "70")}, "MIN 60  MAX 80  AVG 70"},
        // Blood pressure and changes show icons in place of the words.
        {{datum(0, 1, "120"), datum(0, 2, "80")}, "\uFFFC 120  \uFFFC 80"},
        {{datum(6, 0, "1")}, "\uFFFC 1"},
    };
    auto view = base::make<VLInteractiveChartCurrentValueView>();
    auto source = std::make_shared<FixedSource>();
    view->setDataSource(source);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        source->columns = row.columns;
        view->reloadData();
        EXPECT_EQ(view->valueLabel()->text(), row.text);
        EXPECT_EQ(view->dateLabel()->text(), "Mar 2024");
        EXPECT_EQ(view->valueLabel()->textColor(), gfx::Color::systemOrange());
    }
    source->columns.clear();
    // With no columns the label says so in words; a stale value from the last row must not stay
    // behind.
    view->reloadData();
    EXPECT_EQ(view->valueLabel()->text(), "No Data");
}

TEST(CurrentValueView, KeyWordsFollowTheReadingOrder) {
    const VLSelectedRangeData systolicAverage = datum(3, 1, "120");
    EXPECT_EQ(VLSelectedRangeFormatter::stringForSelectedRangeData(systolicAverage),
              "SYSTOLIC AVG");
    // Insulin's split names its delivery reasons.
    EXPECT_EQ(VLSelectedRangeFormatter::stringForSelectedRangeData(datum(4, 3, "5")),
              "BASAL TOTAL");
    EXPECT_EQ(VLSelectedRangeFormatter::stringForSelectedRangeData(datum(0, 4, "2")), "BOLUS");
    // The locale holds until the end of the test, so the left-to-right checks have to come before
    // it. In Arabic the statistic comes ahead of the data word.
    testing_support::ScopedLocale arabic("ar");
    EXPECT_EQ(VLSelectedRangeFormatter::stringForSelectedRangeData(systolicAverage),
              "AVG SYSTOLIC");
    // With neither a statistic nor a data part there is no key, and the result is empty instead of
    // a lone space.
    EXPECT_EQ(VLSelectedRangeFormatter::stringForSelectedRangeData(datum(0, 0, "1")), "");
}

TEST(CurrentValueView, TheDefaultDateTextHasHoursAtTheDayScopeAndDaysOtherwise) {
    testing_support::ScopedLocale english("en_US");
    testing_support::ScopedTimeZone utc("UTC");
    const auto date = [](const char* text) { return *base::Date::fromISO8601(text); };
    const healthui::PVDateRange day(date("2024-03-20T09:00:00Z"), date("2024-03-20T10:30:00Z"));
    const healthui::PVDateRange week(date("2024-03-17T00:00:00Z"), date("2024-03-24T00:00:00Z"));
    const auto hours = VLCurrentValueViewDataSource::defaultStringForValueRange(day, 3);
    ASSERT_TRUE(hours);
    // Only parts of the text are looked for, because the marks and spaces around the times depend
    // on the locale data.
    EXPECT_NE(hours->find("Mar 20, 2024"), std::string::npos) << *hours;
    EXPECT_NE(hours->find("10:30"), std::string::npos) << *hours;
    // The range ends at midnight on the 24th, which would name a day that is not in it, so the
    // text ends on the 23rd. The dash is an en dash between two thin spaces.
    EXPECT_EQ(VLCurrentValueViewDataSource::defaultStringForValueRange(week, 2),
              "Mar 17\u2009\u2013\u200923, 2024")
        << "the end is the midnight after the last day";
    // A range without an end has no default text, and the caller gets nothing rather than half a
    // range.
    EXPECT_EQ(VLCurrentValueViewDataSource::defaultStringForValueRange(
                  healthui::PVDateRange(date("2024-03-17T00:00:00Z"), std::nullopt), 2),
              std::nullopt);
}

TEST(CurrentValueView, IconsAreCachedPerStatisticDataAndColour) {
    // The cache is shared by the whole process and other tests may have filled it, so the checks
    // count from here instead of from zero.
    const size_t before = VLSelectedRangeIcon::cachedIconCount();
    // Pairs whose folded numeric keys would meet: (5, 0), (0, 2) and (2, 0) with colours.
    const gfx::Color colours[] = {gfx::Color::systemRed(), gfx::Color::systemBlue()};
    for (const auto& colour : colours) {
        EXPECT_TRUE(VLSelectedRangeIcon::iconForData(datum(5, 0, ""), colour));
        EXPECT_TRUE(VLSelectedRangeIcon::iconForData(datum(0, 2, ""), colour));
        EXPECT_TRUE(VLSelectedRangeIcon::iconForData(datum(6, 1, ""), colour));
    }
    // Three pairs in two colours must give six entries. If two keys met, one icon would be served
    // for another and the count would fall short.
    EXPECT_EQ(VLSelectedRangeIcon::cachedIconCount(), before + 6);
    // The same again: served from the cache, the very same image.
    const auto a = VLSelectedRangeIcon::iconForData(datum(5, 0, ""), colours[0]);
    const auto b = VLSelectedRangeIcon::iconForData(datum(5, 0, ""), colours[0]);
    EXPECT_EQ(VLSelectedRangeIcon::cachedIconCount(), before + 6);
    using Attachment = std::shared_ptr<gfx::TextAttachment>;
    // The icon is an attachment on the text's first character. Comparing the shared pointers shows
    // that one image object is reused, where equal pictures could have been made twice.
    const auto* first = a->attribute(gfx::kAttachmentAttribute, 0)->get<Attachment>();
    const auto* second = b->attribute(gfx::kAttachmentAttribute, 0)->get<Attachment>();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    // An average of plain data is shown with a word, so it has no icon and the result is empty.
    EXPECT_FALSE(VLSelectedRangeIcon::iconForData(datum(3, 0, ""), colours[0]));
}

TEST(CurrentValueView, TwoDeferredReloadsWithinATenthReloadOnce) {
    base::ScopedManualClock clock(base::Date(0));
    auto view = base::make<VLInteractiveChartCurrentValueView>();
    auto source = std::make_shared<FixedSource>();
    view->setDataSource(source);
    // The first reload would be due at 0.1. Asking again at 0.05 moves it to 0.15, so nothing has
    // run at 0.12 and exactly one reload has run by 0.17.
    view->scheduleDeferredDataReload();
    clock->advance(0.05);
    view->scheduleDeferredDataReload();
    clock->advance(0.07);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(source->asked, 0) << "the first was superseded";
    clock->advance(0.05);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(source->asked, 1);

    // A reload before the timer fires cancels it.
    view->scheduleDeferredDataReload();
    view->reloadData();
    // The direct reload asks at once, which makes two. The count must still be two after the clock
    // passes the time at which the pending one was due.
    EXPECT_EQ(source->asked, 2);
    clock->advance(0.2);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(source->asked, 2);
    EXPECT_FALSE(view->hasDeferredReload());
}

}  // namespace
