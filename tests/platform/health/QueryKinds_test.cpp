// The store's other queries: activity summaries by day (and their updates),
// documents in batches then done, date ranges and sample types per type,
// sources of a type, correlations filtered by their members.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <future>
#include <mutex>

#include "base/Calendar.h"
#include "base/Make.h"
#include "health/PVActivitySummaryQuery.h"
#include "health/PVCorrelation.h"
#include "health/PVCorrelationQuery.h"
#include "health/PVDateRangeQuery.h"
#include "health/PVDocumentQuery.h"
#include "health/PVDocumentType.h"
#include "health/PVError.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleTypeQuery.h"
#include "health/PVSourceQuery.h"
#include "health/PVStatisticsCollectionQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// Query handlers put what they receive into an Inbox, and the test thread blocks in take until
// something arrives. Most tests save data and wait for the completion first, then execute a query
// and compare the answer it hands over. Where updates are tested, the first answer is taken before
// the next save, so the change can arrive only through the update handler. The last test instead
// damages the database file before a store is created on it.
template <class T>
class Inbox {
  public:
    void put(T value) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(value));
        ready_.notify_all();
    }
    T take() {
        std::unique_lock lock(mutex_);
        // Values put before this call count too, since the predicate is checked before waiting. On
        // a timeout the test is marked failed but goes on with a default value, so callers check
        // the result before using it.
        EXPECT_TRUE(
            ready_.wait_for(lock, std::chrono::seconds(20), [&] { return !items_.empty(); }));
        T value{};
        if (!items_.empty()) {
            // Moves the item out without copying it; the default left in its place is popped.
            std::swap(value, items_.front());
            items_.pop_front();
        }
        return value;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> items_;
};

// The calendar is part of the components, so they name a day on their own.
base::DateComponents day(int64_t year, int64_t month, int64_t d) {
    base::DateComponents components;
    components.setYear(year);
    components.setMonth(month);
    components.setDay(d);
    components.setCalendar(base::Calendar(base::Calendar::kGregorian));
    return components;
}

// Summaries are for day d of March 2024 with a fixed goal of 500 kcal, so of the values used here
// only 510 meets it.
PVActivitySummaryPtr summaryOf(int64_t d, double kcal) {
    auto summary = std::make_shared<PVActivitySummary>();
    summary->_setGregorianDateComponents(day(2024, 3, d));
    summary->setActiveEnergyBurned(PVQuantity(PVUnit::unitFromString("kcal"), kcal));
    summary->setActiveEnergyBurnedGoal(PVQuantity(PVUnit::unitFromString("kcal"), 500));
    return summary;
}

