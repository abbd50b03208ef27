// The chart experiments: date texts, the heartbeat recordings and
// their sections, the screen's one chart and its update button, the data
// sources the experiment charts read, the charts themselves over a real
// profile, and the activity test's log lines.

#include <gtest/gtest.h>

#include <cmath>
#include <future>

#include "../Providers/ProviderTestSupport.h"
#include "Charts/Experiments/VLActivityQueryTestController.h"
#include "Charts/Experiments/VLChartExperimentsCharts.h"
#include "Charts/Experiments/VLChartExperimentsData.h"
#include "Charts/Experiments/VLChartExperimentsViewController.h"
#include "InteractiveCharts/VLInteractiveChartAnnotationData.h"
#include "InteractiveCharts/VLInteractiveChartAnnotationFormatter.h"
#include "InteractiveCharts/VLInteractiveChartSinglePointData.h"
#include "base/Assert.h"
#include "base/Calendar.h"
#include "base/Make.h"
#include "health/PVCategoryValues.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDateGraphView.h"
#include "healthui/PVHorizontalSingleLineChartPoint.h"
#include "healthui/PVNumericFixedAxisScalingRule.h"
#include "healthui/PVViewTableViewCell.h"
#include "support/ScopedTimeZone.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/TabBarItem.h"
#include "ui/lists/TableView.h"

using provider_test::at;

namespace {

constexpr double kHour = 3600;
constexpr double kDay = 86400;

class ChartExperimentsTest : public provider_test::StoreFixture {
  protected:
    // The indexes of the next recordings are static on the section and would carry over from one
    // test to the next. Resetting them here makes every test start at entry 0 of both tables.
    ChartExperimentsTest() { VLChartExperimentsChartSection::resetSharedStateForTesting(); }

    static base::Date startOfToday() {
        return base::Calendar::current().startOfDayForDate(base::Date::now());
    }

    static std::vector<healthui::PVChartPointPtr>
    allPoints(healthui::PVGraphSeriesDataSource& source, base::Date from, base::Date to) {
        // One long block is enough for these fixtures.
        std::vector<healthui::PVChartPointPtr> points;
        for (auto path = healthui::PVGraphSeriesDataBlockPathContainingDate(from, 0);
             healthui::PVGraphSeriesDataBlockPathMinimumX(path) <= to; ++path.index) {
            auto block = source.cachedBlockForPath(path, {});
            if (!block)
                continue;
            for (const auto& point : block->chartPoints())
                if (points.empty() ||
                    point->xValueAsGenericType() > points.back()->xValueAsGenericType())
                    points.push_back(point);
        }
        return points;
    }

