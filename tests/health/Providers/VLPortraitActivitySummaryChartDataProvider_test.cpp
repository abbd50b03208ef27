// The activity-summary provider against a real store: one five-year read
// for all scopes (retried three times, then idle), month points that keep
// their years apart, hourly pages read one at a time with a paced retry,
// hours in zones half an hour off UTC, and the caches a summary update or a
// new day drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>

#include "Models/Data/VLPortraitActivitySummaryChartDataProvider.h"
#include "ProviderTestSupport.h"
#include "VLChartDataCacheController.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "health/PVCategoryValues.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVUnitPreferenceController.h"
#include "support/HealthTestSupport.h"
#include "support/ScopedTimeZone.h"

using namespace provider_test;
using namespace health;
using healthui::PVDateRange;

namespace {

// Pages are counted from the zero of base::Date, so page n runs from n * kPage to (n + 1) * kPage
// whatever the local zone is.
constexpr double kPage = VLPortraitActivitySummaryChartDataProvider::kHourlyPageLength;

// Counts the reads and can turn their answers into errors.
class CountingProvider : public VLPortraitActivitySummaryChartDataProvider {
  public:
    using VLPortraitActivitySummaryChartDataProvider::VLPortraitActivitySummaryChartDataProvider;
    // Counts each summary read when it is started, including those whose answer is turned into an
    // error.
    int reads = 0;
    // How many of the coming reads are to fail; each read started uses up one.
    int failingReads = 0;
    // Unlike failingReads this does not run down: page reads fail for as long as it is set.
    bool failPages = false;
    // Start and end of each page asked for, in order, failed attempts included.
    std::vector<std::pair<base::Date, base::Date>> pageReads;

  protected:
    healthui::PVHealthQueryFetchOperationPtr _fetchOperationForTimeScope(
        int64_t timeScope,
        healthui::PVHealthQueryFetchOperation::Completion completion) override {
        // Whether this read fails is settled now and captured by value, so changing failingReads
        // while it is under way does not alter its answer.
        ++reads;
        bool fail = failingReads > 0;
        if (fail)
            --failingReads;
        // The real query runs even for a failing read. Only its answer is replaced, so the error
        // arrives by the same route and at the same time as a real one would.
        return VLPortraitActivitySummaryChartDataProvider::_fetchOperationForTimeScope(
            timeScope, [completion, fail](healthui::PVHealthQueryFetchOperation& operation,
                                          std::any results, std::optional<base::Error> error) {
                if (fail)
                    return completion(operation, {}, base::Error("test", 1));
                completion(operation, std::move(results), std::move(error));
            });
    }
    void _hourlyActivityDataForStartDate(base::Date start,
                                         base::Date end,
                                         const std::shared_ptr<PVHealthStore>& store,
                                         const base::Calendar& calendar,
                                         HourlyDataHandler handler) override {
        // Noted before the failure check, so the retry test can count attempts that never reach
        // the store.
        pageReads.emplace_back(start, end);
        // Answers before returning to the caller and starts no query, so a failed attempt is over
        // as soon as it is made.
        if (failPages)
            return handler(std::nullopt, base::Error("test", 2));
        VLPortraitActivitySummaryChartDataProvider::_hourlyActivityDataForStartDate(
            start, end, store, calendar, std::move(handler));
    }
};

class Notices : public VLActivitySummaryDataProviderObserver {
  public:
    // Counts notices without looking at what changed. Tests compare the count before and after a
    // step to see whether observers were told.
    void activitySummaryDataProviderDidUpdateActivitySummaries(
        VLPortraitActivitySummaryChartDataProvider&) override {
        ++count;
    }
    int count = 0;
};

// Builds one day's summary in kilocalories, minutes and hours counted. The default goals of 500,
// 30 and 12 are the values later checks expect when a test names no goals.
PVActivitySummaryPtr summary(int year,
                             int month,
                             int day,
                             double move,
                             double exercise,
                             double stand,
                             double moveGoal = 500,
                             double exerciseGoal = 30,
                             double standGoal = 12) {
    auto s = std::make_shared<PVActivitySummary>();
    base::DateComponents components;
    components.setYear(year);
    components.setMonth(month);
    components.setDay(day);
    s->_setGregorianDateComponents(components);
    s->setActiveEnergyBurned(PVQuantity(PVUnit::kilocalorieUnit(), move));
    s->setActiveEnergyBurnedGoal(PVQuantity(PVUnit::kilocalorieUnit(), moveGoal));
    s->setQuenvarExerciseTime(PVQuantity(PVUnit::minuteUnit(), exercise));
    s->setQuenvarExerciseTimeGoal(PVQuantity(PVUnit::minuteUnit(), exerciseGoal));
    s->setQuenvarStandHours(PVQuantity(PVUnit::countUnit(), stand));
    s->setQuenvarStandHoursGoal(PVQuantity(PVUnit::countUnit(), standGoal));
    return s;
}

// Turns a missing quantity into -1, which none of these tests expects, so absence fails a
// comparison and is not mistaken for a real zero.
double value(const std::optional<PVQuantity>& quantity, const PVUnit& unit) {
    return quantity ? quantity->doubleValueForUnit(unit) : -1;
}

// Listed before StoreFixture among the bases, so the zone is in force before the store and its
// calendars are set up and is restored after they are torn down.
struct ZoneFirst {
    explicit ZoneFirst(const char* zone) : zone_(zone) {}
    testing_support::ScopedTimeZone zone_;
};

// The zone is a template argument because TEST_F builds its fixture without arguments; each zone
// thus gets a fixture type of its own.
template <const char* Zone>
class ActivityFixture : public ZoneFirst, public StoreFixture {
  protected:
    ActivityFixture() : ZoneFirst(Zone), notices_(std::make_shared<Notices>()) {}