class QueryKindsTest : public ::testing::Test {
  protected:
    // Blocks until the completion has run and returns its success flag. The promise takes a single
    // value, so a completion that ran twice would throw.
    template <class Call>
    bool wait(Call&& call) {
        std::promise<bool> done;
        call([&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        return done.get_future().get();
    }

    // The bundle string is used as both the name and the identifier of the source. Each sample
    // lasts 60 seconds.
    PVQuantitySamplePtr sampleOf(const char* identifier,
                                 const char* unit,
                                 double value,
                                 double start,
                                 const char* bundle) {
        auto sample = PVQuantitySample::quantitySampleWithType(
            PVObjectType::quantityTypeForIdentifier(identifier),
            PVQuantity(PVUnit::unitFromString(unit), value), base::Date(start),
            base::Date(start + 60));
        sample->_setSourceRevision(PVSourceRevision(PVSource(bundle, bundle)));
        return sample;
    }

    using Summaries = std::optional<std::vector<PVActivitySummaryPtr>>;
    // A missing answer and an empty one both give an empty list. Every summary must have an energy
    // value, as it is dereferenced unchecked.
    static std::vector<double> energies(const Summaries& summaries) {
        std::vector<double> values;
        for (const auto& summary : summaries.value_or(std::vector<PVActivitySummaryPtr>()))
            values.push_back(
                summary->activeEnergyBurned()->doubleValueForUnit(PVUnit::unitFromString("kcal")));
        return values;
    }

    testing_support::TempDir dir;
    std::shared_ptr<PVHealthStore> store = base::make<PVHealthStore>(dir.path());
};

TEST_F(QueryKindsTest, ActivitySummariesByDayAscendingAndUpdated) {
    // Saved as days 3, 1, 2, so an ascending answer comes from the query and not from the order of
    // saving.
    ASSERT_TRUE(wait([&](auto done) {
        store->saveActivitySummaries({summaryOf(3, 300), summaryOf(1, 100), summaryOf(2, 200)},
                                     done);
    }));
    // A day saved again replaces its summary.
    ASSERT_TRUE(wait([&](auto done) { store->saveActivitySummaries({summaryOf(2, 250)}, done); }));
    // A summary without a day is refused and nothing of the call is kept.
    auto undated = std::make_shared<PVActivitySummary>();
    // Day 4 is valid by itself and lies within the dates asked for below, yet its 400 is not in
    // the answer: the undated summary makes the whole call fail.
    EXPECT_FALSE(wait([&](auto done) {
        store->saveActivitySummaries({summaryOf(4, 400), undated}, done);
    }));

    Inbox<Summaries> answers;
    auto range = base::make<PVActivitySummaryQuery>(
        PVQuery::predicateForActivitySummariesBetweenStartDateComponents(day(2024, 3, 2),
                                                                         day(2024, 3, 4)),
        [&](const auto&, Summaries summaries, auto) { answers.put(std::move(summaries)); });
    executeQuery(store, range);
    // Day 1 is before the range, day 2 shows the replacement 250 and not 200, and day 3 has 300.
    EXPECT_EQ(energies(answers.take()), (std::vector<double>{250, 300}));

    Inbox<Summaries> updates;
    auto one = base::make<PVActivitySummaryQuery>(
        PVPredicate::predicateWithFormat("%K = %@",
                                         {PVPredicateKeyPathDateComponents, day(2024, 3, 5)}),
        [&](const auto&, Summaries summaries, auto) { answers.put(std::move(summaries)); });
    // Set before execution, so it is in place when day 5 is saved.
    one->setUpdateHandler(
        [&](const auto&, Summaries summaries, auto) { updates.put(std::move(summaries)); });
    executeQuery(store, one);
    // Day 5 does not exist yet. Taking this empty answer before the save ensures that the new
    // summary comes as an update and not in the first answer.
    EXPECT_EQ(energies(answers.take()), std::vector<double>{});
    ASSERT_TRUE(wait([&](auto done) { store->saveActivitySummaries({summaryOf(5, 510)}, done); }));
    auto updated = updates.take();
    // The size is read only if the optional holds a list, and front() below needs that one
    // element.
    ASSERT_TRUE(updated && updated->size() == 1);
    EXPECT_TRUE(updated->front()->isMoveGoalMet());
    EXPECT_EQ(updated->front()->_gregorianDateComponents()->day(), 5);
    // The handlers refer to the inboxes above, so the query is stopped before those go out of
    // scope.
    stopQuery(store, one);
}

TEST_F(QueryKindsTest, DocumentQueryOfAnEmptyStoreAnswersDone) {
    // Reduces a handler call to plain values that can be passed through the Inbox and defaulted on
    // a timeout.
    struct Call {
        size_t count = 0;
        bool done = false;
        bool failed = false;
    };
    Inbox<Call> calls;
    auto query = base::make<PVDocumentQuery>(
        PVObjectType::documentTypeForIdentifier(PVDocumentTypeIdentifierCDA), std::nullopt, 0,
        std::vector<PVSortDescriptor>{}, true,
        [&](const auto&, std::optional<PVSampleArray> documents, bool done,
            std::optional<base::Error> error) {
            // A missing list counts as a failure even without an error, so the test requires an
            // empty store to answer with an empty list.
            calls.put({documents ? documents->size() : 0, done, error.has_value() || !documents});
        });
    executeQuery(store, query);
    // Only the first call is examined, so the done flag has to come with it and not in a later
    // one.
    Call call = calls.take();
    EXPECT_TRUE(call.done);
    EXPECT_FALSE(call.failed);
    EXPECT_EQ(call.count, 0u);
}

TEST_F(QueryKindsTest, RangesTypesAndSourcesOfWhatIsStored) {
    // The source ending in b writes first and the one ending in a later, so the order of sources
    // checked below cannot be the order of saving.
    auto early =
        sampleOf(PVQuantityTypeIdentifierHeartRate, "count/min", 60, 1000, "com.example.b");
    auto late = sampleOf(PVQuantityTypeIdentifierHeartRate, "count/min", 70, 5000, "com.example.a");
    auto steps = sampleOf(PVQuantityTypeIdentifierStepCount, "count", 10, 3000, "com.example.a");
    ASSERT_TRUE(wait([&](auto done) { store->saveObjects({early, late, steps}, done); }));

    Inbox<std::optional<PVDateRangeQuery::DateRanges>> ranges;
    executeQuery(store, base::make<PVDateRangeQuery>(
                            [&](const auto&, auto found, auto) { ranges.put(std::move(found)); }));
    auto found = ranges.take();
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 2u);
    // Runs from the earliest start to the latest end over both heart-rate samples: 1000 to 5000 +
    // 60 = 5060. The single step sample gives just its own span.
    EXPECT_EQ(found->at(early->sampleType()),
              base::DateInterval(base::Date(1000), base::Date(5060)));
    EXPECT_EQ(found->at(steps->sampleType()),
              base::DateInterval(base::Date(3000), base::Date(3060)));

    Inbox<std::optional<std::vector<PVObjectTypePtr>>> types;
    // The source is named "B" here but was saved under its bundle string as name, so the match
    // goes by bundle identifier. Only the early heart-rate sample has it, hence one type.
    executeQuery(
        store,
        base::make<PVSampleTypeQuery>(
            StorePredicate(PVQuery::predicateForObjectsFromSource(PVSource("B", "com.example.b"))),
            [&](const auto&, auto found, auto) { types.put(std::move(found)); }));
    auto typed = types.take();
    ASSERT_TRUE(typed);
    ASSERT_EQ(typed->size(), 1u);
    EXPECT_EQ(typed->front()->code(), early->sampleType()->code());

    Inbox<std::optional<std::vector<PVSource>>> sources;
    executeQuery(store, base::make<PVSourceQuery>(
                            early->sampleType(), std::nullopt,
                            [&](const auto&, auto found, auto) { sources.put(std::move(found)); }));
    auto writers = sources.take();
    ASSERT_TRUE(writers);
    // The step sample's source is among these only because it also wrote heart rate: the late
    // sample came from it.
    ASSERT_EQ(writers->size(), 2u);
    EXPECT_EQ(writers->at(0).bundleIdentifier(), "com.example.a");
    EXPECT_EQ(writers->at(1).bundleIdentifier(), "com.example.b");
}

TEST_F(QueryKindsTest, CorrelationsMatchTheirMembersPredicates) {
    // The diastolic value is fixed at 80, and both members share the start and the 60-second span
    // of the correlation that holds them.
    auto pressure = [&](double systolic, double start) {
        auto s = sampleOf(PVQuantityTypeIdentifierBloodPressureSystolic, "mmHg", systolic, start,
                          "com.example.a");
        auto d = sampleOf(PVQuantityTypeIdentifierBloodPressureDiastolic, "mmHg", 80, start,
                          "com.example.a");
        return PVCorrelation::correlationWithType(
            PVObjectType::correlationTypeForIdentifier(PVCorrelationTypeIdentifierBloodPressure),
            base::Date(start), base::Date(start + 60), {s, d});
    };
    auto first = pressure(120, 1000);
    auto second = pressure(140, 2000);
    // Only the correlations are passed; their members are saved along with them, as the member
    // count at the end shows.
    ASSERT_TRUE(wait([&](auto done) { store->saveObjects({first, second}, done); }));
    // Only the systolic member has a condition, a start at or after 1500. The first reading starts
    // at 1000 and fails it, the second at 2000 passes; the diastolic type has no entry and
    // excludes nothing.
    PVCorrelationQuery::SamplePredicates members;
    members[PVObjectType::quantityTypeForIdentifier(
        PVQuantityTypeIdentifierBloodPressureSystolic)] =
        PVQuery::predicateForSamplesWithStartDate(base::Date(1500), std::nullopt, 0);
    Inbox<std::optional<std::vector<PVCorrelationPtr>>> answers;
    executeQuery(store, base::make<PVCorrelationQuery>(
                            first->sampleType(), std::nullopt, members,
                            [&](const auto&, auto found, auto) { answers.put(std::move(found)); }));
    auto found = answers.take();
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front()->UUID(), second->UUID());
    // Member predicates select whole correlations and do not trim them: the diastolic sample is
    // returned too.
    EXPECT_EQ(found->front()->objects().size(), 2u);
}

