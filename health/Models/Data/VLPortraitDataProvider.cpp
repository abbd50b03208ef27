/*
 * Loads a value lazily: the first read starts a fetch, whose answer is handled on the main queue,
 * stored and announced to observers. Invalidation keeps the old value but clears the loaded flag,
 * so the next read fetches again, or, if a fetch is already running, another follows it. One
 * operation counts at a time: outstandingFetchOperation_ both blocks a second start and identifies
 * the answer to accept. Unit changes do not refetch; they let subclasses redo what they derive
 * from the value and then notify.
 */
#include "Models/Data/VLPortraitDataProvider.h"

#include "Models/Data/VLUnitPreferenceObservation.h"
#include "VLProfile.h"
#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "health/PVLogging.h"
#include "healthui/PVOutstandingFetchOperationManager.h"
#include "healthui/PVUnitPreferenceController.h"

using healthui::PVHealthQueryFetchOperation;
using healthui::PVHealthQueryFetchOperationPtr;

namespace {
constexpr int kFetchAttempts = 3;
}

VLDataProviderValuePtr VLDataProviderValueFromAny(const std::any& value) {
    // Any other content, including an empty any, gives null instead of the exception a by-value
    // any_cast would throw.
    if (const auto* v = std::any_cast<VLDataProviderValuePtr>(&value))
        return *v;
    return nullptr;
}

VLPortraitDataProvider::VLPortraitDataProvider(const std::shared_ptr<VLProfile>& profile,
                                               healthui::PVDisplayTypePtr displayType)
    : profile_(profile), displayType_(std::move(displayType)) {
    BASE_ASSERT(displayType_ != nullptr);
}

// Cannot be part of the constructor, where shared_from_this() has no owner yet and throws. The
// data and date registrations are skipped if their source is missing, but unit changes are
// observed regardless.
void VLPortraitDataProvider::didCreate() {
    auto profile = profile_.lock();
    auto sampleType = displayType_->sampleType();
    if (profile && sampleType && profile->updateController())
        profile->updateController()->addObserver(shared_from_this(), sampleType);
    VLObserveUnitPreferenceChanges(shared_from_this(),
                                   [](VLPortraitDataProvider& self, const auto* types) {
                                       self.unitPreferencesChanged(types);
                                   });
    if (profile && profile->dateCache())
        profile->dateCache()->addObserver(shared_from_this());
}

VLPortraitDataProvider::~VLPortraitDataProvider() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (outstandingFetchOperation_)
        healthui::PVOutstandingFetchOperationManager::sharedOperationManager()
            ->removeFetchOperation(outstandingFetchOperation_);
}

std::string VLPortraitDataProvider::description() const {
    return base::format("<%@ %@>", typeid(*this).name(), displayType_->description());
}

const std::any& VLPortraitDataProvider::value() {
    fetchIfNeeded();
    return value_;
}

bool VLPortraitDataProvider::hasLoadedData() {
    // An old value still counts as loaded, so a chart keeps its data during a refetch. The flag
    // covers a fetch that succeeded with nothing to store.
    return value().has_value() || resultsLoaded_;
}

void VLPortraitDataProvider::invalidateValue() {
    resultsLoaded_ = false;
    // The running fetch may have read the data before this change, so its answer cannot be the
    // last word; storeValue() sees the flag and fetches again.
    if (outstandingFetchOperation_)
        needsToReFetchValue_ = true;
    // Nothing is fetched here: an observer that reads value() in response starts the fetch, and
    // without a reader none is made.
    notifyObservers();
}

void VLPortraitDataProvider::addObserver(
    const std::shared_ptr<VLPortraitDataProviderObserver>& observer) {
    observers_.add(observer);
}

void VLPortraitDataProvider::removeObserver(
    const std::shared_ptr<VLPortraitDataProviderObserver>& observer) {
    observers_.remove(observer);
}

healthui::PVHealthQueryFetchOperationPtr VLPortraitDataProvider::fetchOperationWithCompletion(
    FetchCompletion) {
    BASE_ASSERT(!"Must be subclassed.");
    return nullptr;
}

healthui::PVHealthQueryFetchOperationPtr VLPortraitDataProvider::makeFetchOperation(
    FetchCompletion completion,
    const std::function<std::vector<health::PVQueryPtr>(FetchAnswer answer)>& makeQueries) {
    auto operation =
        std::make_shared<PVHealthQueryFetchOperation>(healthStore(), std::move(completion));
    // The operation holds the queries and they hold this answer block, so an owning pointer here
    // would form a cycle and neither would be freed.
    std::weak_ptr<PVHealthQueryFetchOperation> weak = operation;
    operation->setQueries(makeQueries(base::weakBlock(
        weak, [](const auto& op, std::any results, std::optional<base::Error> error) {
            op->completedWithResults(std::move(results), std::move(error));
        })));
    return operation;
}

void VLPortraitDataProvider::unitPreferencesDidUpdate() {
    notifyObservers();
}

std::shared_ptr<health::PVHealthStore> VLPortraitDataProvider::healthStore() const {
    auto profile = profile_.lock();
    return profile ? profile->healthStore() : nullptr;
}