    void saveSummaries(std::vector<PVActivitySummaryPtr> summaries) {
        std::promise<bool> done;
        // The handler writes to a local promise by reference, which holds because this function
        // waits for it. The main run loop is not turned meanwhile, so the answer has to come from
        // another thread.
        store_->saveActivitySummaries(
            std::move(summaries), [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        // A fatal check in a helper leaves only the helper: the calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(done.get_future().get());
    }

    // Made after the first summaries are saved; its change observer has answered.
    CountingProvider& provider() {
        // Built on first use, not in the constructor, so a test can fill the store beforehand.
        // Calling provider() before saveSummaries would turn that save into a change the provider
        // observes.
        if (!provider_) {
            provider_ = base::make<CountingProvider>(profile_);
            provider_->addObserver(notices_);
            // Lets everything queued by the construction run now, so it cannot disturb the reads
            // and notices a test counts afterwards.
            base::RunLoop::main().runUntilIdle();
        }
        return *provider_;
    }

    // The first request answers none and starts the read; the wait then lasts until it ends. It
    // expects nothing to be loaded yet, so a second call after a successful load would fail.
    void loadAll() {
        EXPECT_FALSE(provider().activitySummariesForTimeScope(0));
        ASSERT_TRUE(runUntil([&] { return !provider().activitySummariesAreLoading(); }));
    }

    // Asks for the range until it is answered (each page loads in turn).
    std::vector<PVActivitySummaryPtr> hours(const PVDateRange& range) {
        // None means a page is still missing, while an empty list means the pages are loaded and
        // hold no hours. Only the first keeps the loop asking, and each asking can start the next
        // missing page.
        std::optional<std::vector<PVActivitySummaryPtr>> answer;
        EXPECT_TRUE(runUntil([&] {
            answer = provider().activitySummariesForDateRange(range, 3);
            return answer.has_value();
        }));
        // Reached without an answer only when the wait ran out; the failure is already recorded
        // and the caller gets an empty list.
        return answer.value_or(std::vector<PVActivitySummaryPtr>());
    }

    // Saves the move and stand of 15:00 local after a page loaded at 10:00,
    // then the day's summary, and answers the hours of the range.
    std::vector<PVActivitySummaryPtr> afternoon(const char* tenLocal,
                                                const char* moveStart,
                                                const char* moveEnd,
                                                const char* standStart,
                                                const char* standEnd,
                                                const PVDateRange& range) {
        // The clock is set before the first request, which may also create the provider, so the
        // page is loaded as of 10:00 local.
        clock_->setNow(at(tenLocal));
        // Loads the page while the afternoon is still empty, so that a stale copy exists for the
        // update to replace.
        EXPECT_TRUE(hours(range).empty());
        // Taken before saving, so a notice that comes early is not missed by the wait below.
        int before = notices_->count;
        save({quantity(PVQuantityTypeIdentifierActiveEnergyBurned, 80, "kcal", moveStart, moveEnd),
              category(PVCategoryTypeIdentifierQuenvarStandHour,
                       PVCategoryValueQuenvarStandHourStood, standStart, standEnd)});
        // The samples go in first: the summary's change is what makes the provider drop its page,
        // and the reload must then find them. The day is fixed, so the range has to lie on 20
        // March 2024.
        saveSummaries({summary(2024, 3, 20, 80, 0, 1)});
        EXPECT_TRUE(runUntil([&] { return notices_->count > before; }));
        return hours(range);
    }

    // Members are destroyed in reverse order, so the provider goes before the observer it was
    // given, and both before the store in the base class.
    std::shared_ptr<Notices> notices_;
    std::shared_ptr<CountingProvider> provider_;
};

// Named arrays, because a string literal cannot be a template argument for a const char*
// parameter.
constexpr char kNewYork[] = "America/New_York";
constexpr char kKolkata[] = "Asia/Kolkata";
using ActivityProvider = ActivityFixture<kNewYork>;
using ActivityProviderKolkata = ActivityFixture<kKolkata>;

// The first request starts the read and answers none. Requests for other scopes and for points
// must join that read instead of starting their own.
TEST_F(ActivityProvider, OneReadServesEveryScopeAndRequestsDuringItStartNothing) {
    saveSummaries({summary(2024, 3, 18, 100, 10, 5), summary(2024, 3, 20, 300, 30, 9)});
    EXPECT_FALSE(provider().activitySummariesForTimeScope(2));
    EXPECT_TRUE(provider().activitySummariesAreLoading());
    EXPECT_FALSE(provider().activitySummaryChartPointsForTimeScope(0));
    EXPECT_FALSE(provider().activitySummariesForTimeScope(3));
    EXPECT_EQ(provider().reads, 1);
    ASSERT_TRUE(runUntil([&] { return !provider().activitySummariesAreLoading(); }));
    // One notice for the one read, not one for each scope it fills.
    EXPECT_EQ(notices_->count, 1);
    for (int64_t scope = 0; scope <= 3; ++scope) {
        SCOPED_TRACE(scope);
        EXPECT_TRUE(provider().activitySummariesForTimeScope(scope));
        EXPECT_TRUE(provider().activitySummaryChartPointsForTimeScope(scope));
    }
    EXPECT_EQ(provider().activitySummariesForTimeScope(0)->size(), 2u);
    // The week (from 14 March) holds both days, today's day only the 20th.
    EXPECT_EQ(provider().activitySummariesForTimeScope(2)->size(), 2u);
    // The day scope keeps only the 20th, so the 18th with its 100 kcal must not appear here.
    ASSERT_EQ(provider().activitySummaryChartPointsForTimeScope(3)->size(), 1u);
    auto today = provider().activitySummaryChartPointsForTimeScope(3)->front();
    EXPECT_EQ(today->activeEnergyBurnedChartPoint->numberValue(), 300);
    // 16:00 UTC is noon in New York, which is on summer time, four hours behind, on this date.
    EXPECT_EQ(today->standHoursGoalChartPoint->numberValue(), 12);
    // Dated at the middle of the local day.
    EXPECT_EQ(today->exerciseTimeChartPoint->xValue(), at("2024-03-20T16:00:00Z"));
    // 300 belongs to the 20th; the older day would give 100.
    EXPECT_EQ(
        value(provider().latestActivitySummary()->activeEnergyBurned(), PVUnit::kilocalorieUnit()),
        300);
    // Everything asked since the load was answered from memory.
    EXPECT_EQ(provider().reads, 1);
}

TEST_F(ActivityProvider, ThreeFailedReadsLogOnceTellNoOneAndTheNextRequestTriesThreeMore) {
    health_testing::LogCapture log;
    // Matches the number of attempts the provider makes, so the whole first request fails.
    provider().failingReads = 3;
    EXPECT_FALSE(provider().activitySummariesForTimeScope(1));
    // Both conditions are needed: the count reaches 3 when the last read starts, while its error
    // is still to come.
    ASSERT_TRUE(runUntil(
        [&] { return provider().reads == 3 && !provider().activitySummariesAreLoading(); }));
    // Gives a wrongly sent notice the chance to arrive before the count is checked.
    base::RunLoop::main().runUntilIdle();
    auto lines = log.lines();
    // Three errors, one line: the log entry is written on giving up, not at each attempt.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Activity Summary. Aborting") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(notices_->count, 0);
    // Giving up is not final: this request starts a new read. With failingReads back at 0 it
    // succeeds at once, which makes four in all.
    EXPECT_FALSE(provider().activitySummariesForTimeScope(1));
    ASSERT_TRUE(runUntil([&] { return !provider().activitySummariesAreLoading(); }));
    EXPECT_EQ(provider().reads, 4);
    // The store holds no summaries, yet the answer is now present: loaded and empty differs from
    // none.
    EXPECT_TRUE(provider().activitySummariesForTimeScope(1));
}

TEST_F(ActivityProvider, ScopesOutsideZeroToThreeAnswerNoneAndReadNothing) {
    // -1 and 4 sit just outside the valid range. None here does not mean loading, so waiting for a
    // notice would be in vain.
    for (int64_t scope : {-1, 4, 7}) {
        SCOPED_TRACE(scope);
        EXPECT_FALSE(provider().activitySummariesForTimeScope(scope));
        EXPECT_FALSE(provider().activitySummaryChartPointsForTimeScope(scope));
        EXPECT_FALSE(provider().activitySummariesForDateRange(
            PVDateRange(at("2024-03-01T00:00:00Z"), at("2024-03-20T00:00:00Z")), scope));
    }
    EXPECT_FALSE(provider().activitySummariesAreLoading());
    EXPECT_EQ(provider().reads, 0);
}

TEST_F(ActivityProvider, AMonthMakesOneYearPointOfItsMeansAndItsLastGoals) {
    std::vector<PVActivitySummaryPtr> february;
    // Move runs from 100 to 1000 and exercise from 1 to 10, with means of 550 and 5.5. Stand hours
    // go 1, 2, 0 and so on, adding up to 10 over ten days, a mean of 1. The goals grow daily so
    // the last can be told from an average.
    for (int day = 1; day <= 10; ++day)
        february.push_back(summary(2024, 2, day, 100 * day, day, day % 3, 400 + day, 30, 10 + day));
    saveSummaries(february);
    loadAll();
    auto sets = provider().activitySummaryChartPointsForTimeScope(0);
    ASSERT_TRUE(sets);
    ASSERT_EQ(sets->size(), 1u);
    const auto& set = *sets->front();
    EXPECT_DOUBLE_EQ(*set.activeEnergyBurnedChartPoint->numberValue(), 550);
    EXPECT_DOUBLE_EQ(*set.exerciseTimeChartPoint->numberValue(), 5.5);
    EXPECT_DOUBLE_EQ(*set.standHoursChartPoint->numberValue(), 1.0);
    // Goals are not averaged: day 10 gives 400 + 10 and 10 + 10. Means would be 405.5 and 15.5.
    EXPECT_EQ(set.activeEnergyGoalChartPoint->numberValue(), 410);
    EXPECT_EQ(set.standHoursGoalChartPoint->numberValue(), 20);
    // 05:00 UTC is midnight in New York in winter, so the point sits at the start of the 15th,
    // near the middle of the month.
    EXPECT_EQ(set.activeEnergyBurnedChartPoint->xValue(), at("2024-02-15T05:00:00Z"));
    // The month's average summary is dated the 1st; a range before its span gets none.
    auto months = provider().activitySummariesForDateRange(
        PVDateRange(at("2024-02-05T00:00:00Z"), at("2024-02-06T00:00:00Z")), 0);
    ASSERT_TRUE(months);
    ASSERT_EQ(months->size(), 1u);
    // The range lies inside February but does not contain the 1st, so the month is matched by its
    // whole span and not by the date it carries.
    EXPECT_EQ(months->front()->_gregorianDateComponents()->day(), 1);
    EXPECT_DOUBLE_EQ(value(months->front()->activeEnergyBurned(), PVUnit::kilocalorieUnit()), 550);
    // The range ends before February begins. The answer is an empty list and not none, since the
    // data is loaded.
    EXPECT_TRUE(provider()
                    .activitySummariesForDateRange(
                        PVDateRange(at("2024-01-01T00:00:00Z"), at("2024-01-31T00:00:00Z")), 0)
                    ->empty());
}

TEST_F(ActivityProvider, JanuariesOfTwoYearsStayTwoMonths) {
    // Grouping by month number alone would merge all three days into one point of about 333
    // instead of 150 and 700.
    saveSummaries({summary(2019, 1, 10, 100, 10, 1), summary(2019, 1, 11, 200, 20, 2),
                   summary(2020, 1, 10, 700, 70, 7)});
    loadAll();
    auto sets = provider().activitySummaryChartPointsForTimeScope(0);
    ASSERT_TRUE(sets);
    // Two points, oldest first, with nothing made up for the empty months between them.
    ASSERT_EQ(sets->size(), 2u);
    EXPECT_DOUBLE_EQ(*(*sets)[0]->activeEnergyBurnedChartPoint->numberValue(), 150);
    EXPECT_DOUBLE_EQ(*(*sets)[1]->activeEnergyBurnedChartPoint->numberValue(), 700);
    auto months = provider().activitySummariesForDateRange(
        PVDateRange(at("2019-01-01T00:00:00Z"), at("2020-12-31T00:00:00Z")), 0);
    ASSERT_TRUE(months);
    ASSERT_EQ(months->size(), 2u);
    EXPECT_EQ((*months)[0]->_gregorianDateComponents()->year(), 2019);
    EXPECT_EQ((*months)[1]->_gregorianDateComponents()->year(), 2020);
}

TEST_F(ActivityProvider, PagesLoadOneAtATimeAndAMissingPageAnswersNone) {
    // Pages 1695 and 1696 meet at 2024-03-21T00:00Z.
    base::Date edge(1696 * kPage);
    ASSERT_EQ(edge, at("2024-03-21T00:00:00Z"));
    // An hour on each side of the edge, so the range needs both pages although it is only two
    // hours long.
    PVDateRange range(edge.addingTimeInterval(-3600), edge.addingTimeInterval(3600));
    // Two pages are missing, but only the earlier one is asked for; the later has to wait its
    // turn.
    EXPECT_FALSE(provider().activitySummariesForDateRange(range, 3));
    ASSERT_EQ(provider().pageReads.size(), 1u);
    EXPECT_EQ(provider().pageReads[0].first, base::Date(1695 * kPage));
    EXPECT_EQ(provider().pageReads[0].second, edge);
    // Asking again while the page is under way must not read it a second time.
    EXPECT_FALSE(provider().activitySummariesForDateRange(range, 3));
    EXPECT_EQ(provider().pageReads.size(), 1u);
    // Each loaded page brings a notice, which is the caller's cue to ask again and so set off the
    // next page.
    ASSERT_TRUE(runUntil([&] { return notices_->count == 1; }));
    // Page 1695 loaded, 1696 missing: none, and 1696 is asked for once.
    EXPECT_FALSE(provider().activitySummariesForDateRange(range, 3));
    EXPECT_FALSE(provider().activitySummariesForDateRange(range, 3));
    ASSERT_EQ(provider().pageReads.size(), 2u);
    EXPECT_EQ(provider().pageReads[1].first, edge);
    ASSERT_TRUE(runUntil([&] { return notices_->count == 2; }));
    // Only now are both pages held, and the answer needs no further read.
    EXPECT_TRUE(provider().activitySummariesForDateRange(range, 3));
    EXPECT_EQ(provider().pageReads.size(), 2u);
}

TEST_F(ActivityProvider, AFailingPageIsTriedThreeTimesPacedThenOnlyWhenNextAsked) {
    health_testing::LogCapture log;
    // Page errors come back inside the call itself, so the timings below depend on the clock alone
    // and not on the store.
    provider().failPages = true;
    PVDateRange range(at("2024-03-20T10:00:00Z"), at("2024-03-20T11:00:00Z"));
    EXPECT_FALSE(provider().activitySummariesForDateRange(range, 3));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(provider().pageReads.size(), 1u);
    // Between attempts the page counts as loading: asking starts nothing.
    EXPECT_FALSE(provider().activitySummariesForDateRange(range, 3));
    // Stops just short of the first delay, then completes it: the second attempt comes 1 second
    // after the first.
    clock_->advance(0.9);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(provider().pageReads.size(), 1u);
    clock_->advance(0.1);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(provider().pageReads.size(), 2u);
    // The second delay is longer: 4.9 seconds are not enough, 5 are. The third attempt is thus 6
    // seconds after the first.
    clock_->advance(4.9);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(provider().pageReads.size(), 2u);
    clock_->advance(0.1);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(provider().pageReads.size(), 3u);
    // A whole minute brings no fourth attempt, so the provider has stopped trying by itself.
    clock_->advance(60);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(provider().pageReads.size(), 3u);
    EXPECT_EQ(notices_->count, 0);
    EXPECT_TRUE(log.contains("hourly activity summaries. Aborting"));
    // Having given up, the page no longer counts as loading, so a new request reads it again at
    // once.
    EXPECT_FALSE(provider().activitySummariesForDateRange(range, 3));
    EXPECT_EQ(provider().pageReads.size(), 4u);
}

TEST_F(ActivityProvider, AnHourSavedAfterItsPageLoadedShowsOnceTheSummaryIsUpdated) {
    saveSummaries({summary(2024, 3, 20, 0, 0, 0)});
    // 18:00 to 21:00 UTC is 14:00 to 17:00 in New York, three hours of which only the one from
    // 15:00 gets records.
    PVDateRange range(at("2024-03-20T18:00:00Z"), at("2024-03-20T21:00:00Z"));
    auto hours = afternoon("2024-03-20T14:00:00Z", "2024-03-20T19:10:00Z", "2024-03-20T19:20:00Z",
                           "2024-03-20T19:00:00Z", "2024-03-20T20:00:00Z", range);
    // Hours without any record are left out, not returned as zeros.
    ASSERT_EQ(hours.size(), 1u);
    auto hour = std::dynamic_pointer_cast<VLHourlyActivitySummary>(hours[0]);
    ASSERT_TRUE(hour);
    EXPECT_EQ(hour->hourlyDateComponents()->hour(), 15);
    EXPECT_TRUE(hour->_useHourlyGoalComparison());
    EXPECT_DOUBLE_EQ(value(hour->activeEnergyBurned(), PVUnit::kilocalorieUnit()), 80);
    EXPECT_EQ(value(hour->quenvarStandHours(), PVUnit::countUnit()), 1);
    // Both goals are the day's own, taken from the saved summary's defaults; they are not divided
    // over the hours.
    EXPECT_EQ(value(hour->quenvarStandHoursGoal(), PVUnit::countUnit()), 12);
    EXPECT_EQ(value(hour->activeEnergyBurnedGoal(), PVUnit::kilocalorieUnit()), 500);
}

TEST_F(ActivityProviderKolkata, HoursAreLocalWholeHoursAndEveryRecordIsTaken) {
    // 15:00 in Kolkata is 09:30 UTC; the page starts at 05:30 local.
    saveSummaries({summary(2024, 3, 20, 0, 0, 0)});
    // 14:00 to 17:00 local time, the same afternoon as in the New York test, shifted by 5 hours 30
    // minutes.
    PVDateRange range(at("2024-03-20T08:30:00Z"), at("2024-03-20T11:30:00Z"));
    auto hours = afternoon("2024-03-20T04:30:00Z", "2024-03-20T09:40:00Z", "2024-03-20T09:50:00Z",
                           "2024-03-20T09:30:00Z", "2024-03-20T10:30:00Z", range);
    // The move starts at 15:10 and the stand hour at 15:00. Hours counted from the page's start
    // would be cut at 14:30 and 15:30 and put the move in the wrong one.
    ASSERT_EQ(hours.size(), 1u);
    auto hour = std::dynamic_pointer_cast<VLHourlyActivitySummary>(hours[0]);
    ASSERT_TRUE(hour);
    EXPECT_EQ(hour->hourlyDateComponents()->hour(), 15);
    // The components stop at the hour; a half-hour offset must not leak in as a minute.
    EXPECT_EQ(hour->hourlyDateComponents()->minute(), std::nullopt);
    EXPECT_DOUBLE_EQ(value(hour->activeEnergyBurned(), PVUnit::kilocalorieUnit()), 80);
    EXPECT_EQ(value(hour->quenvarStandHours(), PVUnit::countUnit()), 1);
}

TEST_F(ActivityProvider, AStandHourAloneStandsOnceWithTheDaysGoalOrOne) {
    struct Case {
        const char* name;
        bool daySummary;
        double goal;
    } cases[] = {{"with the day's summary", true, 12}, {"without one", false, 1}};
    // One hour stood on the 20th and one idle on the 18th, while a summary is saved for the 20th
    // only. Each case therefore has its own day.
    save({category(PVCategoryTypeIdentifierQuenvarStandHour, PVCategoryValueQuenvarStandHourStood,
                   "2024-03-20T13:00:00Z", "2024-03-20T14:00:00Z"),
          category(PVCategoryTypeIdentifierQuenvarStandHour, PVCategoryValueQuenvarStandHourIdle,
                   "2024-03-18T13:00:00Z", "2024-03-18T14:00:00Z")});
    saveSummaries({summary(2024, 3, 20, 0, 0, 0)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto day = c.daySummary ? "2024-03-20T" : "2024-03-18T";
        // The new variable hides the fixture's method of the same name even within its own
        // initialiser, so this-> is needed to reach the method.
        auto hours = this->hours(PVDateRange(at((std::string(day) + "12:00:00Z").c_str()),
                                             at((std::string(day) + "15:00:00Z").c_str())));
        ASSERT_EQ(hours.size(), 1u);
        // With no energy or exercise records these stay absent instead of becoming 0.
        EXPECT_FALSE(hours[0]->activeEnergyBurned());
        EXPECT_FALSE(hours[0]->quenvarExerciseTime());
        // An idle hour still yields an entry, with 0 hours stood.
        EXPECT_EQ(value(hours[0]->quenvarStandHours(), PVUnit::countUnit()), c.daySummary ? 1 : 0);
        // Without a summary for the day there is no goal to copy, and the hour falls back to 1.
        EXPECT_EQ(value(hours[0]->quenvarStandHoursGoal(), PVUnit::countUnit()), c.goal);
    }
}

TEST_F(ActivityProvider, ANewDayDropsYesterdaysAndTodaysPagesAndKeepsOlderOnes) {
    PVDateRange old(at("2024-03-01T12:00:00Z"), at("2024-03-01T13:00:00Z"));
    PVDateRange today(at("2024-03-20T12:00:00Z"), at("2024-03-20T13:00:00Z"));
    // Loads two pages far enough apart to be separate, as the two reads show, so one can be
    // dropped and the other kept.
    hours(old);
    hours(today);
    ASSERT_EQ(provider().pageReads.size(), 2u);
    // Loads the summaries as well, so their notice is already counted before the new day is
    // announced.
    loadAll();
    int notices = notices_->count;
    // Calls the date cache's callback directly, so the test need not move the clock past midnight.
    provider().dateCacheDidUpdate(*profile_->dateCache(), "day");
    EXPECT_EQ(notices_->count, notices + 1);
    EXPECT_FALSE(provider().activitySummariesAreLoading());
    // The old page still answers from memory, while today's is gone and the next request starts
    // the third read.
    EXPECT_TRUE(provider().activitySummariesForDateRange(old, 3));
    EXPECT_FALSE(provider().activitySummariesForDateRange(today, 3));
    EXPECT_EQ(provider().pageReads.size(), 3u);
    hours(today);  // let the reload finish before the store goes
}

TEST_F(ActivityProvider, OnlyAnEnergyUnitChangeDropsTheSummaries) {
    saveSummaries({summary(2024, 3, 20, 300, 30, 9)});
    loadAll();
    auto post = [](std::optional<std::vector<PVObjectTypePtr>> types) {
        base::UserInfo info;
        // The key is left out when no list is given, so a notification without types can be told
        // from one with an empty list.
        if (types)
            info[healthui::PVUnitPreferenceControllerUnitPreferenceChangedKey] = *types;
        base::NotificationCenter::defaultCenter().post(
            healthui::PVUnitPreferenceControllerUnitPreferencesDidChangeNotification, nullptr,
            info);
        // Lets any work the notification queued finish before the checks that follow a post.
        base::RunLoop::main().runUntilIdle();
    };
    int notices = notices_->count;
    post(std::vector<PVObjectTypePtr>{
        PVObjectType::typeForIdentifier(PVQuantityTypeIdentifierStepCount)});
    // Step counts do not appear in the summaries, so their unit leaves the loaded data and the
    // observers alone.
    EXPECT_EQ(notices_->count, notices);
    EXPECT_TRUE(provider().activitySummariesForTimeScope(0));
    post(std::vector<PVObjectTypePtr>{
        PVObjectType::typeForIdentifier(PVQuantityTypeIdentifierActiveEnergyBurned)});
    EXPECT_EQ(notices_->count, notices + 1);
    // This request finds nothing held, and the next line sees the read under way.
    EXPECT_FALSE(provider().activitySummariesForTimeScope(0));
    EXPECT_TRUE(provider().activitySummariesAreLoading());
}

TEST_F(ActivityProvider, TheCacheControllerHandsOutOneProvider) {
    auto& controller = *profile_->dataCacheController();
    auto first = controller.activitySummaryDataProviderWithProfile(profile_);
    ASSERT_TRUE(first);
    // The same object is handed out again, so those who ask share one set of loaded summaries and
    // pages.
    EXPECT_EQ(controller.activitySummaryDataProviderWithProfile(profile_), first);
}

}  // namespace
