/*
 * Runs one date-range query at a time and keeps its last good answer as a map from type code to
 * range. Answers hop to the main queue, where handleAnswer() stores the ranges and tells the
 * observers, or starts the next attempt. query_ identifies the attempt that counts, so answers
 * from any other query are dropped.
 */
#include "VLSampleTypeDateRangeController.h"

#include "base/DispatchQueue.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "health/PVError.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "health/PVQueryExecutor.h"

VLSampleTypeDateRangeController::VLSampleTypeDateRangeController(
    std::shared_ptr<health::PVHealthStore> healthStore)
    : healthStore_(std::move(healthStore)) {}

// Not done in the constructor because weak_from_this() is empty until a shared_ptr owns the
// object, and every answer would then be lost.
void VLSampleTypeDateRangeController::didCreate() {
    startQuery(0);
}

VLSampleTypeDateRangeController::~VLSampleTypeDateRangeController() {
    if (query_)
        health::stopQuery(healthStore_, query_);
}

healthui::PVDateRange VLSampleTypeDateRangeController::dateRangeForSampleType(
    const health::PVObjectTypePtr& type) const {
    if (!type || !dateRanges_)
        return {};
    auto found = dateRanges_->find(type->code());
    return found == dateRanges_->end() ? healthui::PVDateRange() : found->second;
}

void VLSampleTypeDateRangeController::addObserver(
    const std::shared_ptr<VLSampleTypeDateRangeControllerObserver>& observer) {
    observers_.add(observer);
    // With no ranges yet there is nothing to send; the observer hears when the first answer
    // arrives.
    if (!dateRanges_)
        return;
    std::weak_ptr<VLSampleTypeDateRangeController> weakSelf = weak_from_this();
    std::weak_ptr<VLSampleTypeDateRangeControllerObserver> weakObserver = observer;
    // Delivered later, not from inside addObserver(), so the caller can finish its own setup
    // first. The ranges are read at delivery, which gives the observer the newest ones.
    base::DispatchQueue::main()->async([weakSelf, weakObserver] {
        auto self = weakSelf.lock();
        auto o = weakObserver.lock();
        if (self && o && self->dateRanges_)
            o->sampleTypeDateRangeControllerDidUpdateDateRanges(*self, *self->dateRanges_);
    });
}

void VLSampleTypeDateRangeController::startQuery(int64_t retryCount) {
    std::weak_ptr<VLSampleTypeDateRangeController> weakSelf = weak_from_this();
    auto query = std::make_shared<health::PVDateRangeQuery>(
        [weakSelf, retryCount](const std::shared_ptr<health::PVDateRangeQuery>& query,
                               std::optional<health::PVDateRangeQuery::DateRanges> ranges,
                               std::optional<base::Error> error) {
            base::DispatchQueue::main()->async(
                base::weakBlock(weakSelf, [query, ranges, error, retryCount](const auto& self) {
                    self->handleAnswer(query, ranges, error, retryCount);
                }));
        });
    if (query_)
        health::stopQuery(healthStore_, query_);
    // Set before the query runs, since handleAnswer() accepts an answer only from the query stored
    // here.
    query_ = query;
    health::executeQuery(healthStore_, query);
}

void VLSampleTypeDateRangeController::handleAnswer(
    const std::shared_ptr<health::PVDateRangeQuery>& query,
    const std::optional<health::PVDateRangeQuery::DateRanges>& ranges,
    const std::optional<base::Error>& error,
    int64_t retryCount) {
    if (query != query_)
        return;
    if (error || !ranges) {
        const std::string message =
            base::format("[VLDRC] Received error from date range query: %@, retry count: %ld",
                         error ? error->localizedDescription() : std::string("none"), retryCount);
        // A database that cannot be reached for now is logged at debug level only; the retry is
        // the same for both kinds.
        if (error && health::pv_isDatabaseAccessibilityError(*error))
            health::PVLogLegacy().debug(message);
        else
            health::PVLogLegacy().error(message);
        // Attempts carry the counts 0, 1, 2 and 3, so an error at 3 is the fourth and last. Ranges
        // from an earlier answer stay in place.
        if (retryCount >= kMaximumRetryCount) {
            health::PVLogLegacy().error("[VLDRC] Max retry count hit :(");
            health::stopQuery(healthStore_, query_);
            return;
        }
        startQuery(retryCount + 1);
        return;
    }
    DateRanges built;
    for (const auto& [type, interval] : *ranges)
        built[type->code()] = healthui::PVDateRange(interval.start, interval.end());
    // Replaces the whole map, so a type missing from this answer loses its old range. It happens
    // before the loop, so observers that call back see the new values.
    dateRanges_ = std::move(built);
    for (const auto& observer : observers_.allObjects())
        observer->sampleTypeDateRangeControllerDidUpdateDateRanges(*this, *dateRanges_);
}