    // Asking for the view is what runs the screen's set-up, so the table sections are filled
    // afterwards. The frame has to be set before the layout pass, which needs a size to work with.
    std::shared_ptr<VLChartExperimentsViewController> loadedScreen() {
        auto screen =
            base::make<VLChartExperimentsViewController>(ui::TableViewStyle::Grouped, profile_);
        screen->view()->setFrame({0, 0, 390, 844});
        screen->view()->layoutIfNeeded();
        return screen;
    }
};

TEST_F(ChartExperimentsTest, DateTextsCountDaysBackAndAddTheTime) {
    // The expected date is the start of today, minus the days, plus the seconds.
    struct Row {
        const char* text;
        double days;
        double seconds;
    };
    // The parts between colons are days back, hours, minutes and seconds, and missing parts count
    // as 0. So "1:2:3:4" is yesterday's start plus 7200 + 180 + 4 = 7384 seconds.
    const Row rows[] = {
        {"0:5", 0, 5 * kHour},
        {"15", 15, 0},
        {"1:2:3:4", 1, 2 * kHour + 3 * 60 + 4},
        {"x:7", 0, 7 * kHour},  // a part that is no number counts as 0
        {"", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(VLChartExperimentsDateFromText(row.text),
                  startOfToday().addingTimeInterval(-row.days * kDay + row.seconds));
    }
}

TEST_F(ChartExperimentsTest, DateTextsKeepTheCalendarDayAcrossADaylightSavingChange) {
    testing_support::ScopedTimeZone zone("Europe/Berlin");
    // Tuesday after the spring change; one day back by the calendar is Monday.
    base::ScopedManualClock clock(at("2024-04-02T00:30:00+02:00"));
    // Sunday 31 March had 23 hours in this zone. Taking 48 hours off Tuesday's midnight would land
    // at 23:00 on Saturday, so the days must be counted by the calendar and not in seconds.
    const base::Date sunday = VLChartExperimentsDateFromText("2");
    EXPECT_EQ(sunday, at("2024-03-31T00:00:00+01:00"));
    EXPECT_EQ(VLChartExperimentsDateFromText("3:12"), at("2024-03-30T12:00:00+01:00"));
}

TEST_F(ChartExperimentsTest, HeartSequenceTextsSplitIntoSections) {
    struct Row {
        const char* text;
        std::vector<int64_t> sections;
    };
    // Numbers come in pairs of a time and a rate, separated by any run of blanks, tabs or line
    // breaks. A "!" on either number moves its pair and the following ones to the next section. A
    // mark on the very first pair already counts, so that text has no entry in section 0.
    const Row rows[] = {
        {"1 60 2 61 3 62", {0, 0, 0}},
        {"1 60 !2 61 3 62", {0, 1, 1}},
        {"1 60 2 !61 3 62", {0, 1, 1}},   // on the rate too
        {"1 60 !2 !61 3 62", {0, 1, 1}},  // both numbers of a pair: one step
        {"!1 60  \n 2 61\t", {1, 1}},
        {"1 60 2", {}},  // odd: nothing
        {"   ", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto data = VLChartExperimentsHeartSequenceDataFromString(row.text);
        std::vector<int64_t> sections;
        for (const auto& entry : data.entries())
            sections.push_back(entry.section);
        EXPECT_EQ(sections, row.sections);
    }
    // The mark is stripped before the number is read, so "!2.75" becomes the time 2.75, and
    // fractions survive in both the time and the rate.
    const auto data = VLChartExperimentsHeartSequenceDataFromString("1.5 60.25 !2.75 61");
    ASSERT_EQ(data.entries().size(), 2u);
    EXPECT_EQ(data.entries()[1].point, healthui::PVHeartbeatSequencePoint(2.75, 61));
    EXPECT_EQ(data.sections().size(), 2u);
}

TEST_F(ChartExperimentsTest, RecordingsArePairsOfAMinuteAndTheSecondTableRepeatsItsStart) {
    const auto& first = VLChartExperimentsFirstSampleRecordings();
    const auto& second = VLChartExperimentsSecondSampleRecordings();
    // The lengths matter beyond this test: the update button steps through both tables, and they
    // wrap at different times because one has 8 entries and the other 10.
    ASSERT_EQ(first.size(), 8u);
    ASSERT_EQ(second.size(), 10u);
    EXPECT_EQ(second[8], second[0]);
    EXPECT_EQ(second[9], second[1]);
    for (const auto* table : {&first, &second}) {
        for (const auto& text : *table) {
            const auto data = VLChartExperimentsHeartSequenceDataFromString(text);
            // An entry holds two numbers, so the bounds of 40 and 192 mean 20 to 96 pairs. An odd
            // count of numbers would parse to nothing and fail the lower bound.
            const size_t numbers = data.entries().size() * 2;
            EXPECT_GE(numbers, 40u);
            EXPECT_LE(numbers, 192u);
            // Starting at 0 makes the first time strictly positive; after that each time must be
            // strictly later than the one before, so a repeated time fails too.
            double last = 0;
            for (const auto& entry : data.entries()) {
                EXPECT_GT(entry.point.timeInterval(), last);
                EXPECT_LE(entry.point.timeInterval(), 61);
                EXPECT_GE(entry.point.beatsPerMinute(), 25);
                EXPECT_LE(entry.point.beatsPerMinute(), 135);
                last = entry.point.timeInterval();
            }
        }
    }
}

TEST_F(ChartExperimentsTest, TheScreenShowsOneChartAndEachUpdateAddsTheNextRecordings) {
    auto screen = loadedScreen();
    ASSERT_EQ(screen->tableSections().size(), 1u);
    // Casting to a reference throws std::bad_cast if the section is of another type, so no null
    // check is needed.
    auto& section = dynamic_cast<VLChartExperimentsChartSection&>(*screen->tableSections()[0]);
    EXPECT_EQ(screen->tabBarItem()->tag(), 42);
    EXPECT_EQ(screen->tabBarItem()->title(), "Experiments");
    EXPECT_EQ(section.titleForHeader(), "Medical Chart Types");
    EXPECT_EQ(screen->tableView()->contentInset().top, 20);
    ASSERT_EQ(section.numberOfRows(), 1);
    // This is the chart the section keeps updating, so the reference lets the checks below watch
    // sequences arrive without asking the section again.
    const auto& chart = section.heartbeatSequenceForUpdate();
    auto cell = std::dynamic_pointer_cast<healthui::PVViewTableViewCell>(
        section.cellForRow(0, *screen->tableView()));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "ChartExperimentReuseIdentifier");
    // The cell has to host the chart's own view. With another view, updates to the chart would not
    // show in the table.
    EXPECT_EQ(cell->hostedView(), chart->view());
    EXPECT_EQ(chart->minimumHeight(), 350);

    // Set-up added entry 0 of both tables: the first annotated and solid.
    const auto& first = VLChartExperimentsFirstSampleRecordings();
    const auto& second = VLChartExperimentsSecondSampleRecordings();
    // Sequences alternate between the tables: even positions come from the first, odd ones from
    // the second. Each update appends two and keeps the earlier ones.
    ASSERT_EQ(chart->sequences().size(), 2u);
    EXPECT_EQ(chart->sequences()[0].data.entries(),
              VLChartExperimentsHeartSequenceDataFromString(first[0]).entries());
    EXPECT_TRUE(chart->sequences()[0].annotate);
    EXPECT_EQ(chart->sequences()[0].lineWidth, 5);
    EXPECT_EQ(chart->sequences()[1].data.entries(),
              VLChartExperimentsHeartSequenceDataFromString(second[0]).entries());
    EXPECT_EQ(chart->sequences()[1].dashStyle, 1);
    EXPECT_FALSE(chart->sequences()[1].annotate);

    const auto button = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title(), "Update Tachogram");
    // Runs one update through the button, which takes entry 1 of both tables and places them at
    // positions 2 and 3.
    button->performAction();
    EXPECT_EQ(chart->sequences()[2].data.entries(),
              VLChartExperimentsHeartSequenceDataFromString(first[1]).entries());
    EXPECT_EQ(chart->sequences()[3].data.entries(),
              VLChartExperimentsHeartSequenceDataFromString(second[1]).entries());
    // Wrapping: the first table after 8 entries, the second after 10.
    for (int i = 0; i < 6; ++i)
        section.updateTachogram();
    // Set-up, the button and six more updates make 8 steps. The first index has wrapped, 8 % 8 =
    // 0, while the second stands at 8 of 10.
    EXPECT_EQ(VLChartExperimentsChartSection::nextFirstRecordingIndex(), 0u);
    EXPECT_EQ(VLChartExperimentsChartSection::nextSecondRecordingIndex(), 8u);
    section.updateTachogram();
    section.updateTachogram();
    // Two more steps bring the second index to 10 % 10 = 0. Ten steps of two sequences make the 20
    // counted below.
    EXPECT_EQ(VLChartExperimentsChartSection::nextSecondRecordingIndex(), 0u);
    EXPECT_EQ(chart->sequences().size(), 20u);
    EXPECT_GE(chart->view()->sizeThatFits({390, 0}).height, 350);
}

TEST_F(ChartExperimentsTest, AScreenWithoutAProfileStopsAtSetUp) {
    // Building the screen without a profile is allowed; the assertion comes when the view is first
    // asked for and set-up runs. The test therefore constructs outside the try block.
    auto screen =
        base::make<VLChartExperimentsViewController>(ui::TableViewStyle::Grouped, nullptr);
    try {
        screen->view();
        FAIL() << "set-up without a profile must assert";
    } catch (const base::AssertionFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("Null profile"), std::string::npos);
    }
}

