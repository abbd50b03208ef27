/*
 * Checks the list of heart rate sessions for one day and the chart a row opens. SetUp stores a day
 * of workouts, breathing and heart beats; open() then shows a list of one session type and waits
 * for its queries, and rows() turns the cells into comparable text. The selection tests go on to
 * the chart request and the fixed chart screen built for a session. The last test needs no store:
 * it gives ranges straight to session objects and reads back their text.
 */
#include "ViewControllers/HealthData/Heart/VLHeartRateSessionListViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CategoryTestSupport.h"
#include "InteractiveCharts/VLFixedChartViewController.h"
#include "InteractiveCharts/VLInteractiveChartHeartRateViewController.h"
#include "ViewControllers/HealthData/Heart/VLHeartRateSession.h"
#include "ViewControllers/HealthData/Heart/VLSubtitleDateTableViewCell.h"
#include "health/PVDevice.h"
#include "health/PVSourceRevision.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkout.h"
#include "health/PVWorkoutActivityType.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUIMetricColors.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"

namespace {

using category_test::at;
using category_test::CategoryFixture;
using List = VLHeartRateSessionListViewController;

health::PVDevice watch() {
    return health::PVDevice(std::string("Watch"), std::string("Quenvar"), std::string("Watch"), {},
                            {}, std::string("4.0"), {}, {});
}

// Recorded by the maker's watch.
template <class Sample>
std::shared_ptr<Sample> onWatch(std::shared_ptr<Sample> sample) {
    // Changes the given sample and returns the same pointer, so a call can wrap a sample inline
    // while the list to save is built.
    sample->_setSourceRevision(
        health::PVSourceRevision(health::PVSource("Watch", "com.quenvar.health.watch"),
                                 std::string("4.0"), std::string("Watch4,1")));
    return sample;
}

// A day of sessions: a run with heart rate from the phone and the watch, a
// walk without any heart rate, and a breathing session on the watch with
// heart rate from both.
class SessionListTest : public CategoryFixture {
  protected:
    void SetUp() override {
        using namespace health;
        // A beat starts and ends at the same instant. A watch beat carries both the device and the
        // watch's source revision; a phone beat is given neither.
        auto beat = [&](double bpm, const char* when, bool fromWatch) {
            auto sample = PVQuantitySample::quantitySampleWithType(
                PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate),
                PVQuantity(PVUnit::unitFromString("count/min"), bpm), at(when), at(when), {},
                fromWatch ? std::optional(watch()) : std::nullopt);
            return PVObjectPtr(fromWatch ? onWatch(sample) : sample);
        };
        // The beats are chosen so that the source matters. The run has 100 from the phone and 140
        // from the watch, so using both gives 100–140. The breathing session has 50 from the phone
        // but 70 and 72 from the watch, so a text starting at 50 would reveal that the phone was
        // counted. No beat falls between 06:00 and 06:30, which leaves the walk without a value.
        save({PVObjectPtr(PVWorkout::workoutWithActivityType(PVWorkoutActivityTypeRunning,
                                                             at("2024-03-20T09:00:00Z"),
                                                             at("2024-03-20T10:00:00Z"))),
              PVObjectPtr(PVWorkout::workoutWithActivityType(PVWorkoutActivityTypeWalking,
                                                             at("2024-03-20T06:00:00Z"),
                                                             at("2024-03-20T06:30:00Z"))),
              PVObjectPtr(onWatch(PVCategorySample::categorySampleWithType(
                  PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierMindfulSession),
                  0, at("2024-03-20T11:00:00Z"), at("2024-03-20T11:05:00Z"), {}, watch()))),
              beat(100, "2024-03-20T09:10:00Z", false), beat(140, "2024-03-20T09:20:00Z", true),
              beat(50, "2024-03-20T11:01:00Z", false), beat(70, "2024-03-20T11:02:00Z", true),
              beat(72, "2024-03-20T11:03:00Z", true)});
    }
    // Shows the sessions of the 24 hours from the given day's start, so the default covers 20
    // March from midnight to midnight UTC. Tests that need more samples save them before calling
    // this.
    std::shared_ptr<List> open(int64_t type, const char* day = "2024-03-20T00:00:00Z") {
        auto list = base::make<List>(type, base::DateInterval(at(day), 24 * 3600.0), profile());
        list->setTitle(std::string("Today"));
        navigation_ = base::make<ui::NavigationController>(list);
        auto device = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window_ = base::make<ui::Window>(device);
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        // Rows are filled from queries, so the list is ready once none is active; the settle after
        // it lets the table take the results.
        EXPECT_TRUE(runUntil([&] { return list->activeDataQueries().empty(); }));
        settle();
        return list;
    }
    // Reads each row as subtitle, main text and date, for example "Running | 100–140 BPM | "
    // followed by the end date. A cell of another class is skipped, so the result can be shorter
    // than the row count.
    std::vector<std::string> rows(List& list) {
        std::vector<std::string> texts;
        auto& table = *list.tableView();
        for (int64_t row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<VLSubtitleDateTableViewCell>(
                table.cellForRowAtIndexPath({0, row}));
            if (!cell)
                continue;
            texts.push_back(cell->subtitleTextLabel()->text() + " | " +
                            cell->mainTextLabel()->text() + " | " + cell->dateTextLabel()->text());
        }
        return texts;
    }
};

