/*
 * Checks how fetch operations are queued, ordered, completed and removed, first with operations
 * the test completes by hand and then with one real query against an empty store. Each hand-made
 * operation carries a name that its completion handler appends to a shared list, so the order of
 * that list is the order of completion. Adding an operation may start it at once, and completing
 * one frees a slot for the best waiting operation.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "base/RunLoop.h"
#include "health/PVHealthStore.h"
#include "health/PVObjectType.h"
#include "health/PVSampleQuery.h"
#include "healthui/PVOutstandingFetchOperationManager.h"
#include "support/TempDir.h"

namespace healthui {
namespace {

class FetchOperations : public ::testing::Test {
  protected:
    // Declared before the store, so the directory is destroyed after the fixture has let go of the
    // store that uses it.
    testing_support::TempDir dir;
    std::shared_ptr<health::PVHealthStore> store =
        std::make_shared<health::PVHealthStore>(dir.path());
    std::mutex mutex;
    std::vector<std::string> completed;

    // An operation whose owner answers by hand (no queries).
    PVHealthQueryFetchOperationPtr operation(const std::string& name,
                                             int64_t client,
                                             int64_t priority) {
        // The handler captures the fixture by raw pointer, so an operation made here must not
        // complete after the test has ended.
        auto op = std::make_shared<PVHealthQueryFetchOperation>(
            store,
            [this, name](PVHealthQueryFetchOperation&, std::any, std::optional<base::Error>) {
                std::lock_guard lock(mutex);
                completed.push_back(name);
            });
        op->setClientPriority(client);
        op->setOperationPriority(priority);
        return op;
    }
};

TEST_F(FetchOperations, StartsByPriorityWithinTheConcurrencyLimit) {
    // With a limit of one, just a single operation can run, which makes the start order visible.
    auto shared = std::make_shared<PVOutstandingFetchOperationManager>(1);
    auto& manager = *shared;
    auto first = operation("first", 0, 0);
    auto low = operation("low", 0, 0);
    auto high = operation("high", 1, 0);
    auto higher = operation("higher", 1, 5);
    // The first operation takes the free slot on being added. The others are added from lowest to
    // highest priority, so plain insertion order would fail the checks below.
    manager.addFetchOperation(first);
    manager.addFetchOperation(low);
    manager.addFetchOperation(high);
    manager.addFetchOperation(higher);
    manager.addFetchOperation(higher);  // twice is once
    EXPECT_TRUE(first->isStarted());
    EXPECT_EQ(manager.runningOperationCount(), 1u);
    EXPECT_EQ(manager.pendingOperationCount(), 3u);

    // Client priority is compared first: 1 beats the 0 of "low". Between the two with client
    // priority 1, operation priority 5 beats 0, so "higher" starts before "high".
    first->completedWithResults(1, std::nullopt);
    EXPECT_TRUE(higher->isStarted());
    EXPECT_FALSE(high->isStarted());
    higher->completedWithResults(2, std::nullopt);
    EXPECT_TRUE(high->isStarted());
    high->completedWithResults(3, std::nullopt);
    low->completedWithResults(4, std::nullopt);
    EXPECT_EQ(completed, (std::vector<std::string>{"first", "higher", "high", "low"}));
    EXPECT_EQ(manager.runningOperationCount(), 0u);
}

TEST_F(FetchOperations, CompletesOnceAndNotAfterRemoval) {
    auto shared = std::make_shared<PVOutstandingFetchOperationManager>(2);
    auto& manager = *shared;
    auto once = operation("once", 0, 0);
    auto removed = operation("removed", 0, 0);
    manager.addFetchOperation(once);
    manager.addFetchOperation(removed);
    once->completedWithResults(1, std::nullopt);
    // The operation is already finished, so this second answer must not reach the handler, even
    // though it carries an error.
    once->completedWithResults(2, base::Error("PVErrorDomain", 1));
    manager.removeFetchOperation(removed);
    removed->completedWithResults(3, std::nullopt);
    EXPECT_EQ(completed, std::vector<std::string>{"once"});
    EXPECT_TRUE(removed->isFinished());
}

TEST_F(FetchOperations, RunsItsQueriesAgainstTheStore) {
    auto manager = std::make_shared<PVOutstandingFetchOperationManager>();
    // The handler may run on another thread. It writes the plain count before setting this atomic,
    // so a reader that sees true also sees the count.
    std::atomic<bool> done{false};
    std::optional<size_t> count;
    auto op = std::make_shared<PVHealthQueryFetchOperation>(
        store,
        [&](PVHealthQueryFetchOperation&, std::any results, std::optional<base::Error> error) {
            if (!error)
                count = std::any_cast<size_t>(results);
            done = true;
        });
    // The operation holds the query and the query holds its handler. A strong pointer in that
    // handler would close an ownership cycle.
    std::weak_ptr<PVHealthQueryFetchOperation> weak = op;
    auto query = std::make_shared<health::PVSampleQuery>(
        health::PVObjectType::typeForIdentifier("PVQuantityTypeIdentifierStepCount"), std::nullopt,
        0, std::vector<health::PVSortDescriptor>{},
        [weak](const auto&, health::PVSampleArray samples, std::optional<base::Error> error) {
            // The size travels as size_t inside std::any, and the any_cast in the completion
            // handler must name exactly that type or it throws.
            if (auto operation = weak.lock())
                operation->completedWithResults(samples.size(), error);
        });
    op->setQueries({query});
    op->setClientPriority(1);
    op->setOperationPriority(1);
    manager->addFetchOperation(op);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done.load(); }, 10));
    EXPECT_EQ(count, 0u);
    // The done flag is set inside the completion handler, possibly before the manager has dropped
    // the operation, so the running count is polled rather than read once.
    EXPECT_TRUE(
        base::RunLoop::main().runUntil([&] { return manager->runningOperationCount() == 0; }, 10));
}

}  // namespace
}  // namespace healthui