TEST_F(ChartExperimentsTest, SourcesHandOutThePointsOfABlockWithBothEndsIncluded) {
    const base::Date t0 = startOfToday().addingTimeInterval(-28 * kDay);
    VLChartExperimentsSimpleDataSource sine(0);
    // One point per hour over 28 days: 28 * 24 = 672.
    ASSERT_EQ(sine.chartPoints().size(), 672u);
    // Every twelfth point is a quarter of a wave further, so the curve has an amplitude of 10 and
    // repeats after 48 hours. The comparison allows 1e-9 because a computed sine is not exactly 0
    // at half a wave.
    const double expected[] = {0, 10, 0, -10};
    for (int i = 0; i < 4; ++i) {
        const auto& point = sine.chartPoints()[static_cast<size_t>(i * 12)];
        EXPECT_EQ(point->xValueAsGenericType(),
                  t0.addingTimeInterval(i * 12 * kHour).timeIntervalSinceReferenceDate());
        EXPECT_NEAR(*point->yValueForKey("any"), expected[i], 1e-9);
        auto info = std::dynamic_pointer_cast<VLInteractiveChartSinglePointData>(point->userInfo());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->unit(), health::PVUnit::meterUnit());
    }
    // The constructor argument moves the start by that many hours: 4 puts the first point four
    // hours after the unshifted one.
    VLChartExperimentsSimpleDataSource shifted(4);
    EXPECT_EQ(shifted.chartPoints().front()->xValueAsGenericType(),
              t0.addingTimeInterval(4 * kHour).timeIntervalSinceReferenceDate());

    // A point exactly at a block's end belongs to both blocks.
    const auto path = healthui::PVGraphSeriesDataBlockPathContainingDate(t0, 1);
    // The single point is placed exactly on the end of one block, which is also the start of the
    // next. Both must return it, so code that joins blocks has to expect the same point twice; the
    // block after those is empty.
    const base::Date end = healthui::PVGraphSeriesDataBlockPathMaximumX(path);
    sine.setChartPoints({std::make_shared<VLChartExperimentsChartPoint>(end, 1.0, nullptr)});
    EXPECT_EQ(sine.cachedBlockForPath(path, {})->chartPoints().size(), 1u);
    EXPECT_EQ(sine.cachedBlockForPath({path.index + 1, 1}, {})->chartPoints().size(), 1u);
    EXPECT_TRUE(sine.cachedBlockForPath({path.index + 2, 1}, {})->chartPoints().empty());
}

