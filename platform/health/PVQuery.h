#pragma once
// The base of the store's queries: a sample type and an optional predicate.
// A query runs on its own serial worker queue, never on the caller's thread;
// long-running queries keep calling their update handlers until stopped.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Calendar.h"
#include "base/DateInterval.h"
#include "base/DispatchQueue.h"
#include "health/PVObjectType.h"
#include "health/PVPredicate.h"
#include "health/StorePredicate.h"

namespace health {

class PVHealthStore;
class PVWorkout;

// Options of the date-range predicates, numbered as the platform numbers them.
enum PVQueryOptions : uint32_t {
    PVQueryOptionNone = 0,
    // The sample starts at or after the range's start (else: it may start before
    // and reach into the range).
    PVQueryOptionStrictStartDate = 1 << 0,
    // The sample ends before the range's end (else: it may start in the range
    // and end after it).
    PVQueryOptionStrictEndDate = 1 << 1,
};

class PVQuery : public std::enable_shared_from_this<PVQuery> {
  public:
    PVQuery(PVObjectTypePtr objectType, std::optional<StorePredicate> predicate);
    virtual ~PVQuery() = default;
    PVQuery(const PVQuery&) = delete;
    PVQuery& operator=(const PVQuery&) = delete;

    // Predicates. Without options a sample matches when it overlaps the range:
    // it starts before the end and ends after the start (an instantaneous
    // sample at the start counts, one at the end does not). Inclusive end
    // dates let the end itself count. A missing date leaves that side open.
    static PVPredicate predicateForSamplesWithStartDate(std::optional<base::Date> startDate,
                                                        std::optional<base::Date> endDate,
                                                        uint32_t options);
    static PVPredicate predicateForSamplesWithStartDate(std::optional<base::Date> startDate,
                                                        std::optional<base::Date> endDate,
                                                        bool inclusiveEndDates,
                                                        uint32_t options);
    static PVPredicate predicateForSamplesWithinDateInterval(const base::DateInterval& interval,
                                                             uint32_t options);
    // The calendar day that holds date (23 or 25 hours across daylight-saving changes).
    static PVPredicate predicateForSamplesForDayFromDate(base::Date date,
                                                         const base::Calendar& calendar,
                                                         uint32_t options);
    static PVPredicate predicateForObjectWithUUID(const base::UUID& uuid);
    static PVPredicate predicateForObjectsWithUUIDs(const std::vector<base::UUID>& uuids);
    static PVPredicate predicateForObjectsFromSource(const PVSource& source);
    static PVPredicate predicateForObjectsFromSources(const std::vector<PVSource>& sources);
    static PVPredicate predicateForObjectsFromDevices(const std::vector<PVDevice>& devices);
    static PVPredicate _predicateForObjectsFromQuenvarWatches();
    static PVPredicate predicateForCategorySamplesWithOperatorType(PVPredicateOperator op,
                                                                   int64_t value);
    static PVPredicate predicateForObjectsWithMetadataKey(const std::string& key);
    static PVPredicate predicateForObjectsWithMetadataKey(const std::string& key,
                                                          PVPredicateOperator op,
                                                          PVPredicateValue value);
    // The samples associated with a saved workout.
    static PVPredicate predicateForObjectsFromWorkout(const PVWorkout& workout);
    // Activity summaries of one day / of the days from start to end, both included.
    static PVPredicate predicateForActivitySummaryWithDateComponents(
        const base::DateComponents& components);
    static PVPredicate predicateForActivitySummariesBetweenStartDateComponents(
        const base::DateComponents& startComponents,
        const base::DateComponents& endComponents);

    const PVObjectTypePtr& objectType() const { return objectType_; }
    const std::optional<StorePredicate>& predicate() const { return predicate_; }
    // The queue the query's handlers run on.
    const std::shared_ptr<base::DispatchQueue>& workerQueue() const { return workerQueue_; }
    bool isActive() const { return active_.load(); }

    // Called by executeQuery / stopQuery.
    void _executeWithStore(const std::shared_ptr<PVHealthStore>& store);
    void _stop();

  protected:
    // On the worker queue, once per execution.
    virtual void run(const std::shared_ptr<PVHealthStore>& store) = 0;
    // On the caller's thread when stopped.
    virtual void didStop(const std::shared_ptr<PVHealthStore>& /*store*/) {}

    // From now until stopped, storeDidChange runs on the worker queue after
    // every commit that touches one of the codes (any commit when empty).
    void observeStore(const std::shared_ptr<PVHealthStore>& store, std::set<int64_t> codes);
    virtual void storeDidChange(const std::shared_ptr<PVHealthStore>& /*store*/) {}

    std::weak_ptr<PVHealthStore> store_;

  private:
    class StoreObserver;

    PVObjectTypePtr objectType_;
    std::optional<StorePredicate> predicate_;
    std::shared_ptr<base::DispatchQueue> workerQueue_;
    std::atomic<bool> active_{false};
    std::mutex observerMutex_;
    std::shared_ptr<StoreObserver> observer_;  // set on the worker queue, read when stopped
};

using PVQueryPtr = std::shared_ptr<PVQuery>;

}  // namespace health
