// Anchored queries: the first answer from an anchor, then each committed save
// and delete of the query's type through the update handler until stopped,
// handlers on the query's worker queue, and limits that move the anchor only
// past what was reported.

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include "base/Make.h"
#include "base/RunLoop.h"
#include "health/PVAnchoredObjectQuery.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVQueryExecutor.h"
#include "health/PVTypeIdentifiers.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// What a handler call delivers is flattened into one Answer and appended to a shared list under
// the mutex. Tests start a query, wait on the main run loop until the list reaches a count, and
// then read entries by position. Handlers run on another thread, so positions mean something only
// because each change is waited for before the next one that should be reported.
struct Answer {
    bool initial = false;
    std::vector<base::UUID> added;
    std::vector<base::UUID> deleted;
    std::optional<PVQueryAnchor> anchor;
    std::optional<base::Error> error;
    std::thread::id thread;
};

// Start is an offset in seconds from a fixed base date, and each sample lasts 60 seconds:
// heartBeat(100) runs from 700000100 to 700000160.
PVQuantitySamplePtr heartBeat(double start, double value = 70) {
    return PVQuantitySample::quantitySampleWithType(
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate),
        PVQuantity(PVUnit::unitFromString("count/min"), value), base::Date(700000000 + start),
        base::Date(700000060 + start));
}

class QueryAnchoredTest : public ::testing::Test {
  protected:
    // Turns a completion callback into a blocking call. Only the success flag comes back; the
    // error is dropped. The callback must run exactly once: a second set_value would throw, and
    // without any the test would block here.
    template <class Call>
    bool wait(Call&& call) {
        std::promise<bool> done;
        call([&](bool success, std::optional<base::Error>) { done.set_value(success); });
        return done.get_future().get();
    }
    bool save(std::vector<PVObjectPtr> objects) {
        return wait([&](auto c) { store->saveObjects(objects, c); });
    }
    bool remove(std::vector<PVObjectPtr> objects) {
        return wait([&](auto c) { store->_deleteObjects(objects, 0, c); });
    }

    // One body serves as both results handler and update handler; the flag captured here is what
    // tells the two apart in the list.
    PVAnchoredObjectQuery::ResultsHandler recorder(bool initial) {
        return [this, initial](
                   const auto&, PVSampleArray added, std::vector<PVDeletedObjectRecord> deleted,
                   std::optional<PVQueryAnchor> anchor, std::optional<base::Error> error) {
            Answer answer{initial, {}, {}, anchor, error, std::this_thread::get_id()};
            for (const auto& s : added)
                answer.added.push_back(s->UUID());
            for (const auto& d : deleted)
                answer.deleted.push_back(d.UUID);
            // Taken only once the answer is complete, so the lock covers just the append.
            std::lock_guard lock(mutex);
            answers.push_back(std::move(answer));
        };
    }

    // Runs the main run loop instead of blocking it. The count is a minimum, so a surplus answer
    // passes here and shows only in an exact size check.
    bool waitForAnswers(size_t count) {
        return base::RunLoop::main().runUntil(
            [&] {
                std::lock_guard lock(mutex);
                return answers.size() >= count;
            },
            10);
    }

    std::shared_ptr<PVAnchoredObjectQuery> query(PVQueryAnchor anchor, int64_t limit = 0) {
        auto q = base::make<PVAnchoredObjectQuery>(heartRate, std::nullopt, anchor, limit,
                                                   recorder(true));
        // Set before the caller executes the query, so the handler is in place when the first
        // change is committed.
        q->setUpdateHandler(recorder(false));
        return q;
    }

    // Declared before the store, so the fixture lets go of the store before the directory object
    // is destroyed.
    testing_support::TempDir dir;
    std::shared_ptr<PVHealthStore> store = base::make<PVHealthStore>(dir.path());
    PVQuantityTypePtr heartRate =
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
    std::mutex mutex;
    std::vector<Answer> answers;
};

