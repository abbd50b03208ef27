/*
 * Keeps at most one running change query per sample type and passes its updates to that type's
 * observers. addObserver() starts a query when the state calls for one, and removing the last
 * observer stops it. Answers hop to the main queue and enter handleAnswer(), which retries after
 * an error or notifies the observers. The maps are all keyed by type code, and outstandingQueries_
 * decides which query's answers still count.
 */
#include "VLSampleTypeUpdateController.h"

#include "base/DispatchQueue.h"
#include "health/PVHealthStore.h"
#include "health/PVQueryAnchor.h"
#include "health/PVQueryExecutor.h"

VLSampleTypeUpdateController::VLSampleTypeUpdateController(
    std::shared_ptr<health::PVHealthStore> healthStore)
    : healthStore_(std::move(healthStore)) {}

VLSampleTypeUpdateController::~VLSampleTypeUpdateController() {
    for (const auto& [code, query] : outstandingQueries_)
        health::stopQuery(healthStore_, query);
}

// A type that was never observed has no entry and reads as None; the lookup does not add one.
VLSampleTypeUpdateController::QueryState VLSampleTypeUpdateController::queryStateForType(
    const health::PVObjectTypePtr& type) const {
    auto found = queryStates_.find(type->code());
    return found == queryStates_.end() ? None : found->second;
}

std::shared_ptr<health::PVAnchoredObjectQuery>
VLSampleTypeUpdateController::outstandingQueryForType(const health::PVObjectTypePtr& type) const {
    auto found = outstandingQueries_.find(type->code());
    return found == outstandingQueries_.end() ? nullptr : found->second;
}

void VLSampleTypeUpdateController::addObserver(
    const std::shared_ptr<VLSampleTypeUpdateControllerObserver>& observer,
    const health::PVObjectTypePtr& type) {
    const TypeKey key = type->code();
    // Kept because removeObserver() may have only the code in hand, while removeQuery() needs the
    // type object.
    types_[key] = type;
    observers_[key].add(observer);
    const QueryState state = queryStateForType(type);
    // 9 is 1001 in binary, so the test holds for the states numbered 0 and 3 and fails for 1 and
    // 2. It depends on the order of the enum's values: check it when adding or moving a state.
    if ((9 >> state) & 1) {
        startQuery(type, 0);
        return;
    }
    // No new query is needed, but the observer still gets one update with empty lists, sent later
    // on the main queue and not from inside this call.
    std::weak_ptr<VLSampleTypeUpdateController> weakSelf = weak_from_this();
    std::weak_ptr<VLSampleTypeUpdateControllerObserver> weakObserver = observer;
    base::DispatchQueue::main()->async([weakSelf, weakObserver, type] {
        auto self = weakSelf.lock();
        auto o = weakObserver.lock();
        if (self && o)
            o->updateControllerDidReceiveUpdateForType(*self, type, {}, {});
    });
}

// A null type means every type. Both cases first become a list of codes, so that one loop serves
// them; a type without an entry in observers_ yields an empty list and nothing happens.
void VLSampleTypeUpdateController::removeObserver(
    const std::shared_ptr<VLSampleTypeUpdateControllerObserver>& observer,
    const health::PVObjectTypePtr& type) {
    std::vector<TypeKey> keys;
    if (type) {
        if (observers_.contains(type->code()))
            keys.push_back(type->code());
    } else {
        for (const auto& [key, set] : observers_)
            keys.push_back(key);
    }
    for (TypeKey key : keys) {
        auto& set = observers_[key];
        set.remove(observer);
        // No one is left to hear about this type, so its query should not keep running at the
        // store.
        if (set.count() == 0)
            removeQuery(types_[key]);
    }
}

void VLSampleTypeUpdateController::startQuery(const health::PVObjectTypePtr& type,
                                              int64_t retryCount) {
    const TypeKey key = type->code();
    queryStates_[key] = Started;
    std::weak_ptr<VLSampleTypeUpdateController> weakSelf = weak_from_this();
    // Builds a result handler that carries its own retry count. It holds the controller weakly, so
    // a running query does not keep it alive.
    auto answer = [weakSelf, type](int64_t retries) {
        return [weakSelf, type, retries](
                   const std::shared_ptr<health::PVAnchoredObjectQuery>& query,
                   health::PVSampleArray added, std::vector<health::PVDeletedObjectRecord> removed,
                   std::optional<health::PVQueryAnchor>, std::optional<base::Error> error) {
            base::DispatchQueue::main()->async([=] {
                if (auto self = weakSelf.lock())
                    self->handleAnswer(type, query, added, removed, error, retries);
            });
        };
    };
    // Only what changes from now on: observers read what is stored themselves.
    auto query = std::make_shared<health::PVAnchoredObjectQuery>(
        type, std::nullopt, health::PVQueryAnchor::now(), 0, answer(retryCount));
    // Later updates carry the count 0, so an error after a long healthy run gets a fresh set of
    // retries: the next query starts at 1, whatever count this one began with.
    query->setUpdateHandler(answer(0));
    // A query this one replaces would keep running at the store otherwise.
    if (auto previous = outstandingQueryForType(type))
        health::stopQuery(healthStore_, previous);
    // Stored before the query runs, because handleAnswer() compares each answer with this entry.
    outstandingQueries_[key] = query;
    health::executeQuery(healthStore_, query);
}

void VLSampleTypeUpdateController::handleAnswer(
    const health::PVObjectTypePtr& type,
    const std::shared_ptr<health::PVAnchoredObjectQuery>& query,
    health::PVSampleArray added,
    std::vector<health::PVDeletedObjectRecord> removed,
    std::optional<base::Error> error,
    int64_t retryCount) {
    const TypeKey key = type->code();
    // Answers of a query that was stopped or replaced since are stale.
    if (outstandingQueryForType(type) != query)
        return;
    if (error) {
        // After the last allowed attempt the entry is erased, so late answers of this query no
        // longer match. Observers are not told of the failure; it shows only in the state.
        if (retryCount >= kMaximumRetryCount) {
            queryStates_[key] = Failed;
            health::stopQuery(healthStore_, query);
            outstandingQueries_.erase(key);
            return;
        }
        // Replaces the current query and stops it, so the failed one needs no separate clean-up
        // here.
        startQuery(type, retryCount + 1);
        return;
    }
    queryStates_[key] = Answered;
    auto observers = observers_[key].allObjects();
    std::weak_ptr<VLSampleTypeUpdateController> weakSelf = weak_from_this();
    for (const auto& observer : observers) {
        std::weak_ptr<VLSampleTypeUpdateControllerObserver> weakObserver = observer;
        // Each observer gets its own block on the main queue, so its reaction, such as removing
        // itself, cannot disturb this loop. Weak references let a block do nothing if the observer
        // or the controller has gone by then.
        base::DispatchQueue::main()->async([weakSelf, weakObserver, type, added, removed] {
            auto self = weakSelf.lock();
            auto o = weakObserver.lock();
            if (self && o)
                o->updateControllerDidReceiveUpdateForType(*self, type, added, removed);
        });
    }
}

void VLSampleTypeUpdateController::removeQuery(const health::PVObjectTypePtr& type) {
    if (!type)
        return;
    const TypeKey key = type->code();
    if (auto query = outstandingQueryForType(type))
        health::stopQuery(healthStore_, query);
    // With the entry gone, an answer already on its way finds no matching query and is dropped.
    // The None state records that the type has no query.
    outstandingQueries_.erase(key);
    queryStates_[key] = None;
}