TEST_F(ChartExperimentsTest, GoalLineTextsBecomeDatedPointsInSeconds) {
    // Commas separate the pieces, and in each piece a bar separates the date text from the value.
    // The dates follow the same rules as above, so "0:5" is today at five o'clock.
    VLChartExperimentsLineSource first("15|38.5,4|35.6,3|32.8,2|51.7,1|48.6,0:5|44.1");
    ASSERT_EQ(first.chartPoints().size(), 6u);
    const double days[] = {15, 4, 3, 2, 1, 0};
    const double values[] = {38.5, 35.6, 32.8, 51.7, 48.6, 44.1};
    for (size_t i = 0; i < 6; ++i) {
        const auto& point = first.chartPoints()[i];
        // The last piece is the one that carries an hour, so it alone gets the extra five hours.
        const double extra = i == 5 ? 5 * kHour : 0;
        EXPECT_EQ(point->xValueAsGenericType(), startOfToday()
                                                    .addingTimeInterval(-days[i] * kDay + extra)
                                                    .timeIntervalSinceReferenceDate());
        EXPECT_DOUBLE_EQ(*point->yValueForKey(""), values[i]);
    }
    // Pieces without exactly two parts are skipped; a value that is no number
    // has no y, and selects as 0.
    VLChartExperimentsLineSource odd("1|2|3,2,3|abc");
    // The first piece has three parts and the second has one, so both are dropped. The third has
    // two parts and stays, although its value is not a number.
    ASSERT_EQ(odd.chartPoints().size(), 1u);
    // The missing y and the 0 in the selection data differ on purpose of the check: code reading
    // the point must handle no value, while code reading the selection gets a plain number.
    EXPECT_FALSE(odd.chartPoints()[0]->yValueForKey(""));
    auto info = std::dynamic_pointer_cast<VLInteractiveChartSinglePointData>(
        odd.chartPoints()[0]->userInfo());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value(), 0);
    EXPECT_EQ(info->unit(), health::PVUnit::secondUnit());
}

