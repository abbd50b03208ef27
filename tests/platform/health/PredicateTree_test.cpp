// Predicates: every case matches the same samples in the store (compiled to
// SQL) and in memory, values stay values, and formats parse into the tree.

#include <gtest/gtest.h>

#include <future>
#include <map>

#include "base/Calendar.h"
#include "base/Make.h"
#include "base/TimeZone.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVHealthStore.h"
#include "health/PVMetadata.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkout.h"
#include "health/StorePredicate.h"
#include "support/TempDir.h"

using namespace health;

namespace {

constexpr double kBase = 700000000;  // 2023-03-07 20:26:40 UTC

// Times in these tests are offsets in seconds from one fixed instant, so a range can be compared
// with the sample table by eye.
base::Date at(double seconds) {
    return base::Date(kBase + seconds);
}

using Op = PVPredicateOperator;

// Holds five samples of one type both in a store on disk and in memory, so that one predicate can
// be run against each. Results are written as a string of one-letter names in start order, which
// makes an expected set as short as "bcd".
class PredicateTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const PVDevice strap("Strap", "Maker", "S1", {}, {}, {}, {}, {});
        // name: value, start, end, source, product, device, metadata
        add("a", 0, 0, 100, "com.example.a", {}, {}, base::Value());
        // Neighbouring samples touch exactly at 100, 200 and 400, so the cases can tell inclusive
        // from exclusive bounds.
        add("b", 1, 100, 200, "com.example.b", "Watch-Q5", {}, base::Value());
        // This sample has no duration, starting and ending at 200. Its key is true, the next one's
        // is false and the others lack it, which gives the metadata cases three states to
        // separate.
        add("c", 2, 200, 200, "com.example.a", {}, strap,
            base::Value::dictionary({{PVMetadataKeyMenstrualCycleStart, base::Value(true)}}));
        add("d", 2, 300, 400, "com.example.c", {}, {},
            base::Value::dictionary({{PVMetadataKeyMenstrualCycleStart, base::Value(false)}}));
        // The bundle identifier contains a quote and SQL text. It would change the statement if it
        // were pasted in rather than bound as a value.
        add("e", 1, 400, 500, "x') OR 1=1 --", {}, strap, base::Value());
        std::vector<PVObjectPtr> objects;
        for (const auto& [name, sample] : samples)
            objects.push_back(sample);
        // The workout spans 0 to 250, which also covers sample c, but only a and b are attached to
        // it below. A query by time alone would therefore give a different answer from a query by
        // membership.
        workout = PVWorkout::workoutWithActivityType(PVWorkoutActivityTypeRunning, at(0), at(250));
        objects.push_back(workout);
        // A fatal failure here keeps the test body from running against a store that is only
        // partly filled.
        ASSERT_TRUE(wait([&](auto done) { store->saveObjects(objects, done); }));
        ASSERT_TRUE(wait([&](auto done) {
            store->addSamples({samples["a"], samples["b"]}, workout, done);
        }));
    }

    void add(const char* name,
             int64_t value,
             double start,
             double end,
             const char* bundle,
             std::optional<std::string> product,
             std::optional<PVDevice> device,
             base::Value metadata) {
        auto sample = PVCategorySample::categorySampleWithType(sleep, value, at(start), at(end),
                                                               std::move(metadata), device);
        // The source is set before anything is saved, so the store and the copy in memory carry
        // the same one. The bundle text serves as both name and identifier.
        sample->_setSourceRevision(
            PVSourceRevision(PVSource(bundle, bundle), std::nullopt, std::move(product)));
        samples[name] = sample;
        // The store returns samples of its own, so results are traced back to their letters by
        // identifier.
        names[sample->UUID()] = name;
    }

    template <class Call>
    bool wait(Call&& call) {
        // Turns a completion callback into a plain result by blocking until it fires, whether
        // inline or on another thread. The lambda refers to this local promise, which the wait
        // keeps alive. The callback must run exactly once: a second call would throw, and none
        // would hang the test.
        std::promise<bool> done;
        call([&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        return done.get_future().get();
    }

    // Names of the samples the store returns, in start order.
    std::string inStore(const PVPredicate& predicate) {
        auto found = store->_samplesOfType(*sleep, StorePredicate(predicate));
        EXPECT_TRUE(found.ok());
        std::string text;
        // A failed query is recorded above and then read as an empty list, so the result is never
        // dereferenced in that state.
        for (const auto& sample : found.ok() ? *found : PVSampleArray())
            text += names[sample->UUID()];
        return text;
    }

    std::string inMemory(const PVPredicate& predicate) {
        // Sorting by start date gives the order the store uses, so both strings can be compared
        // with one expected text. Walking the samples map directly would order them by name.
        std::multimap<base::Date, std::string> ordered;
        for (const auto& [name, sample] : samples)
            if (predicate.evaluateWithObject(*sample))
                ordered.emplace(sample->startDate(), name);
        std::string text;
        for (const auto& [date, name] : ordered)
            text += name;
        return text;
    }

    // Declared before the store, so the directory exists when the store opens and is removed only
    // after the store has been destroyed.
    testing_support::TempDir dir;
    std::shared_ptr<PVHealthStore> store = base::make<PVHealthStore>(dir.path());
    PVCategoryTypePtr sleep =
        PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis);
    std::map<std::string, std::shared_ptr<PVCategorySample>> samples;
    std::map<base::UUID, std::string> names;
    std::shared_ptr<PVWorkout> workout;
};