TEST_F(QueryAnchoredTest, FromNowAnswersEmptyThenReportsExactlyALaterSaveAndDelete) {
    auto before = heartBeat(0);
    ASSERT_TRUE(save({before}));

    auto q = query(PVQueryAnchor::now());
    executeQuery(store, q);
    // The first answer has to arrive before the next save; otherwise the later sample could be
    // committed before the anchor is fixed and would then not be reported.
    ASSERT_TRUE(waitForAnswers(1));
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(answers[0].initial);
        EXPECT_FALSE(answers[0].error);
        EXPECT_TRUE(answers[0].added.empty());
        EXPECT_TRUE(answers[0].deleted.empty());
        ASSERT_TRUE(answers[0].anchor);
        // The "now" anchor comes back as a concrete row, that of the last object saved.
        EXPECT_EQ(answers[0].anchor->rowid(), *before->_persistentID());
        EXPECT_NE(answers[0].thread, std::this_thread::get_id());
    }

    auto later = heartBeat(100);
    ASSERT_TRUE(save({later}));
    // A change of another type wakes nothing.
    ASSERT_TRUE(save({PVQuantitySample::quantitySampleWithType(
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount),
        PVQuantity(PVUnit::unitFromString("count"), 10), base::Date(700000000),
        base::Date(700000060))}));
    // Waiting before the delete keeps the save and the delete in separate answers, which indices 1
    // and 2 below rely on.
    ASSERT_TRUE(waitForAnswers(2));
    ASSERT_TRUE(remove({before}));
    ASSERT_TRUE(waitForAnswers(3));

    stopQuery(store, q);
    ASSERT_TRUE(save({heartBeat(200)}));
    base::RunLoop::main().runUntilIdle();

    std::lock_guard lock(mutex);
    // Exactly three: neither the step count nor the sample saved after stopQuery added an answer.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_FALSE(answers[1].initial);
    EXPECT_EQ(answers[1].added, std::vector<base::UUID>{later->UUID()});
    EXPECT_TRUE(answers[1].deleted.empty());
    EXPECT_EQ(answers[1].anchor->rowid(), *later->_persistentID());
    EXPECT_TRUE(answers[2].added.empty());
    EXPECT_EQ(answers[2].deleted, std::vector<base::UUID>{before->UUID()});
    // A deletion takes a journal row of its own, so the anchor advances though nothing was added.
    EXPECT_GT(answers[2].anchor->rowid(), answers[1].anchor->rowid());
}

TEST_F(QueryAnchoredTest, AnExplicitAnchorAndALimitReportInJournalOrder) {
    // Journal: a, b, a's deletion, c.
    auto a = heartBeat(0), b = heartBeat(10), c = heartBeat(20);
    // Separate calls, each waited for, fix the row order that the limit below cuts through.
    ASSERT_TRUE(save({a}));
    ASSERT_TRUE(save({b}));
    ASSERT_TRUE(remove({a}));
    ASSERT_TRUE(save({c}));

    // From zero with a limit of 2: b and a's deletion, not c.
    auto limited = base::make<PVAnchoredObjectQuery>(
        heartRate, std::nullopt, PVQueryAnchor::anchorWithRowid(0), 2, recorder(true));
    executeQuery(store, limited);
    ASSERT_TRUE(waitForAnswers(1));
    std::optional<PVQueryAnchor> next;
    {
        std::lock_guard lock(mutex);
        // The limit counts additions and deletions together: b and a's deletion make 2. The sample
        // a is not listed as added, since it is already gone.
        EXPECT_EQ(answers[0].added, std::vector<base::UUID>{b->UUID()});
        EXPECT_EQ(answers[0].deleted, std::vector<base::UUID>{a->UUID()});
        next = answers[0].anchor;
    }
    ASSERT_TRUE(next);
    // An anchor at or past c's row would make the follow-up query skip c.
    EXPECT_LT(next->rowid(), *c->_persistentID());

    // From there: c alone.
    auto rest =
        base::make<PVAnchoredObjectQuery>(heartRate, std::nullopt, *next, 0, recorder(true));
    executeQuery(store, rest);
    // Both queries record into the same list, so the count is cumulative and the second answer is
    // at index 1.
    ASSERT_TRUE(waitForAnswers(2));
    std::lock_guard lock(mutex);
    EXPECT_EQ(answers[1].added, std::vector<base::UUID>{c->UUID()});
    EXPECT_TRUE(answers[1].deleted.empty());
}

}  // namespace