std::shared_ptr<healthui::PVDateCache> VLPortraitDataProvider::dateCache() const {
    auto profile = profile_.lock();
    return profile ? profile->dateCache() : nullptr;
}

std::shared_ptr<healthui::PVUnitPreferenceController>
VLPortraitDataProvider::profileUnitController() const {
    auto profile = profile_.lock();
    return profile ? profile->unitController() : nullptr;
}

void VLPortraitDataProvider::fetchIfNeeded() {
    if (!resultsLoaded_ && !outstandingFetchOperation_)
        fetchWithAttemptsLeft(kFetchAttempts);
}

void VLPortraitDataProvider::fetchWithAttemptsLeft(int attemptsLeft) {
    // Attempts run 3, 2, 1, and the third failure arrives here with 0. Leaving the loaded flag
    // false means a later read starts a new round of three.
    if (attemptsLeft <= 0) {
        health::PVLogLegacy().notice(base::format("%@: Reached max retry count for %@. Aborting",
                                                  description(), displayType_->description()));
        outstandingFetchOperation_ = nullptr;
        resultsLoaded_ = false;
        return;
    }
    if (!healthStore())
        return;  // the profile is gone; nothing can be fetched
    std::weak_ptr<VLPortraitDataProvider> weak = weak_from_this();
    // Filled once the operation exists, since the completion needs it but is made first. It is
    // weak so that the completion does not keep its own operation alive.
    auto operationHolder = std::make_shared<std::weak_ptr<PVHealthQueryFetchOperation>>();
    auto operation = fetchOperationWithCompletion(
        [weak, attemptsLeft, operationHolder](PVHealthQueryFetchOperation&, std::any results,
                                              std::optional<base::Error> error) {
            // The operation is looked up on the main queue: an operation that
            // answers at once (nothing to query) has not been recorded yet.
            base::DispatchQueue::main()->async([weak, attemptsLeft, operationHolder,
                                                results = std::move(results), error]() mutable {
                if (auto self = weak.lock())
                    self->fetchCompleted(operationHolder->lock(), attemptsLeft, std::move(results),
                                         error);
            });
        });
    BASE_ASSERT(operation != nullptr);
    *operationHolder = operation;
    // Recorded before the manager gets the operation, because fetchCompleted() drops an answer
    // whose operation is not the recorded one.
    outstandingFetchOperation_ = operation;
    operation->setClientPriority(1);
    operation->setOperationPriority(1);
    healthui::PVOutstandingFetchOperationManager::sharedOperationManager()->addFetchOperation(
        operation);
}

void VLPortraitDataProvider::fetchCompleted(const PVHealthQueryFetchOperationPtr& operation,
                                            int attemptsLeft,
                                            std::any results,
                                            std::optional<base::Error> error) {
    // Only the running attempt's answer counts.
    if (!operation || operation != outstandingFetchOperation_)
        return;
    // Cleared before a retry or a store, as both may start a new operation that has to take its
    // place.
    outstandingFetchOperation_ = nullptr;
    if (error) {
        health::PVLogLegacy().error(base::format("%@: Received error fetching data for %@: %@",
                                                 description(), displayType_->description(),
                                                 error->localizedDescription()));
        fetchWithAttemptsLeft(attemptsLeft - 1);
        return;
    }
    storeValue(std::move(results));
}

void VLPortraitDataProvider::storeValue(std::any value) {
    value_ = std::move(value);
    resultsLoaded_ = true;
    // The answer may predate the invalidation, so another fetch starts, yet this value is kept and
    // shown until the next arrives. Clearing the request first keeps one invalidation from causing
    // endless refetches.
    if (needsToReFetchValue_) {
        needsToReFetchValue_ = false;
        resultsLoaded_ = false;
        fetchWithAttemptsLeft(kFetchAttempts);
    }
    // Subclasses rebuild their derived data here, before observers come to read it.
    didUpdateValue();
    notifyObservers();
}

void VLPortraitDataProvider::notifyObservers() {
    for (const auto& observer : observers_.allObjects())
        observer->dataProviderDidUpdateValues(*this);
}

void VLPortraitDataProvider::updateControllerDidReceiveUpdateForType(
    VLSampleTypeUpdateController&,
    const health::PVObjectTypePtr&,
    const health::PVSampleArray& samplesAdded,
    const std::vector<health::PVDeletedObjectRecord>& objectsRemoved) {
    // An update that neither adds nor removes samples leaves the value as it is and saves a
    // refetch.
    if (!samplesAdded.empty() || !objectsRemoved.empty())
        invalidateValue();
}

void VLPortraitDataProvider::dateCacheDidUpdate(healthui::PVDateCache&, const std::string&) {
    invalidateValue();
}

void VLPortraitDataProvider::unitPreferencesChanged(
    const std::vector<health::PVObjectTypePtr>* changedTypes) {
    auto sampleType = displayType_->sampleType();
    // A null or empty list is taken to concern every provider. Otherwise type codes are compared,
    // so a display type without a sample type ignores a list of named types.
    bool concerned = !changedTypes || changedTypes->empty();
    if (!concerned && sampleType) {
        for (const auto& type : *changedTypes)
            if (type && type->code() == sampleType->code())
                concerned = true;
    }
    if (concerned)
        unitPreferencesDidUpdate();
}