TEST_F(ChartExperimentsTest, AppointmentsAndDosagesReadTheirTexts) {
    std::vector<VLChartExperimentsDoctorAppointment> appointments;
    // The part after the bar is the name. Without a bar there is no name, and anything after a
    // second bar is ignored.
    for (const char* text : {"10|Dr. Ilves", "5:9", "1:14:30|Dr. Marsh|ignored"})
        appointments.push_back(VLChartExperimentsAppointmentFromText(text));
    EXPECT_FALSE(appointments[1].doctorName);
    VLChartExperimentHorizontalSingleLineSource line(appointments);
    ASSERT_EQ(line.chartPoints().size(), 3u);
    // The first appointment has none before it to be grouped with; the later ones are each grouped
    // with their predecessor.
    const bool grouped[] = {false, true, true};
    for (size_t i = 0; i < 3; ++i) {
        auto point = std::dynamic_pointer_cast<const healthui::PVHorizontalSingleLineChartPoint>(
            line.chartPoints()[i]);
        ASSERT_TRUE(point);
        EXPECT_EQ(point->groupToPrevious(), grouped[i]);
        EXPECT_EQ(point->markStyle(), 1);
        EXPECT_EQ(point->yValue(), 0);
    }
    auto annotation = std::dynamic_pointer_cast<VLInteractiveChartAnnotationData>(
        line.chartPoints()[2]->userInfo());
    ASSERT_TRUE(annotation);
    EXPECT_EQ(annotation->annotation(), "Dr. Marsh");
    VLInteractiveChartAnnotationFormatter formatter;
    // The last point's data is passed twice, yet its name appears once in the label: names are
    // joined with commas and repeats are dropped.
    const auto text = formatter.formattedSelectedRangeLabelDataWithChartData(
        {line.chartPoints()[0]->userInfo(), line.chartPoints()[2]->userInfo(),
         line.chartPoints()[2]->userInfo()});
    ASSERT_TRUE(text);
    ASSERT_EQ(text->size(), 1u);
    EXPECT_EQ((*text)[0].attributedString.string(), "Dr. Ilves, Dr. Marsh");
    // An appointment without a name leaves nothing to write, and the result is then no label at
    // all rather than an empty one.
    EXPECT_FALSE(formatter.formattedSelectedRangeLabelDataWithChartData(
        {line.chartPoints()[1]->userInfo()}));

    // The three parts are start, end and dose. "2:12" is noon two days back, so this dosage lasts
    // one and a half days. In the next text the end and the dose are missing and stay unset.
    const auto dosage = VLChartExperimentsDosageFromText("3|2:12|2.5");
    EXPECT_EQ(dosage.startDate, startOfToday().addingTimeInterval(-3 * kDay));
    EXPECT_EQ(dosage.endDate, startOfToday().addingTimeInterval(-2 * kDay + 12 * kHour));
    EXPECT_EQ(dosage.doseInMilligrams, 2.5);
    const auto partial = VLChartExperimentsDosageFromText("3");
    EXPECT_FALSE(partial.endDate);
    EXPECT_FALSE(partial.doseInMilligrams);
    VLChartExperimentsSimpleDataSource dosages({dosage, partial},
                                               health::PVUnit::unitFromString("mg"));
    // Each dosage gives two points, so two dosages give four. Both points of a dosage share one
    // data object, so selecting either leads to the same information.
    ASSERT_EQ(dosages.chartPoints().size(), 4u);
    EXPECT_EQ(dosages.chartPoints()[0]->userInfo(), dosages.chartPoints()[1]->userInfo());
    EXPECT_EQ(*dosages.chartPoints()[1]->yValueForKey(""), 2.5);
    // The dosage without a dose still produces its points, but they have no y value.
    EXPECT_FALSE(dosages.chartPoints()[3]->yValueForKey(""));
}

TEST_F(ChartExperimentsTest, ScalarSourcesKeepOneBlockAtIndexZero) {
    PVScalarDataSource source({{1, 60}, {2, 75}}, health::PVUnit::unitFromString("count/min"));
    // The x value does not matter here: even 1e9, far beyond the points, maps to index 0. The
    // block at index 0 holds all the points for both zooms tried, and index 1 is empty.
    EXPECT_EQ(source.blockPathForX(1e9, 4), (healthui::PVGraphSeriesDataBlockPath{0, 2}));
    ASSERT_EQ(source.cachedBlockForPath({0, 2}, {})->chartPoints().size(), 2u);
    EXPECT_EQ(source.cachedBlockForPath({0, 0}, {})->chartPoints().size(), 2u);
    EXPECT_TRUE(source.cachedBlockForPath({1, 2}, {})->chartPoints().empty());
    auto point =
        std::dynamic_pointer_cast<const PVScalarChartPoint>(source.dataBlock().chartPoints()[1]);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->xValue(), 2);
    EXPECT_EQ(point->scalarPointInfo()->value(), 75);
    EXPECT_FALSE(point->scalarPointInfo()->representsRange());
    // The extent takes the largest x and the largest y over both lists, here 3 from the first and
    // 90 from the second, so the two need not belong to one point.
    EXPECT_EQ(VLChartExperimentsTachogram::extentOfData({{{1, 60}, {3, 50}}, {{2, 90}}}),
              (gfx::Size{3, 90}));
    // Without data the width must still be above 0, so that a range built from it is not empty.
    EXPECT_GT(VLChartExperimentsTachogram::extentOfData({}).width, 0);
}