TEST_F(SessionListTest, WorkoutsShowTheirRangeAndEndDateAndKeepNoValueWithoutHeartRate) {
    auto list = open(VLHeartRateSessionTypeWorkout);
    EXPECT_EQ(list->tableView()->numberOfSections(), 1);
    EXPECT_EQ(list->titleForHeaderInSection(*list->tableView(), 0), "Workouts");
    // The expected dates go through the shared formatter, so the test holds whatever date style it
    // applies.
    const std::string runEnd = healthui::PVFormattedStringForDate(at("2024-03-20T10:00:00Z"));
    const std::string walkEnd = healthui::PVFormattedStringForDate(at("2024-03-20T06:30:00Z"));
    auto texts = rows(*list);
    // The order of rows is not under test; sorting puts Running before Walking whichever came
    // first.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Running | 100–140 BPM | " + runEnd,
                                               "Walking | -- | " + walkEnd}))
        << "all sources count for a workout; one without heart rate keeps no value";
}

TEST_F(SessionListTest, BreathingUsesOnlyTheWatchsHeartRate) {
    auto list = open(VLHeartRateSessionTypeBreathing);
    EXPECT_EQ(list->titleForHeaderInSection(*list->tableView(), 0), "Breathe");
    // The day also holds two workouts, so a count of one shows that the list keeps to its session
    // type.
    ASSERT_EQ(list->sessions().size(), 1u);
    auto texts = rows(*list);
    ASSERT_EQ(texts.size(), 1u);
    // The separators are part of the match, so the whole range text must be 70–72 BPM and not
    // merely contain it.
    EXPECT_NE(texts[0].find("| 70–72 BPM |"), std::string::npos) << texts[0];

    // A row opens the session's chart: its context at the hour scope over the sample.
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    settle();
    // The list itself plus the chart screen pushed by the selection.
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    // Builds the request again for the same session, so its values can be checked without looking
    // into the pushed screen.
    const auto request = list->chartRequestForSession(*list->sessions()[0]);
    EXPECT_EQ(request.context, 1);
    EXPECT_EQ(request.timeScope, 4);
    EXPECT_EQ(request.startDate, at("2024-03-20T11:00:00Z"));
    EXPECT_EQ(request.endDate, at("2024-03-20T11:05:00Z"));
    EXPECT_EQ(request.title, "Breathe Heart Rate");
    // The range ends with the five-minute session and is not widened to a full hour.
    EXPECT_EQ(request.range.maxValue(), at("2024-03-20T11:05:00Z"));
}

