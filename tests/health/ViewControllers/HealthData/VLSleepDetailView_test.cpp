// The sleep panels: the summary over nights read from a real store (blank,
// in bed only, another zone), the duration, consistency, efficiency and
// interruption sources over small nights, every announced cell of each, and
// the panel view's labels and hugging.

#include "ViewControllers/HealthData/Sleep/VLSleepDetailView.h"

#include <gtest/gtest.h>

#include <future>
#include <type_traits>

#include "../../Providers/ProviderTestSupport.h"
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewConsistencyDataSource.h"
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewDurationDataSource.h"
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewEfficiencyDataSource.h"
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewInterruptionsDataSource.h"
#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewSummaryDataSource.h"
#include "base/Assert.h"
#include "base/Bundle.h"
#include "base/Make.h"
#include "health/PVMetadata.h"
#include "health/PVSleepAnalysisUtilities.h"
#include "health/PVTypeIdentifiers.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/layout/LayoutAnchor.h"

using provider_test::at;

namespace {

constexpr double kHour = 3600;

static_assert(!std::is_default_constructible_v<VLSleepDetailSection>,
              "a section has no empty form");

std::string detail(const std::optional<VLSleepDetailSection>& section) {
    return section ? section->attributedDetailText().string() : "<none>";
}
std::string header(const std::optional<VLSleepDetailSection>& section) {
    return section ? section->headerText() : "<none>";
}

// One night whose primary period runs from start to end.
health::PVSleepAnalysis analysisOf(health::PVSleepPeriod period) {
    // The day opens four hours before the period and lasts 24, so 02:30Z to 10:30Z lies well
    // inside 22:30Z to 22:30Z. The day's totals are copied from the period and so always agree
    // with it.
    health::PVSleepDay day;
    day.startDate = period.startDate.addingTimeInterval(-4 * kHour);
    day.endDate = day.startDate.addingTimeInterval(24 * kHour);
    day.asleepDuration = period.asleepDuration;
    day.inBedDuration = period.inBedDuration;
    day.primarySleepPeriod = period;
    return health::PVSleepAnalysis({day});
}

// The clock times stay the same whatever durations are passed: 02:30Z to 10:30Z, which is 10:30 PM
// to 6:30 AM in New York. The durations are set by hand and need not add up to that span; a 0
// stands for a kind of sleep data the night lacks.
health::PVSleepPeriod period(double asleep, double inBed) {
    health::PVSleepPeriod p;
    p.startDate = at("2024-03-20T02:30:00Z");
    p.endDate = at("2024-03-20T10:30:00Z");
    p.asleepDuration = asleep;
    p.inBedDuration = inBed;
    p.asleepDurationGoal = 8 * kHour;
    return p;
}

class SleepDetailTest : public provider_test::StoreFixture {
  protected:
    void SetUp() override {
        // The panels' headers and texts come from the resources, so the path has to be set before
        // a source is built. TearDown clears it again because it is not tied to this fixture
        // object and would reach later tests.
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
    }
    void TearDown() override { base::Bundle::setMainResourcePath({}); }

    health::PVObjectPtr sleepSample(int64_t value,
                                    const char* start,
                                    const char* end,
                                    health::PVMetadata metadata = {}) {
        return health::PVCategorySample::categorySampleWithType(
            health::PVObjectType::categoryTypeForIdentifier(
                health::PVCategoryTypeIdentifierSleepAnalysis),
            value, at(start), at(end), std::move(metadata));
    }
    // Turns the fetch, which answers through a handler, into a plain return value. Both ends may
    // be the same instant: the tests pass noon UTC twice, 8 AM in New York, to get the night that
    // ended that morning.
    health::PVSleepAnalysis nights(const char* from, const char* to) {
        std::promise<std::vector<health::PVSleepDay>> days;
        health::PVSleepAnalysisUtilities::fetchSleepDays(
            store_, base::DateInterval(at(from), at(to)), base::Calendar::current(),
            [&](std::vector<health::PVSleepDay> result, std::optional<base::Error>) {
                days.set_value(std::move(result));
            });
        // get() blocks until the handler has set the days, which also keeps the promise alive for
        // as long as the handler refers to it. The handler may run once only, since a second
        // set_value throws.
        return health::PVSleepAnalysisUtilities::sleepAnalysisForSleepDays(days.get_future().get());
    }