TEST_F(ChartExperimentsTest, ExperimentChartsBuildTheirDisplayTypesAndShow) {
    const gfx::Color teal(0, 0.6, 0.6, 1);
    auto appointments = VLChartExperimentsDoctorAppointments::makeWithTexts(
        {"10|Dr. Ilves", "3|Dr. Marsh"}, profile_, teal);
    EXPECT_EQ(appointments->appointmentSeries()->baseColor(), teal);
    // The series already exists at this point, so setting the chart's color has to reach it and
    // not just later ones.
    appointments->setColor(gfx::Color::red());
    EXPECT_EQ(appointments->appointmentSeries()->baseColor(), gfx::Color::red());
    EXPECT_EQ(appointments->appointmentSeries()->markRadius(), 5);

    auto dosage = VLChartExperimentsMedicationDosage::makeWithTexts("Tivorex", {"6|4|20", "3|1|40"},
                                                                    profile_, teal);
    auto bars = base::make<VLChartExperimentsScalarBarChart>(
        "Rates", health::PVUnit::unitFromString("count/min"),
        std::vector<gfx::Point>{{1, 60}, {2, 70}}, healthui::PVNumberRange{0.0, 10.0},
        healthui::PVNumberRange{0.0, 5.0}, healthui::PVNumberRange{0.0, 100.0}, teal, profile_);
    auto tachogram = base::make<VLChartExperimentsTachogram>(
        std::vector<gfx::Point>{{1, 80}, {4, 95}}, std::vector<gfx::Point>{{2, 70}, {3, 72}},
        healthui::PVNumberRange{0.0, 4.0}, profile_);
    EXPECT_EQ(tachogram->computedAxisRange(), (healthui::PVNumberRange{0.0, 4.0}));
    auto goals = base::make<VLChartExperimentsGoalLineController>(profile_);

    // The list holds raw pointers to the base class so that five different charts can share the
    // loop. The shared pointers above own the charts and outlive it.
    for (VLInteractiveChartViewController* chart :
         std::initializer_list<VLInteractiveChartViewController*>{
             appointments.get(), dosage.get(), bars.get(), tachogram.get(), goals.get()}) {
        SCOPED_TRACE(chart->className());
        ASSERT_EQ(chart->displayTypeStack().size(), 1u);
        EXPECT_FALSE(chart->displayTypeStack()[0].empty());
        chart->view()->setFrame({0, 0, 390, 844});
        chart->view()->layoutIfNeeded();
        // Runs the work queued on the main loop before the graph view is checked.
        base::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(chart->graphView());
    }
    EXPECT_EQ(tachogram->displayTypeStack()[0].size(), 2u);
    // The x values are plain numbers that the axis treats as dates, so a range ending at 4 shows
    // up as base::Date(4).
    EXPECT_EQ(tachogram->graphView()->effectiveAxisRange().maxValue(), base::Date(4));
    // The axis ends at the 10 of the given range, not at the last bar's x of 2.
    EXPECT_EQ(bars->graphView()->effectiveAxisRange().maxValue(), base::Date(10));
    // Both goal lines share one axis and show it together.
    ASSERT_EQ(goals->displayTypeStack()[0].size(), 2u);
    // The axes are compared as objects: two equal but separate axes would fail, because the lines
    // could then scale apart.
    const auto first = goals->displayTypeStack()[0][0]->graphSeries();
    const auto second = goals->displayTypeStack()[0][1]->graphSeries();
    EXPECT_EQ(first->yAxis(), second->yAxis());
    EXPECT_EQ(goals->observerCount(), 1u);
}

TEST_F(ChartExperimentsTest, TheStackedExperimentAlignsFiveAxesAndShowsTheLatestCanonicalSpan) {
    auto experiment = base::make<VLStackedSeriesExperiment>(profile_);
    ASSERT_EQ(experiment->series().size(), 3u);
    EXPECT_EQ(experiment->series()[0].size(), 2u);
    EXPECT_EQ(experiment->series()[2].size(), 2u);
    // The cast gives null for a series of another type, so this helper is meant for the testing
    // line series alone.
    auto offset = [](const healthui::PVGraphSeriesPtr& series) {
        return std::dynamic_pointer_cast<VLTestingLineSeries>(series)->referenceLineOffset();
    };
    EXPECT_EQ(offset(experiment->series()[1][0]), 35);
    EXPECT_EQ(offset(experiment->series()[2][1]), 55);
    // The first and the last stack share one y axis object, so a change to that axis reaches both.
    EXPECT_EQ(experiment->series()[0][0]->yAxis(), experiment->series()[2][1]->yAxis());
    experiment->view()->setFrame({0, 0, 390, 400});
    experiment->view()->layoutIfNeeded();
    EXPECT_EQ(experiment->graphView()->stackCount(), 3);
    // A series built without settings has an offset of 10, which the 35 and 55 above must have
    // replaced.
    EXPECT_EQ(VLTestingLineSeries().referenceLineOffset(), 10.0);
}