TEST_F(SessionListTest, ARowOpensTheFixedHeartRateChartOfTheSession) {
    using namespace health;
    // A 20-minute session: the chart shows just it, at the hour scope.
    save(
        {PVObjectPtr(PVWorkout::workoutWithActivityType(
             PVWorkoutActivityTypeRunning, at("2024-03-21T09:00:00Z"), at("2024-03-21T09:20:00Z"))),
         PVObjectPtr(PVQuantitySample::quantitySampleWithType(
             PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate),
             PVQuantity(PVUnit::unitFromString("count/min"), 120), at("2024-03-21T09:10:00Z"),
             at("2024-03-21T09:10:00Z")))});
    // The sessions from SetUp lie on 20 March, outside this interval, so the 20-minute run is the
    // only one found.
    auto list = open(VLHeartRateSessionTypeWorkout, "2024-03-21T00:00:00Z");
    ASSERT_EQ(list->sessions().size(), 1u);
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    settle();
    auto screen =
        std::dynamic_pointer_cast<VLFixedChartViewController>(navigation_->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "Workout Heart Rate");
    auto chart = std::dynamic_pointer_cast<VLInteractiveChartHeartRateViewController>(
        screen->chartController());
    ASSERT_TRUE(chart);
    ASSERT_TRUE(chart->fixedRange());
    // The fixed range is exactly 09:00 to 09:20, although the chart's zoom is the hour scope, 4.
    EXPECT_EQ(chart->fixedRange()->minValue(), at("2024-03-21T09:00:00Z"));
    EXPECT_EQ(chart->fixedRange()->maxValue(), at("2024-03-21T09:20:00Z"));
    // A bit test, so other options may be set beside this one.
    EXPECT_TRUE(chart->options() & VLInteractiveChartOptionNoTimeScopeControl);
    EXPECT_EQ(chart->dateZoom(), 4);
    ASSERT_TRUE(chart->overlayDisplayType()) << "the workouts' distribution";
    EXPECT_EQ(chart->currentOverlayColor(), healthui::pv_workoutGradientTopColor());
    EXPECT_EQ(chart->currentDisplayTypesForStackOffset(0).size(), 2u);
    EXPECT_EQ(screen->numberOfSectionsInTableView(*screen->tableView()), 2);
}

TEST_F(SessionListTest, WithoutSessionsTheSectionHasItsHeaderAndNoRows) {
    // 18 March is before every stored sample, so the queries finish with nothing. The section must
    // still exist, since its header is shown even without rows.
    auto list = open(VLHeartRateSessionTypeWorkout, "2024-03-18T00:00:00Z");
    EXPECT_EQ(list->tableView()->numberOfSections(), 1);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(list->titleForHeaderInSection(*list->tableView(), 0), "Workouts");
}

// The range text of a session by the ends its statistics have.
TEST(VLHeartRateSession, RangeTextsByTheEndsKnown) {
    // One sample serves every session below. Its own times play no part in the range text, which
    // comes from the two quantities passed in.
    auto sample = health::PVWorkout::workoutWithActivityType(health::PVWorkoutActivityTypeRunning,
                                                             at("2024-03-20T09:00:00Z"),
                                                             at("2024-03-20T10:00:00Z"));
    const auto bpm = [](double v) {
        return std::optional(health::PVQuantity(health::PVUnit::unitFromString("count/min"), v));
    };
    struct Case {
        const char* name;
        std::optional<health::PVQuantity> minimum, maximum;
        const char* expected;
    };
    // Ends are compared as formatted text: 71.8 and 72.2 both read 72, so a single value is shown
    // rather than 72–72. With one end known, that value stands alone; with neither, the text is
    // the placeholder.
    const Case cases[] = {
        {"none", std::nullopt, std::nullopt, "--"},
        {"range", bpm(58), bpm(142), "58–142 BPM"},
        {"equal texts", bpm(71.8), bpm(72.2), "72 BPM"},
        {"minimum only", bpm(60), std::nullopt, "60 BPM"},
        {"maximum only", std::nullopt, bpm(150), "150 BPM"},
    };
    for (const Case& c : cases) {
        // A new session for each case, so the placeholder check before any statistics is not
        // affected by the case before.
        VLHeartRateSession session(sample, VLHeartRateSessionTypeWorkout);
        EXPECT_EQ(session.heartRateRange(), "--") << "before any statistics";
        session.setHeartRateRange(c.minimum, c.maximum);
        EXPECT_EQ(session.heartRateRange(), c.expected) << c.name;
    }
    VLHeartRateSession workout(sample, VLHeartRateSessionTypeWorkout);
    // A workout uses context 2, whereas the breathing session's chart request above uses context
    // 1.
    EXPECT_EQ(workout.contextType(), 2);
    EXPECT_EQ(workout.fixedChartTitle(), "Workout Heart Rate");
    EXPECT_EQ(workout.sessionDetail(), "Running");
    // 7 is no known session type, so there is no title at all rather than an empty or default one.
    EXPECT_EQ(VLHeartRateSession(sample, 7).fixedChartTitle(), std::nullopt);
}

}  // namespace