    // Held as a member, so New York stays the zone for the whole test. The clock texts expected
    // below depend on it.
    testing_support::ScopedTimeZone zone_{"America/New_York"};
};

TEST_F(SleepDetailTest, TheSummaryOfNoNightsIsBlank) {
    VLSleepDetailViewSummaryDataSource summary(
        nights("2024-03-20T12:00:00Z", "2024-03-21T12:00:00Z"));
    EXPECT_TRUE(summary.isBlank());
    EXPECT_FALSE(summary.sleepDay());
    EXPECT_EQ(summary.mainSection().headerText(), "Time in Bed");
    // Without a night the main figure is empty, while the two rows below say "No Data".
    EXPECT_EQ(summary.mainSection().attributedDetailText().string(), "");
    EXPECT_EQ(summary.numberOfRows(), 2);
    EXPECT_EQ(header(summary.detailSectionForRow(0, 0)), "From");
    EXPECT_EQ(detail(summary.detailSectionForRow(0, 0)), "No Data");
    EXPECT_EQ(header(summary.detailSectionForRow(1, 0)), "To");
    EXPECT_EQ(detail(summary.detailSectionForRow(1, 0)), "No Data");
    // Rows 0 and 1 exist, so row 2 is the first past the end. Asking for it gives no columns and
    // no section instead of failing.
    EXPECT_EQ(summary.numberOfColumnsForRow(2), 0);
    EXPECT_FALSE(summary.detailSectionForRow(2, 0));
}

TEST_F(SleepDetailTest, TheSummaryShowsTheWholeNightInItsOwnZone) {
    // In bed only, 22:00 to 06:30 in New York.
    save({sleepSample(0, "2024-03-20T02:00:00Z", "2024-03-20T10:30:00Z")});
    VLSleepDetailViewSummaryDataSource inBed(
        nights("2024-03-20T12:00:00Z", "2024-03-20T12:00:00Z"));
    EXPECT_FALSE(inBed.isBlank());
    EXPECT_EQ(inBed.mainSection().headerText(), "Time in Bed");
    EXPECT_EQ(inBed.mainSection().attributedDetailText().string(), "8 hr 30 min");
    // The character before PM is a narrow no-break space, not an ordinary one; an expectation
    // typed with a plain space would fail.
    EXPECT_EQ(detail(inBed.detailSectionForRow(0, 0)), "10:00\u202fPM");
    EXPECT_EQ(detail(inBed.detailSectionForRow(1, 0)), "6:30\u202fAM");

    // The next night asleep in Tokyo, twice: the main figure is the night's total.
    const auto tokyo =
        base::Value::dictionary({{health::PVMetadataKeyTimeZone, std::string("Asia/Tokyo")}});
    // Two stretches of six hours and one hour with an hour awake between them. The main figure
    // adds them up, 6 + 1 = 7 hr, while the rows give the start and end of the longer one alone.
    save({sleepSample(1, "2024-03-20T23:00:00Z", "2024-03-21T05:00:00Z", tokyo),
          sleepSample(1, "2024-03-21T06:00:00Z", "2024-03-21T07:00:00Z", tokyo)});
    VLSleepDetailViewSummaryDataSource away(nights("2024-03-21T12:00:00Z", "2024-03-21T12:00:00Z"));
    EXPECT_EQ(away.mainSection().headerText(), "Time Asleep");
    EXPECT_EQ(away.mainSection().attributedDetailText().string(), "7 hr");
    // The longer stretch, 23:00Z to 05:00Z: 8 AM to 2 PM in Tokyo (7 PM to 1 AM here).
    EXPECT_EQ(detail(away.detailSectionForRow(0, 0)), "8:00\u202fAM");
    EXPECT_EQ(detail(away.detailSectionForRow(1, 0)), "2:00\u202fPM");
}

TEST_F(SleepDetailTest, TheDurationPanelFollowsWhatTheNightHolds) {
    // Asleep and in bed: in bed, goal, then from and to side by side.
    VLSleepDetailViewDurationDataSource both(analysisOf(period(7 * kHour, 8 * kHour)));
    EXPECT_EQ(both.numberOfRows(), 3);
    EXPECT_EQ(both.mainSection().headerText(), "Time Asleep");
    // Durations are not written alike within this panel: the main figure keeps its zero minutes,
    // the time in bed below is "8h" and the goal is "8 hr". The summary panel writes the same
    // seven hours as "7 hr".
    EXPECT_EQ(both.mainSection().attributedDetailText().string(), "7 hr 0 min");
    EXPECT_EQ(header(both.detailSectionForRow(0, 0)), "Time in Bed");
    EXPECT_EQ(detail(both.detailSectionForRow(0, 0)), "8h");
    EXPECT_EQ(header(both.detailSectionForRow(1, 0)), "Sleep Goal");
    EXPECT_EQ(detail(both.detailSectionForRow(1, 0)), "8 hr");
    EXPECT_EQ(header(both.detailSectionForRow(2, 1)), "To");

    // Asleep without in bed: three rows, the third empty.
    VLSleepDetailViewDurationDataSource asleep(analysisOf(period(7 * kHour, 0)));
    EXPECT_EQ(asleep.numberOfRows(), 3);
    const std::vector<int64_t> columns{asleep.numberOfColumnsForRow(0),
                                       asleep.numberOfColumnsForRow(1),
                                       asleep.numberOfColumnsForRow(2)};
    // The third row is announced with no columns, so whoever builds the panel has to accept an
    // empty row.
    EXPECT_EQ(columns, (std::vector<int64_t>{1, 2, 0}));
    // Here the first row is headed differently from the "Sleep Goal" of the other two cases,
    // although the goal in the period is the same eight hours.
    EXPECT_EQ(header(asleep.detailSectionForRow(0, 0)), "Suggested Minimum");
    EXPECT_EQ(header(asleep.detailSectionForRow(1, 0)), "From");
    EXPECT_EQ(detail(asleep.detailSectionForRow(1, 0)), "10:30\u202fPM");
    EXPECT_EQ(header(asleep.detailSectionForRow(1, 1)), "To");
    // Columns 0 and 1 hold From and To; column 2 is the first past the end and gives no section.
    EXPECT_FALSE(asleep.detailSectionForRow(1, 2));

    // In bed only: two rows, the goal first.
    VLSleepDetailViewDurationDataSource inBed(analysisOf(period(0, 8 * kHour)));
    EXPECT_EQ(inBed.numberOfRows(), 2);
    EXPECT_EQ(inBed.mainSection().headerText(), "Time in Bed");
    EXPECT_EQ(header(inBed.detailSectionForRow(0, 0)), "Sleep Goal");
}

TEST_F(SleepDetailTest, ConsistencyReadsEarlyLateOrOnTime) {
    auto p = period(7 * kHour, 8 * kHour);
    VLSleepDetailViewConsistencyDataSource unset(analysisOf(p));
    EXPECT_EQ(unset.mainSection().attributedDetailText().string(), "No Bedtime Set");
    // With no intended bedtime, the header falls back on the time the night really began, 02:30Z.
    EXPECT_EQ(header(unset.detailSectionForRow(0, 0)), "Bedtime 10:30\u202fPM");
    EXPECT_EQ(detail(unset.detailSectionForRow(1, 0)), "");

    p.intendedBedtimeType = health::PVSleepIntendedBedtimeTypeSchedule;
    // Intended 10:30 PM to 6:00 AM in New York. The night began on time at 02:30Z but ended at
    // 10:30Z, half an hour after the plan.
    p.intendedBedtime = base::DateInterval(at("2024-03-20T02:30:00Z"), at("2024-03-20T10:00:00Z"));
    p.startDateConformsToIntendedBedtime = false;
    p.startDateOffsetFromIntendedBedtime = 0;  // not conforming at 0 reads as early
    p.endDateConformsToIntendedBedtime = false;
    // The offset counts from the real time to the intended one: 10:00Z less 10:30Z is -30 minutes.
    // A negative offset therefore reads as late.
    p.endDateOffsetFromIntendedBedtime = -30 * 60;
    VLSleepDetailViewConsistencyDataSource missed(analysisOf(p));
    EXPECT_EQ(missed.mainSection().headerText(), "Bedtime Regularity");
    EXPECT_EQ(missed.mainSection().attributedDetailText().string(), "Irregular");
    EXPECT_EQ(header(missed.detailSectionForRow(0, 0)), "Bedtime 10:30\u202fPM");
    EXPECT_EQ(detail(missed.detailSectionForRow(0, 0)), "0 min early");
    // The header gives the intended 6:00 AM, not the 6:30 AM at which the night ended; the
    // difference is what the detail text tells.
    EXPECT_EQ(header(missed.detailSectionForRow(1, 0)), "Wake-Up 6:00\u202fAM");
    EXPECT_EQ(detail(missed.detailSectionForRow(1, 0)), "30 min late");

    // The offsets stay as they were. The start's 0 read "0 min early" above and now reads "On
    // Schedule", so the conforming flag decides before the offset is looked at.
    p.startDateConformsToIntendedBedtime = p.endDateConformsToIntendedBedtime = true;
    VLSleepDetailViewConsistencyDataSource kept(analysisOf(p));
    EXPECT_EQ(kept.mainSection().attributedDetailText().string(), "Regular");
    EXPECT_EQ(detail(kept.detailSectionForRow(0, 0)), "On Schedule");
    p.intendedBedtimeType = 2;
    EXPECT_EQ(VLSleepDetailViewConsistencyDataSource(analysisOf(p)).mainSection().headerText(),
              "Estimated Bedtime Regularity");
}

TEST_F(SleepDetailTest, EfficiencyAndInterruptions) {
    auto p = period(6 * kHour, 8 * kHour);
    // Matches 6 of 8 hours, but it is set by hand: period() does not work it out from the
    // durations.
    p.efficiency = 0.75;
    VLSleepDetailViewEfficiencyDataSource efficiency(analysisOf(p));
    EXPECT_EQ(efficiency.mainSection().attributedDetailText().string(), "75%");
    EXPECT_EQ(detail(efficiency.detailSectionForRow(0, 0)), "6 hr");
    EXPECT_EQ(detail(efficiency.detailSectionForRow(1, 0)), "8 hr");

    // Taken before the interruptions are set. Each source gets an analysis made from a copy of the
    // period, so the changes below do not reach this one.
    VLSleepDetailViewInterruptionsDataSource none(analysisOf(p));
    EXPECT_EQ(none.mainSection().attributedDetailText().string(), "None");
    p.numberOfInterruptions = 3;
    p.timeAwakeDuringIntendedSleepPeriod = 50 * 60;
    p.timeToFallAsleep = 15 * 60;
    VLSleepDetailViewInterruptionsDataSource three(analysisOf(p));
    EXPECT_EQ(three.mainSection().attributedDetailText().string(), "3");
    EXPECT_EQ(detail(three.detailSectionForRow(0, 0)), "50 min");
    EXPECT_EQ(detail(three.detailSectionForRow(1, 0)), "15 min");
}

TEST_F(SleepDetailTest, EveryAnnouncedCellExistsWithOrWithoutANight) {
    // A day with time in bed but no primary period, the state in which a source has a day and
    // still nothing to take its times from.
    health::PVSleepDay noPeriod;
    noPeriod.inBedDuration = kHour;
    const std::vector<std::pair<const char*, health::PVSleepAnalysis>> analyses{
        {"empty", health::PVSleepAnalysis::emptyAnalysis()},
        {"day without period", health::PVSleepAnalysis({noPeriod})},
        {"asleep only", analysisOf(period(7 * kHour, 0))},
        {"both", analysisOf(period(7 * kHour, 8 * kHour))},
    };
    for (const auto& [name, analysis] : analyses) {
        SCOPED_TRACE(name);
        const VLSleepDetailViewSummaryDataSource summary(analysis);
        const VLSleepDetailViewDurationDataSource duration(analysis);
        const VLSleepDetailViewConsistencyDataSource consistency(analysis);
        const VLSleepDetailViewEfficiencyDataSource efficiency(analysis);
        const VLSleepDetailViewInterruptionsDataSource interruptions(analysis);
        // Building the view asks for each cell a source announces, and a missing one raises an
        // assertion, as the Gappy test shows. So not throwing means that rows, columns and
        // sections agree. The list's type is spelled out because the five pointers have different
        // types.
        for (const VLChartDetailViewDataSource* source :
             std::initializer_list<const VLChartDetailViewDataSource*>{
                 &summary, &duration, &consistency, &efficiency, &interruptions})
            EXPECT_NO_THROW(VLSleepDetailView::viewWithDataSource(*source));
        // Picks out the "day without period" case. The check for an empty list comes first because
        // front() needs an element.
        if (!analysis.sleepDays().empty() && !analysis.sleepDays().front().primarySleepPeriod) {
            // The sources treat the missing period differently: the duration panel says "No Data",
            // the other two show zero minutes.
            EXPECT_EQ(detail(duration.detailSectionForRow(1, 0)), "No Data");
            EXPECT_EQ(detail(efficiency.detailSectionForRow(0, 0)), "0 min");
            EXPECT_EQ(detail(interruptions.detailSectionForRow(1, 0)), "0 min");
        }
    }
}

// A source that announces a cell it does not have.
struct Gappy : VLChartDetailViewDataSource {
    int64_t numberOfRows() const override { return 1; }
    int64_t numberOfColumnsForRow(int64_t) const override { return 2; }
    std::optional<VLSleepDetailSection> detailSectionForRow(int64_t,
                                                            int64_t column) const override {
        // Column 0 is there and column 1 is not, although two columns are announced, so the view
        // meets the gap after a good cell.
        if (column == 1)
            return std::nullopt;
        return VLSleepDetailSection::sectionWithHeaderText("A", std::string("1"));
    }
    VLSleepDetailSection mainSection() const override {
        return VLSleepDetailSection::sectionWithHeaderText("Main", std::string("2"));
    }
};

TEST_F(SleepDetailTest, ThePanelBuildsItsLabelsAndTheFirstColumnHugsMost) {
    // Caught by hand rather than with EXPECT_THROW, so that the message can be checked and another
    // assertion is not mistaken for this one.
    try {
        VLSleepDetailView::viewWithDataSource(Gappy());
        FAIL() << "a missing section must assert";
    } catch (const base::AssertionFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("Sleep data sections should never be nil"),
                  std::string::npos);
    }

