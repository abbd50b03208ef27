/*
 * Checks the labels that the year, month and hour axis descriptors make from a minimum and a
 * maximum date. The tests set a range on a descriptor, ask for its labels and compare their texts,
 * places and styles. Zone, locale and clock are pinned by the fixture, because labels are placed
 * by local calendar days and the year axis counts from the present. A usable range gives a list,
 * which may be empty, while a missing or reversed range gives no list at all. The list is cached
 * until the range really changes or the cache is dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Charts/VLHourAxisDescriptor.h"
#include "Charts/VLMonthAxisDescriptor.h"
#include "Charts/VLYearAxisDescriptor.h"
#include "base/Clock.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "support/ScopedTimeZone.h"

namespace {

// The text must be a valid ISO 8601 date, because the parsed result is dereferenced directly.
base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

std::vector<std::string> texts(const std::vector<VLAxisLabel>& labels) {
    std::vector<std::string> out;
    for (const auto& label : labels)
        out.push_back(label.text);
    return out;
}

std::vector<base::Date> locations(const std::vector<VLAxisLabel>& labels) {
    std::vector<base::Date> out;
    for (const auto& label : labels)
        out.push_back(label.location.asDate());
    return out;
}

class AxisDescriptors : public ::testing::Test {
  protected:
    void SetUp() override { base::Locale::setCurrent(base::Locale("en_US")); }
    void TearDown() override { base::Locale::setCurrent(base::Locale("en_US")); }

    // Distinct styles, so a test sees which one a label took.
    template <typename T>
    std::shared_ptr<T> styled() {
        // The font and filter of unhighlighted labels are left alone, so such a label shows the
        // defaults: size 10 and no filter.
        auto d = base::make<T>();
        d->setHighlightedLabelColor(gfx::Color::red());
        d->setUnhighlightedLabelColor(gfx::Color::blue());
        d->setHighlightedLabelFont(gfx::Font::boldSystemFont(12));
        d->setHighlightedLabelFilter(gfx::BlendMode::PlusLighter);
        return d;
    }

    testing_support::ScopedTimeZone zone{"America/New_York"};
    // Gives the present as 10 in the morning of 20 April in New York. Tests of the year axis
    // depend on it or set their own time.
    base::ScopedManualClock clock{at("2024-04-20T14:00:00Z")};
};

// In the first row the steps go back from 16 April 2024 to January, October and July. The next
// one, 16 April 2023, lies before the minimum of 20 April and is left out. The year is written on
// the first label and again where a new year begins.
TEST_F(AxisDescriptors, YearAxisCountsBackInQuartersFromTheMiddleOfTheCurrentMonth) {
    struct Row {
        const char* name;
        const char* now;
        const char* min;
        std::vector<std::string> texts;
        const char* newest;
    };
    const Row rows[] = {
        // April has 30 days: its middle is the 16th at midnight.
        {"four labels",
         "2024-04-20T14:00:00Z",
         "2023-04-20T14:00:00Z",
         {"Jul 2023", "Oct", "Jan 2024", "Apr"},
         "2024-04-16T00:00:00-04:00"},
        // March has 31 days less the hour the clocks skip: its middle is
        // half an hour after noon on the 16th.
        {"five labels",
         "2024-03-20T14:00:00Z",
         "2023-03-10T14:00:00Z",
         {"Mar 2023", "Jun", "Sep", "Dec", "Mar 2024"},
         "2024-03-16T12:30:00-04:00"},
        // A minimum exactly on a quarter step is labelled.
        {"minimum on a step",
         "2024-04-20T14:00:00Z",
         "2024-01-16T00:00:00-05:00",
         {"Jan 2024", "Apr"},
         "2024-04-16T00:00:00-04:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The clock has to be set before the labels are asked for, since the newest label is
        // placed by it.
        clock->setNow(at(row.now));
        auto axis = styled<VLYearAxisDescriptor>();
        axis->setMinValue(at(row.min));
        // The maximum plays no part: the anchor is the present.
        axis->setMaxValue(at("2030-01-01T00:00:00Z"));
        auto labels = axis->axisLabels();
        ASSERT_TRUE(labels);
        EXPECT_EQ(texts(*labels), row.texts);
        EXPECT_EQ(labels->back().location.asDate(), at(row.newest));
        EXPECT_EQ(labels->back().labelColor, gfx::Color::red());
        EXPECT_EQ(labels->back().compositingFilter, gfx::BlendMode::PlusLighter);
        EXPECT_EQ(labels->back().labelFont.pointSize(), 12);
        // The newest label was checked above and is the highlighted one. The older ones must all
        // have the plain style.
        for (size_t i = 0; i + 1 < labels->size(); ++i) {
            EXPECT_EQ((*labels)[i].labelColor, gfx::Color::blue()) << i;
            EXPECT_EQ((*labels)[i].compositingFilter, std::nullopt) << i;
            EXPECT_EQ((*labels)[i].labelFont.pointSize(), 10) << i;
        }
    }
}

// The clock says 20 April, so the newest possible label is 16 April, already before the minimum of
// the 18th. The range itself is valid, hence an empty list and not a missing one.
TEST_F(AxisDescriptors, YearAxisWithItsMinimumAfterMidMonthIsEmpty) {
    auto axis = styled<VLYearAxisDescriptor>();
    axis->setMinValue(at("2024-04-18T00:00:00Z"));
    axis->setMaxValue(at("2024-04-30T00:00:00Z"));
    auto labels = axis->axisLabels();
    ASSERT_TRUE(labels);
    EXPECT_TRUE(labels->empty());
}

// From a maximum on 20 April the newest label is noon on the 19th, and steps of seven days lead to
// the 12th, the 5th and 29 March. The month is named on the first label and where it changes.
// Unlike on the year axis, a step that falls exactly on the minimum is left out.
TEST_F(AxisDescriptors, MonthAxisStepsBackFromNoonOfTheDayBeforeItsMaximum) {
    auto axis = styled<VLMonthAxisDescriptor>();
    axis->setDayOffset(7);
    axis->setMaxValue(at("2024-04-20T15:00:00-04:00"));
    // Exactly on a step: not labelled.
    axis->setMinValue(at("2024-03-22T12:00:00-04:00"));
    auto labels = axis->axisLabels();
    ASSERT_TRUE(labels);
    EXPECT_EQ(texts(*labels), (std::vector<std::string>{"Mar 29", "Apr 5", "12", "19"}));
    EXPECT_EQ(locations(*labels),
              (std::vector<base::Date>{
                  at("2024-03-29T12:00:00-04:00"), at("2024-04-05T12:00:00-04:00"),
                  at("2024-04-12T12:00:00-04:00"), at("2024-04-19T12:00:00-04:00")}));
    EXPECT_EQ(labels->back().labelColor, gfx::Color::red());
    EXPECT_EQ((*labels)[2].labelColor, gfx::Color::blue());

    // A minute earlier the step on the minimum is labelled.
    axis->setMinValue(at("2024-03-22T11:59:00-04:00"));
    EXPECT_EQ(texts(*axis->axisLabels()),
              (std::vector<std::string>{"Mar 22", "29", "Apr 5", "12", "19"}));
}

// The outer labels stand at the ends of the range and the middle one near its midpoint. The texts
// give the hour alone, so 12:59:59.5 reads as 12 PM. The space before AM and PM is the narrow
// no-break space U+202F, and a plain space would not match.
TEST_F(AxisDescriptors, HourAxisLabelsStartMiddleAndEnd) {
    struct Row {
        const char* name;
        const char* max;
        const char* middle;
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        // The midpoint 11:59:59.5 falls in hour 11 and moves an hour later.
        {"to the last second",
         "2024-04-20T23:59:59-04:00",
         "2024-04-20T12:59:59.500-04:00",
         {"12\u202FAM", "12\u202FPM", "11\u202FPM"}},
        {"to the next midnight",
         "2024-04-21T00:00:00-04:00",
         "2024-04-20T12:00:00-04:00",
         {"12\u202FAM", "12\u202FPM", "12\u202FAM"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (bool always : {false, true}) {
            auto axis = styled<VLHourAxisDescriptor>();
            axis->setAlwaysHighlight(always);
            axis->setMinValue(at("2024-04-20T00:00:00-04:00"));
            axis->setMaxValue(at(row.max));
            auto labels = axis->axisLabels();
            ASSERT_TRUE(labels);
            ASSERT_EQ(labels->size(), 3u);
            EXPECT_EQ((*labels)[1].location.asDate(), at(row.middle));
            EXPECT_EQ(texts(*labels), row.texts);
            // Here the flag decides for all three labels together. Without it not even the last
            // one is highlighted.
            for (const auto& label : *labels)
                EXPECT_EQ(label.labelColor, always ? gfx::Color::red() : gfx::Color::blue());
        }
    }
}

TEST_F(AxisDescriptors, TheCacheLastsUntilTheRangeChanges) {
    auto axis = styled<VLMonthAxisDescriptor>();
    axis->setMinValue(at("2024-04-01T00:00:00-04:00"));
    axis->setMaxValue(at("2024-04-20T00:00:00-04:00"));
    ASSERT_TRUE(axis->axisLabels());
    // No day offset is set, and the labels come out one day apart: noon of 1 April to noon of 19
    // April makes 19, with 18 as the last index.
    EXPECT_EQ(axis->numLabels(), 19u);
    EXPECT_EQ(axis->textForLabelAtIndex(0), "Apr 1");
    EXPECT_EQ(axis->positionForLabelAtIndex(18)->asDate(), at("2024-04-19T12:00:00-04:00"));
    EXPECT_EQ(axis->textForLabelAtIndex(19), std::nullopt);

    // Setting a bound to the value it already has must not drop the cache.
    axis->setMinValue(at("2024-04-01T00:00:00-04:00"));
    EXPECT_TRUE(axis->cachedAxisLabels());
    axis->setMaxValue(at("2024-04-20T00:00:00-04:00"));
    EXPECT_TRUE(axis->cachedAxisLabels());

    axis->setMinValue(at("2024-04-10T00:00:00-04:00"));
    // The setter merely drops the cache. The next call to axisLabels fills it again, now with the
    // ten days from the 10th to the 19th.
    EXPECT_FALSE(axis->cachedAxisLabels());
    EXPECT_EQ(axis->axisLabels()->size(), 10u);

    // Dropping the cache in another locale writes the texts anew in it.
    base::Locale::setCurrent(base::Locale("de_DE"));
    axis->invalidateCache();
    EXPECT_EQ(axis->axisLabels()->front().text, "10. Apr.");
}

// One bound alone is not enough, and a maximum before the minimum is refused. Equal bounds are
// accepted and still give the three labels.
TEST_F(AxisDescriptors, AMissingOrReversedRangeGivesNoLabels) {
    auto axis = styled<VLHourAxisDescriptor>();
    EXPECT_EQ(axis->axisLabels(), std::nullopt);
    axis->setMinValue(at("2024-04-20T00:00:00Z"));
    EXPECT_EQ(axis->axisLabels(), std::nullopt);
    axis->setMaxValue(at("2024-04-19T00:00:00Z"));
    EXPECT_FALSE(axis->assertPropertiesValid());
    EXPECT_EQ(axis->axisLabels(), std::nullopt);
    EXPECT_EQ(axis->numLabels(), 0u);
    axis->setMaxValue(at("2024-04-20T00:00:00Z"));
    ASSERT_TRUE(axis->axisLabels());
    EXPECT_EQ(axis->axisLabels()->size(), 3u);
}

}  // namespace