TEST_F(PredicateTreeTest, StoreAndMemoryAgree) {
    // Built afresh instead of reusing the one from the set-up, so the device case matches by
    // content and not by object.
    const PVDevice strap("Strap", "Maker", "S1", {}, {}, {}, {}, {});
    const auto range = [](double start, double end, uint32_t options) {
        return PVQuery::predicateForSamplesWithStartDate(at(start), at(end), options);
    };
    // A metadata entry is addressed in a format as the metadata key path, a dot and the key.
    const std::string metadataKey =
        std::string(PVPredicateKeyPathMetadata) + "." + PVMetadataKeyMenstrualCycleStart;
    struct Case {
        const char* name;
        PVPredicate predicate;
        const char* expected;
    };
    // Without options a range is an overlap test with open ends: for 100 to 300, a ends at 100 and
    // d starts at 300, so both drop out. Strict start looks at the start alone, which lets e in
    // for 150 to 450 though it ends at 500. With both strict, d ending at 400 is left out of 100
    // to 400 unless end dates are inclusive. An empty list of identifiers or alternatives matches
    // nothing, while a default predicate matches everything.
    const std::vector<Case> cases = {
        {"true", PVPredicate(), "abcde"},
        {"overlap: a ends at the start, c is an instant at the start", range(100, 300, 0), "bc"},
        {"overlap: d starts at the end", range(150, 300, 0), "bc"},
        {"strict start", range(150, 450, PVQueryOptionStrictStartDate), "cde"},
        {"strict start and end", range(100, 400, 3), "bc"},
        {"inclusive end dates",
         PVQuery::predicateForSamplesWithStartDate(at(100), at(400), true, 3), "bcd"},
        {"open end", PVQuery::predicateForSamplesWithStartDate(at(350), std::nullopt, 0), "de"},
        {"uuids",
         PVQuery::predicateForObjectsWithUUIDs({samples["b"]->UUID(), samples["d"]->UUID()}), "bd"},
        {"no uuids", PVQuery::predicateForObjectsWithUUIDs({}), ""},
        {"one source", PVQuery::predicateForObjectsFromSource(PVSource("A", "com.example.a")),
         "ac"},
        {"hostile source text stays a value",
         PVQuery::predicateForObjectsFromSource(PVSource("x", "x') OR 1=1 --")), "e"},
        {"sources",
         PVQuery::predicateForObjectsFromSources(
             {PVSource("B", "com.example.b"), PVSource("C", "com.example.c")}),
         "bd"},
        {"devices", PVQuery::predicateForObjectsFromDevices({strap}), "ce"},
        {"maker's watches", PVQuery::_predicateForObjectsFromQuenvarWatches(), "b"},
        {"category equal", PVQuery::predicateForCategorySamplesWithOperatorType(Op::EqualTo, 2),
         "cd"},
        {"category not equal",
         PVQuery::predicateForCategorySamplesWithOperatorType(Op::NotEqualTo, 2), "abe"},
        {"metadata equal YES",
         PVQuery::predicateForObjectsWithMetadataKey(PVMetadataKeyMenstrualCycleStart, Op::EqualTo,
                                                     true),
         "c"},
        {"metadata key present",
         PVQuery::predicateForObjectsWithMetadataKey(PVMetadataKeyMenstrualCycleStart), "cd"},
        {"not metadata YES: absent keys count as not equal",
         PVPredicate::notPredicateWithSubpredicate(PVQuery::predicateForObjectsWithMetadataKey(
             PVMetadataKeyMenstrualCycleStart, Op::EqualTo, true)),
         "abde"},
        {"format <",
         PVPredicate::predicateWithFormat("%K < %@", {PVPredicateKeyPathEndDate, at(200)}), "a"},
        {"format <=",
         PVPredicate::predicateWithFormat("%K <= %@", {PVPredicateKeyPathEndDate, at(200)}), "abc"},
        {"format =", PVPredicate::predicateWithFormat("%K = %@", {metadataKey, false}), "d"},
        {"format or",
         PVPredicate::predicateWithFormat("%K == %@ || %K == %@",
                                          {PVPredicateKeyPathCategoryValue, int64_t(0),
                                           PVPredicateKeyPathCategoryValue, int64_t(1)}),
         "abe"},
        {"and of start and category",
         PVPredicate::andPredicateWithSubpredicates(
             {PVPredicate::predicateWithFormat("%K < %@", {PVPredicateKeyPathStartDate, at(450)}),
              PVQuery::predicateForCategorySamplesWithOperatorType(Op::NotEqualTo, 2)}),
         "abe"},
        {"page boundary: end <= D and not the listed ones",
         PVPredicate::andPredicateWithSubpredicates(
             {PVPredicate::predicateWithFormat("%K <= %@", {PVPredicateKeyPathEndDate, at(200)}),
              PVPredicate::notPredicateWithSubpredicate(
                  PVQuery::predicateForObjectsWithUUIDs({samples["c"]->UUID()}))}),
         "ab"},
        {"or of nothing", PVPredicate::orPredicateWithSubpredicates({}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each side is checked against the written answer, not just against the other, so a
        // mistake shared by both is still caught.
        EXPECT_EQ(inStore(c.predicate), c.expected);
        EXPECT_EQ(inMemory(c.predicate), c.expected);
    }
}

// Membership is a link recorded in the store and not a property of the sample, so this runs
// against the store alone. Sample c lies within the workout's time but was not attached, and it
// turns up only in the negated query.
TEST_F(PredicateTreeTest, WorkoutObjectsComeFromTheStore) {
    EXPECT_EQ(inStore(PVQuery::predicateForObjectsFromWorkout(*workout)), "ab");
    EXPECT_EQ(inStore(PVPredicate::notPredicateWithSubpredicate(
                  PVQuery::predicateForObjectsFromWorkout(*workout))),
              "cde");
}

TEST_F(PredicateTreeTest, DayOfADateFollowsTheCalendarsZone) {
    // 2023-03-26 is 23 hours long in Berlin: 2023-03-25T23:00Z to 2023-03-26T22:00Z.
    base::Calendar calendar(base::Calendar::kGregorian);
    calendar.setTimeZone(*base::TimeZone::named("Europe/Berlin"));
    auto noon = base::Date::fromISO8601("2023-03-26T10:00:00Z");
    // The date passed in is 12:00 local time; the predicate widens it to the whole local day
    // around it.
    auto predicate = PVQuery::predicateForSamplesForDayFromDate(*noon, calendar, 0);
    auto probe = [&](const char* start, const char* end) {
        auto sample = PVCategorySample::categorySampleWithType(
            sleep, 0, *base::Date::fromISO8601(start), *base::Date::fromISO8601(end));
        return predicate.evaluateWithObject(*sample);
    };
    // The bounds follow the overlap rule: an instant at midnight belongs to the day, while a
    // sample that merely ends there does not. One that starts a minute before the day ends belongs
    // even if it runs past it.
    EXPECT_TRUE(probe("2023-03-25T23:00:00Z", "2023-03-25T23:00:00Z"));
    EXPECT_FALSE(probe("2023-03-25T22:00:00Z", "2023-03-25T23:00:00Z"));
    EXPECT_TRUE(probe("2023-03-26T21:59:00Z", "2023-03-26T23:30:00Z"));
    // This pins the short day. Adding a fixed 24 hours to the start would end it at 23:00 UTC and
    // wrongly take in this sample.
    EXPECT_FALSE(probe("2023-03-26T22:00:00Z", "2023-03-26T22:00:00Z"));
}

TEST_F(PredicateTreeTest, MalformedFormatsAndUnknownKeyPathsAreProgrammingErrors) {
    // An unknown operator and a missing argument are both refused while the format is parsed,
    // before there is a predicate to use.
    EXPECT_THROW(PVPredicate::predicateWithFormat("%K ~ %@", {"startDate", at(0)}),
                 base::AssertionFailure);
    EXPECT_THROW(PVPredicate::predicateWithFormat("%K < %@", {"startDate"}),
                 base::AssertionFailure);
    // A key path that means nothing to the store must fail by the time it is compiled, not turn
    // into a condition that matches no rows.
    EXPECT_THROW(PVPredicate::comparison("nickname", Op::EqualTo, "x").compile(),
                 base::AssertionFailure);
}

TEST(PredicateDictionaryTest, FormatsEvaluateOnDictionaries) {
    // "compatibility version is 4, as a number or as its text"
    auto predicate = PVPredicate::predicateWithFormat(
        "%K == %@ || %K == %@", {"version", int64_t(4), "version", std::string("4")});
    EXPECT_TRUE(predicate.evaluateWithDictionary(base::Value::dictionary({{"version", 4}})));
    EXPECT_TRUE(predicate.evaluateWithDictionary(base::Value::dictionary({{"version", "4"}})));
    EXPECT_FALSE(predicate.evaluateWithDictionary(base::Value::dictionary({{"version", 5}})));
    // An absent key equals neither form, so an empty dictionary fails both halves.
    EXPECT_FALSE(predicate.evaluateWithDictionary(base::Value::dictionary()));
    auto atMost = PVPredicate::predicateWithFormat("%K <= %@", {"version", int64_t(4)});
    // Numbers compare by value across types, here a fraction with an integer. A missing key is not
    // read as 0, which would have passed as at most 4.
    EXPECT_TRUE(atMost.evaluateWithDictionary(base::Value::dictionary({{"version", 3.5}})));
    EXPECT_FALSE(atMost.evaluateWithDictionary(base::Value::dictionary()));
}

TEST(PredicateSummaryTest, DayComponentsCompareAcrossCalendars) {
    base::Calendar gregorian(base::Calendar::kGregorian);
    gregorian.setTimeZone(*base::TimeZone::named("Pacific/Auckland"));
    // This calendar keeps its default zone, and the checks below need noon UTC to fall on March 31
    // there.
    base::Calendar buddhist(base::Calendar::kBuddhist);
    const base::Date date = *base::Date::fromISO8601("2024-03-31T12:00:00Z");
    auto g = PVActivitySummaryDateComponentsFromDate(date, gregorian);
    auto b = PVActivitySummaryDateComponentsFromDate(date, buddhist);
    // The years differ only in numbering, 2024 against 2567, so components cannot be compared
    // field by field. The day index puts both on one scale.
    EXPECT_NE(g.year(), b.year());
    // Auckland's day is already April 1st.
    EXPECT_EQ(PVActivitySummaryDayIndex(g), *PVActivitySummaryDayIndex(b) + 1);
    // Going back from an index gives Gregorian components whichever calendar it came from, hence
    // 2024 and not 2567.
    auto back = PVActivitySummaryDateComponentsForDayIndex(*PVActivitySummaryDayIndex(b));
    EXPECT_EQ(back.year(), 2024);
    EXPECT_EQ(back.month(), 3);
    EXPECT_EQ(back.day(), 31);
}

}  // namespace