    const auto section = [](const char* text) {
        return VLSleepDetailSection::sectionWithHeaderText(text, std::string(text));
    };
    // A row of three columns and an empty one. The empty row still gets its stack, so the row
    // stacks keep the indexes of the rows passed in.
    auto view = base::make<VLSleepDetailView>(
        section("Main"), VLSleepDetailView::Rows{{section("a"), section("b"), section("c")}, {}});
    EXPECT_EQ(view->mainHeaderLabel()->text(), "Main");
    EXPECT_EQ(view->mainDetailLabel()->text(), "Main");
    ASSERT_EQ(view->rowStacks().size(), 2u);
    EXPECT_TRUE(view->rowStacks()[1]->arrangedSubviews().empty());
    const auto& columns = view->rowStacks()[0]->arrangedSubviews();
    ASSERT_EQ(columns.size(), 3u);
    std::vector<ui::LayoutPriority> hugging;
    for (const auto& column : columns) {
        auto stack = std::dynamic_pointer_cast<ui::StackView>(column);
        ASSERT_TRUE(stack);
        // The labels of a column must share one priority, or header and detail would pull the
        // column's width in different ways. The first label can then stand for the whole column.
        for (const auto& label : stack->arrangedSubviews())
            EXPECT_EQ(label->contentHuggingPriority(ui::LayoutConstraintAxis::Horizontal),
                      stack->arrangedSubviews().front()->contentHuggingPriority(
                          ui::LayoutConstraintAxis::Horizontal));
        hugging.push_back(stack->arrangedSubviews().front()->contentHuggingPriority(
            ui::LayoutConstraintAxis::Horizontal));
    }
    // One less per column from the left. The view that hugs least is stretched first, so spare
    // width goes to the last column and the first stays close to its text.
    EXPECT_EQ(hugging, (std::vector<ui::LayoutPriority>{253, 252, 251}));