TEST_F(ChartExperimentsTest, TheActivityTestLogsEachValueWithItsUnit) {
    auto summary = std::make_shared<health::PVActivitySummary>();
    summary->setActiveEnergyBurned(
        health::PVQuantity::quantityWithUnit(health::PVUnit::unitFromString("kcal"), 420));
    summary->setQuenvarExerciseTime(
        health::PVQuantity::quantityWithUnit(health::PVUnit::unitFromString("min"), 31));
    base::DateComponents day;
    day.setYear(2024);
    day.setMonth(3);
    day.setDay(18);
    summary->_setGregorianDateComponents(day);
    const auto lines = VLActivityQueryTestController::linesForActivitySummary(
        *summary, base::Calendar(base::Calendar::kGregorian));
    // One date line and six values. Values that were not set still get a line, so the positions of
    // the lines are fixed.
    ASSERT_EQ(lines.size(), 7u);
    // The day has no hour set, and the log writes it as 00.
    EXPECT_EQ(lines[0], "activityQuery: summary for 2024/03/18/00");
    EXPECT_EQ(lines[1], "activityQuery: activeEnergyBurned = {420 kcal}");
    EXPECT_EQ(lines[2], "activityQuery: quenvarExerciseTime = {31 min}");
    // Finding the text at position 0 makes this a prefix test; what follows the equals sign is
    // left open because this goal was never set.
    EXPECT_EQ(lines[5].rfind("activityQuery: quenvarExericseTimeGoal = ", 0), 0u);

    auto test = std::make_shared<VLActivityQueryTestController>(profile_);
    test->runTest();
    ASSERT_TRUE(test->provider());
    const auto provider = test->provider();
    // A second run has to reuse the provider of the first, which is compared by identity.
    test->runTest();
    EXPECT_EQ(test->provider(), provider) << "one provider for every run";
}