// Uses no fixture, because the fixture creates its store on construction and the damaged file has
// to exist before that.
TEST(QueryDamagedStoreTest, QueriesAnswerTheAccessibilityError) {
    testing_support::TempDir dir;
    {
        // The inner scope closes the stream, so all 8192 bytes are written out before the store is
        // created. They form no valid database.
        std::ofstream file(dir.path() / PVHealthStore::kDatabaseFileName, std::ios::binary);
        file << std::string(8192, 'x');
    }
    // Creating the store still succeeds; the damage is reported through the answer of each query.
    auto store = base::make<PVHealthStore>(dir.path());
    // One inbox is enough for the three queries, because each is executed only after the previous
    // one's error has been taken.
    Inbox<std::optional<base::Error>> errors;
    auto summaries = base::make<PVActivitySummaryQuery>(
        std::nullopt, [&](const auto&, auto, auto error) { errors.put(error); });
    base::DateComponents day;
    day.setDay(1);
    auto collection = base::make<PVStatisticsCollectionQuery>(
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount), std::nullopt,
        16, base::Date(0), day);
    // This query's constructor takes no handler, so its handler is set separately and must be
    // there before execution.
    collection->setInitialResultsHandler([&](const auto&, auto, auto error) { errors.put(error); });
    auto sources = base::make<PVSourceQuery>(
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount), std::nullopt,
        [&](const auto&, auto, auto error) { errors.put(error); });
    for (const PVQueryPtr& query : std::vector<PVQueryPtr>{summaries, collection, sources}) {
        executeQuery(store, query);
        auto error = errors.take();
        // Stops the test if the answer had no error or never came, since the next line
        // dereferences it.
        ASSERT_TRUE(error);
        EXPECT_TRUE(pv_isDatabaseAccessibilityError(*error)) << error->localizedDescription();
    }
}

}  // namespace