    // Sized for a width, the columns sit side by side below the figure.
    const gfx::Size size = view->systemLayoutSizeFittingSize({390, 0}, ui::LayoutPriorityRequired,
                                                             ui::LayoutPriorityFittingSizeLevel);
    auto host = base::make<ui::View>(gfx::Rect{0, 0, 390, 400});
    // The height is the one the view asked for at a width of 390, so the checks below test its own
    // measure and not a height chosen here.
    view->setFrame({0, 0, 390, size.height});
    host->addSubview(view);
    // The frames are not settled until this has run, so the position checks must come after it.
    host->layoutIfNeeded();
    EXPECT_GT(view->frame().height(), 100);
    EXPECT_LT(columns[0]->frame().maxX(), columns[1]->frame().minX());
    // The row stacks and the label may have different parents, so their frames cannot be compared
    // directly; each is brought into the panel's coordinates first. The two columns above share a
    // stack and need no conversion.
    const auto inView = [&](const std::shared_ptr<ui::View>& v) {
        return v->convertRectToView(v->bounds(), view.get());
    };
    EXPECT_GT(inView(view->rowStacks()[0]).minY(), inView(view->mainDetailLabel()).maxY());
    // The last row, though empty, has to end within the panel, so the fitted height must leave
    // room for every row stack.
    EXPECT_LE(inView(view->rowStacks()[1]).maxY(), view->bounds().height());
}

}  // namespace