TEST_F(ChartExperimentsTest, TheActivityTestLogsTheHoursOfTheDayBeforeYesterday) {
    // The expected text names hour 09, so the zone is fixed to UTC to match the times of the saved
    // samples.
    testing_support::ScopedTimeZone zone("UTC");
    using namespace health;
    // The energy sample and the stand sample both fall into the hour from 09:00 on 18 March, so
    // they must end up in one hourly summary.
    save({quantity(PVQuantityTypeIdentifierActiveEnergyBurned, 80, "kcal", "2024-03-18T09:10:00Z",
                   "2024-03-18T09:20:00Z"),
          category(PVCategoryTypeIdentifierQuenvarStandHour, PVCategoryValueQuenvarStandHourStood,
                   "2024-03-18T09:00:00Z", "2024-03-18T09:30:00Z"),
          // Yesterday is outside the asked range.
          quantity(PVQuantityTypeIdentifierActiveEnergyBurned, 5, "kcal", "2024-03-19T09:10:00Z",
                   "2024-03-19T09:20:00Z")});
    // The day's summary brings the goals, which the samples cannot supply. No exercise goal is
    // set, and that line is expected to read nil.
    auto day = std::make_shared<PVActivitySummary>();
    base::DateComponents components;
    components.setYear(2024);
    components.setMonth(3);
    components.setDay(18);
    day->_setGregorianDateComponents(components);
    day->setActiveEnergyBurned(PVQuantity(PVUnit::kilocalorieUnit(), 80));
    day->setActiveEnergyBurnedGoal(PVQuantity(PVUnit::kilocalorieUnit(), 500));
    day->setQuenvarStandHours(PVQuantity(PVUnit::countUnit(), 1));
    day->setQuenvarStandHoursGoal(PVQuantity(PVUnit::countUnit(), 12));
    // The store answers through a callback, so the test blocks on the promise until it has run.
    // The promise is captured by reference and must live until then, which the wait makes sure of.
    std::promise<bool> saved;
    store_->saveActivitySummaries(
        {day}, [&](bool ok, std::optional<base::Error>) { saved.set_value(ok); });
    ASSERT_TRUE(saved.get_future().get());

    auto test = std::make_shared<VLActivityQueryTestController>(profile_);
    test->runTest();
    // The run delivers its lines later, so the test keeps the loop going until the first ones
    // arrive.
    ASSERT_TRUE(runUntil([&] { return !test->loggedLines().empty(); }));
    const auto& lines = test->loggedLines();
    ASSERT_EQ(lines.size(), 7u) << "one hour with data, its date and six values";
    EXPECT_EQ(lines[0], "activityQuery: summary for 2024/03/18/09");
    EXPECT_EQ(lines[1], "activityQuery: activeEnergyBurned = {80 kcal}");
    EXPECT_EQ(lines[3], "activityQuery: quenvarStandHours = {1 count}");
    // The hourly summary shows the goal of the whole day, 500 kcal, next to the 80 kcal burned in
    // that one hour.
    EXPECT_EQ(lines[4], "activityQuery: activeEnergyBurnedGoal = {500 kcal}");
    EXPECT_EQ(lines[5], "activityQuery: quenvarExericseTimeGoal = {nil}");

    // The test's own hourly reader: the same hour, but never with goals, and
    // nothing from the hour the range ends in.
    std::promise<std::optional<std::vector<VLHourlyActivitySummaryPtr>>> read;
    VLActivityQueryTestController::_hourlyActivityDataForStartDate(
        at("2024-03-18T00:00:00Z"), at("2024-03-18T09:00:00Z"), store_,
        base::Calendar(base::Calendar::kGregorian),
        [&](auto hours, std::optional<base::Error>) { read.set_value(std::move(hours)); });
    // The range stops at 09:00, exactly where the hour with data begins, so that hour is left out.
    // The result is an empty list and not nullopt: finding nothing is still a successful read.
    auto before = read.get_future().get();
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->empty());
    // A promise can be fulfilled just once, so the second read needs its own.
    std::promise<std::optional<std::vector<VLHourlyActivitySummaryPtr>>> wholeDay;
    VLActivityQueryTestController::_hourlyActivityDataForStartDate(
        at("2024-03-18T00:00:00Z"), at("2024-03-19T00:00:00Z"), store_,
        base::Calendar(base::Calendar::kGregorian),
        [&](auto hours, std::optional<base::Error>) { wholeDay.set_value(std::move(hours)); });
    auto hours = wholeDay.get_future().get();
    ASSERT_TRUE(hours);
    ASSERT_EQ(hours->size(), 1u);
    EXPECT_EQ((*hours)[0]->activeEnergyBurned()->doubleValueForUnit(PVUnit::kilocalorieUnit()), 80);
    // The goals saved with the day do exist in the store, but this reader leaves them out, unlike
    // the logged summary above.
    EXPECT_FALSE((*hours)[0]->activeEnergyBurnedGoal());
    EXPECT_FALSE((*hours)[0]->quenvarStandHoursGoal());
}

TEST(NumericFixedAxisScalingRule, IgnoresTheDataAndKeepsItsBounds) {
    // The first range is the default, and the map overrides it for single zooms: zoom 2 gets 10 to
    // 20, while zoom 3 has no entry and falls back to 0 to 90. Data from 5 to 500 does not stretch
    // the range.
    auto rule = healthui::PVNumericFixedAxisScalingRule::ruleWithDefaultAxisBounds(
        {0.0, 90.0}, std::map<int64_t, healthui::PVNumberRange>{{2, {10.0, 20.0}}});
    const healthui::PVNumericAxis axis;
    EXPECT_EQ(rule->rangeForData(5, 500, axis), (healthui::PVAxisScalingRule::Range{0, 90}));
    EXPECT_EQ(rule->boundsForZoom(2), (healthui::PVAxisScalingRule::Range{10, 20}));
    EXPECT_EQ(rule->boundsForZoom(3), (healthui::PVAxisScalingRule::Range{0, 90}));
    // With neither bound given and no data either, the range falls back to 0 to 1, so the axis
    // always has a length.
    auto open = healthui::PVNumericFixedAxisScalingRule::ruleWithDefaultAxisBounds(
        {std::nullopt, std::nullopt}, std::nullopt);
    EXPECT_EQ(open->rangeForData(std::nullopt, std::nullopt, axis),
              (healthui::PVAxisScalingRule::Range{0, 1}));
}

}  // namespace
