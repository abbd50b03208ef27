/*
 * Pages samples out of the health store, merges live store changes into them and hands them to the
 * list as rows. Starting registers an observer for each type and asks for the first page; near-end
 * notices ask for more, with each type's position kept in pagingContexts_. Page answers and live
 * updates both end in _callUpdateHandler(), where subclasses derive rows of their own.
 * Asynchronous answers carry a weak pointer and a generation number, so one from an earlier start
 * is dropped. The provider must be owned by a shared_ptr before collecting starts, because it uses
 * shared_from_this().
 */
#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"

#include <utility>

#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "health/PVCorrelation.h"
#include "health/PVLogging.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUnitPreferenceController.h"

using health::PVObjectTypePtr;
using health::PVPredicate;

namespace {

// Used both for the page queries and for samples_, and the two must match: paging takes the last
// result of a page as the oldest, and UUIDsForSamplesWithEndDate() walks samples_ from the back on
// the same assumption.
std::vector<health::PVSortDescriptor> newestFirst() {
    return {health::PVSortDescriptor::sortDescriptorWithKey(health::PVSampleSortIdentifierEndDate,
                                                            false)};
}

}  // namespace

// Tells a correlation from a plain object by a dynamic cast. A correlation with two members is
// sent as three objects, the members first and the correlation itself last.
void VLDeleteObjectWithHealthStore(const health::PVObjectPtr& object,
                                   const std::shared_ptr<health::PVHealthStore>& healthStore,
                                   int64_t options,
                                   health::PVHealthStore::Completion completion) {
    if (auto correlation = std::dynamic_pointer_cast<const health::PVCorrelation>(object)) {
        std::vector<health::PVObjectPtr> objects(correlation->objects().begin(),
                                                 correlation->objects().end());
        objects.push_back(object);
        healthStore->_deleteObjects(std::move(objects), options, std::move(completion));
        return;
    }
    healthStore->deleteObject(object, options, std::move(completion));
}

// Counts by fetching the samples and taking the size of the result, so the cost grows with the
// amount of data.
void VLCountSamplesOfType(
    const std::shared_ptr<health::PVHealthStore>& healthStore,
    const PVObjectTypePtr& type,
    std::function<void(std::optional<int64_t> count, std::optional<base::Error> error)> handler) {
    health::executeQuery(
        healthStore,
        std::make_shared<health::PVSampleQuery>(
            type, std::nullopt, 0, std::vector<health::PVSortDescriptor>{},
            [handler = std::move(handler)](const auto&, health::PVSampleArray results,
                                           std::optional<base::Error> error) {
                // Left empty on an error, so that a failed query cannot be mistaken for a type
                // with no samples.
                std::optional<int64_t> count;
                if (!error)
                    count = static_cast<int64_t>(results.size());
                base::DispatchQueue::main()->async(
                    [handler, count, error = std::move(error)] { handler(count, error); });
            }));
}

VLSampleListDataProvider::VLSampleListDataProvider(healthui::PVDisplayTypePtr displayType,
                                                   std::shared_ptr<VLProfile> profile)
    : displayType_(std::move(displayType)), profile_(std::move(profile)), samples_(newestFirst()) {}

// Walks pagingContexts_ directly instead of calling sampleTypes(): in a base destructor the
// subclass override is already gone and the base version returns an empty list. Observers cannot
// be removed here either, since shared_from_this() no longer works at this point.
VLSampleListDataProvider::~VLSampleListDataProvider() {
    for (auto& [code, context] : pagingContexts_) {
        if (context.currentQuery)
            health::stopQuery(healthStore(), context.currentQuery);
    }
}

const std::shared_ptr<health::PVHealthStore>& VLSampleListDataProvider::healthStore() const {
    return profile_->healthStore();
}

const std::shared_ptr<healthui::PVDisplayTypeController>&
VLSampleListDataProvider::displayTypeController() const {
    return profile_->displayTypeController();
}

const std::shared_ptr<healthui::PVUnitPreferenceController>&
VLSampleListDataProvider::unitController() const {
    return profile_->unitController();
}

// Overridable so that a subclass can run another kind of query. A replacement must still answer
// through resultsHandler, or the type's fetchingData flag stays set and no further page is
// requested.
health::PVQueryPtr VLSampleListDataProvider::createQueryForSampleType(
    const PVObjectTypePtr& type,
    std::optional<PVPredicate> predicate,
    int64_t limit,
    std::vector<health::PVSortDescriptor> sortDescriptors,
    PageResultsHandler resultsHandler) {
    auto storePredicate = VLStorePredicate(predicate);
    return std::make_shared<health::PVSampleQuery>(
        type, std::move(storePredicate), limit, std::move(sortDescriptors),
        [handler = std::move(resultsHandler)](const auto&, health::PVSampleArray results,
                                              std::optional<base::Error> error) {
            handler(std::move(results), std::move(error));
        });
}

// Reports nothing to change, at once. An override may answer later, but it must call the
// completion, because the list is told about a live update only from there.
void VLSampleListDataProvider::refineSamplesWithCompletion(RefineCompletion completion) {
    completion(std::nullopt, std::nullopt);
}

// Keeps the predicate and the filter built from it in step: page queries use the predicate, and
// live samples are tested with the filter. Samples already listed are not filtered again, so set
// it before collecting starts.
void VLSampleListDataProvider::setDefaultQueryPredicate(std::optional<PVPredicate> predicate) {
    defaultQueryPredicate_ = std::move(predicate);
    defaultQueryPredicateFilter_.reset();
    if (defaultQueryPredicate_)
        defaultQueryPredicateFilter_ =
            health::PVFilter::filterForPredicate(health::StorePredicate(*defaultQueryPredicate_));
}

std::optional<std::string> VLSampleListDataProvider::dataListViewControllerTitleForSection(
    VLDataListViewController*,
    int64_t) {
    if (samples_.empty())
        return std::string();
    return unitController()->localizedLongDisplayNameForDisplayType(*displayType_);
}

int64_t VLSampleListDataProvider::dataListViewControllerNumberOfObjectsForSection(
    VLDataListViewController*,
    int64_t) {
    return static_cast<int64_t>(samples_.count());
}

// The index is passed on unchecked, so it must be a current row, from 0 up to the number of
// samples less one.
VLDataListObject VLSampleListDataProvider::dataListViewControllerObjectAtIndex(
    VLDataListViewController*,
    int64_t index,
    int64_t) {
    return VLDataListObject{samples_.sampleAtIndex(static_cast<size_t>(index)), nullptr,
                            std::nullopt};
}

std::optional<std::string> VLSampleListDataProvider::dataListViewControllerSecondaryTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    return healthui::PVFormattedStringForDate(object.endDate());
}

void VLSampleListDataProvider::dataListViewControllerShouldStartCollectingDataWithUpdateHandler(
    VLDataListViewController* list,
    UpdateHandler handler) {
    // Stopping has to come before the contexts are cleared, as it finds the running queries in
    // them, and before the new handler is stored, as it clears the handler.
    if (collecting_)
        dataListViewControllerShouldStopCollectingData(list);
    // A start begins afresh: a list that starts again after a failure shows
    // what the store holds now.
    ++generation_;
    samples_.removeAllSamples();
    pagingContexts_.clear();
    updateCallback_ = std::move(handler);
    // Must be set before the first page is requested, because the request returns early while
    // collecting_ is false.
    collecting_ = true;
    auto self = shared_from_this();
    // Observers are in place before the first query goes out, so a change made while the page is
    // loading is not missed.
    for (const auto& type : sampleTypes())
        profile_->updateController()->addObserver(self, type);
    requestNextPageOfData();
}

// Drops the callback first, so the list hears nothing more, then stops each type's running query
// and its observer. The samples stay listed until the next start clears them.
void VLSampleListDataProvider::dataListViewControllerShouldStopCollectingData(
    VLDataListViewController*) {
    updateCallback_ = nullptr;
    collecting_ = false;
    auto self = shared_from_this();
    for (const auto& type : sampleTypes()) {
        if (auto* context = pagingContextForSampleType(type); context && context->currentQuery) {
            health::stopQuery(healthStore(), context->currentQuery);
            context->currentQuery.reset();
        }
        profile_->updateController()->removeObserver(self, type);
    }
}

// Deletes from the store and leaves samples_ alone. The lookup is virtual and is given no list, so
// an override of dataListViewControllerObjectAtIndex() must cope with a null one; a subclass whose
// rows carry no sample has to override this method too.
void VLSampleListDataProvider::deleteObjectsAtIndexPath(
    const ui::IndexPath& indexPath,
    const std::shared_ptr<health::PVHealthStore>& healthStore,
    int64_t options,
    DeleteCompletion completion) {
    auto object = dataListViewControllerObjectAtIndex(nullptr, indexPath.row, indexPath.section);
    VLDeleteObjectWithHealthStore(object.sample, healthStore, options, std::move(completion));
}

// Removes the sample without calling _callUpdateHandler(), so a subclass with derived rows must
// adjust them itself.
bool VLSampleListDataProvider::dataListViewControllerDidRemoveObjectAtIndex(
    VLDataListViewController*,
    int64_t index,
    int64_t) {
    samples_.removeSampleAtIndex(static_cast<size_t>(index));
    return false;
}

void VLSampleListDataProvider::dataListViewControllerDidDeleteAllData(VLDataListViewController*) {
    samples_.removeAllSamples();
}

// May be called repeatedly while the user scrolls; the checks made for each type turn the extra
// calls into no-ops.
void VLSampleListDataProvider::dataListViewControllerIsNearEndOfScreen(VLDataListViewController*) {
    requestNextPageOfData();
}

std::shared_ptr<ui::ViewController>
VLSampleListDataProvider::dataListViewControllerViewControllerForItemAtIndexPath(
    VLDataListViewController*,
    const ui::IndexPath& indexPath) {
    auto object = dataListViewControllerObjectAtIndex(nullptr, indexPath.row, indexPath.section);
    // Passed as a weak pointer, so the detail screen does not keep this provider alive.
    std::weak_ptr<healthui::PVDataMetadataViewControllerDelegate> delegate = shared_from_this();
    return base::make<healthui::PVDataMetadataViewController>(object.sample, delegate);
}

// Builds a provider for the type just to read the default predicate it comes with; a type without
// a display type gives none.
std::optional<PVPredicate> VLSampleListDataProvider::defaultPredicateForSampleType(
    const PVObjectTypePtr& type) {
    auto displayType = displayTypeController()->displayTypeForObjectType(type);
    if (!displayType)
        return std::nullopt;
    return vl_listViewControllerDataProvider(displayType, profile_, unitController())
        ->defaultQueryPredicate();
}

// Opens a list of another type, limited by both that type's usual default predicate and the given
// one. Returns null when the type has no display type, so callers must check.
std::shared_ptr<ui::ViewController> VLSampleListDataProvider::viewControllerForSampleType(
    const PVObjectTypePtr& type,
    std::optional<PVPredicate> subSamplePredicate,
    std::string title) {
    auto displayType = displayTypeController()->displayTypeForObjectType(type);
    if (!displayType)
        return nullptr;
    auto provider =
        vl_listViewControllerDataProvider(displayType, profile_, unitController(), false);
    provider->setDefaultQueryPredicate(
        VLPredicateMatchingPredicates(provider->defaultQueryPredicate(), subSamplePredicate));
    auto list = base::make<VLDataListViewController>(displayType, profile_, provider);
    list->setTitle(std::move(title));
    return list;
}

void VLSampleListDataProvider::requestNextPageOfData() {
    for (const auto& type : sampleTypes())
        requestNextPageOfDataForSampleType(type);
}

// Fills the map on first use after a start, one context per type, and returns null for a type that
// sampleTypes() does not name. The pointer stays valid until the next start clears the map,
// because std::map does not move its entries.
VLSampleListDataProvider::PagingContext* VLSampleListDataProvider::pagingContextForSampleType(
    const PVObjectTypePtr& type) {
    if (pagingContexts_.empty()) {
        for (const auto& known : sampleTypes())
            pagingContexts_[known->code()];
    }
    auto found = pagingContexts_.find(type->code());
    return found == pagingContexts_.end() ? nullptr : &found->second;
}

// Does nothing while a page of this type is on its way, once the type has run out, or when the
// list is not collecting.
void VLSampleListDataProvider::requestNextPageOfDataForSampleType(const PVObjectTypePtr& type) {
    auto* context = pagingContextForSampleType(type);
    if (!context || context->fetchingData || !context->requiresPaging || !collecting_)
        return;
    auto predicate = VLPredicateMatchingPredicates(predicateForType(type), defaultQueryPredicate_);
    if (context->earliestProcessedSampleDate) {
        const base::Date boundary = *context->earliestProcessedSampleDate;
        // The comparison includes the boundary because several samples can share one end date and
        // a page may cut between them. If three samples end at 10:00 and the page held only one,
        // "<" would lose the other two; "<=" finds them, and the exclusion below keeps the listed
        // one from coming back and using up room in the page.
        auto page = PVPredicate::predicateWithFormat(
            "%K <= %@", {std::string(health::PVPredicateKeyPathEndDate), boundary});
        auto listed = UUIDsForSamplesWithEndDate(boundary);
        if (!listed.empty()) {
            page = PVPredicate::andPredicateWithSubpredicates(
                {page, PVPredicate::notPredicateWithSubpredicate(
                           health::PVQuery::predicateForObjectsWithUUIDs(
                               std::vector<base::UUID>(listed.begin(), listed.end())))});
        }
        predicate = VLPredicateMatchingPredicates(predicate, page);
    }
    // The context holds the query and the query holds this handler, so a strong pointer would form
    // a cycle and keep the provider alive.
    std::weak_ptr<VLSampleListDataProvider> weak = shared_from_this();
    const uint64_t generation = generation_;
    auto query = createQueryForSampleType(
        type, std::move(predicate), kPageSize, newestFirst(),
        [weak, type, generation](health::PVSampleArray results, std::optional<base::Error> error) {
            base::DispatchQueue::main()->async(
                [weak, type, generation, results = std::move(results), error = std::move(error)] {
                    auto self = weak.lock();
                    // With a first start at generation 1 and a restart at 2, an answer carrying 1
                    // is ignored and cannot mix old samples into the new list.
                    if (!self || self->generation_ != generation)
                        return;
                    if (error) {
                        health::PVLogLegacy().error(
                            base::format("%@: Error fetching samples of type (%@): %@",
                                         self->displayType_->description(), type->identifier(),
                                         error->localizedDescription()));
                    }
                    // Runs after an error too, since this is where fetchingData is cleared;
                    // otherwise the type could not be asked again.
                    self->handleQueryResultsForSampleType(type, results, error.has_value());
                });
        });
    context->fetchingData = true;
    context->currentQuery = query;
    health::executeQuery(healthStore(), query);
}

// Merges one page and moves the type's paging position. A full page of 200 means there may be
// more, while 137 results without an error mean the type is exhausted.
void VLSampleListDataProvider::handleQueryResultsForSampleType(const PVObjectTypePtr& type,
                                                               const health::PVSampleArray& results,
                                                               bool failed) {
    auto* context = pagingContextForSampleType(type);
    if (!context)
        return;
    samples_.insertSamples(results);
    context->currentQuery.reset();
    context->fetchingData = false;
    // A failed page (a locked store) leaves the type pageable: the next
    // near-end notice asks again instead of ending the list early.
    context->requiresPaging = failed || static_cast<int64_t>(results.size()) == kPageSize;
    // Results come newest first, so the last one marks how far back paging has got. An empty page
    // leaves the old boundary in place.
    if (!results.empty())
        context->earliestProcessedSampleDate = results.back()->endDate();
    // Called for an empty or failed page as well, so the list learns that the request has ended.
    _callUpdateHandler();
}

// Collects the listed samples that end exactly at the date. The walk starts at the oldest sample
// and stops at the first later end, so it touches only the tail of the list. Samples of other
// types may be included, which does no harm, as their UUIDs match nothing in this type's query.
std::set<base::UUID> VLSampleListDataProvider::UUIDsForSamplesWithEndDate(base::Date date) const {
    std::set<base::UUID> uuids;
    for (size_t i = samples_.count(); i-- > 0;) {
        const auto& sample = samples_[i];
        if (sample->endDate() > date)
            break;
        if (sample->endDate() == date)
            uuids.insert(sample->UUID());
    }
    return uuids;
}

bool VLSampleListDataProvider::acceptsLiveSample(const PVObjectTypePtr& type,
                                                 const health::PVSample& sample) const {
    if (!health::PVFilter::filter(defaultQueryPredicateFilter_, sample))
        return false;
    // The pages are filtered by the type's own predicate; live samples must be too.
    auto own = predicateForType(type);
    return !own || own->evaluateWithObject(sample);
}

// Applies a store change to the listed samples without touching the paging position. Removals go
// first, so a sample that is both removed and added in one update ends up listed. If nothing
// listed changed, for example because every added sample was filtered out, neither the refine step
// nor the list is called.
void VLSampleListDataProvider::updateControllerDidReceiveUpdateForType(
    VLSampleTypeUpdateController&,
    const PVObjectTypePtr& type,
    const health::PVSampleArray& samplesAdded,
    const std::vector<health::PVDeletedObjectRecord>& objectsRemoved) {
    if (!collecting_)
        return;
    std::set<base::UUID> removedUUIDs;
    for (const auto& record : objectsRemoved)
        removedUUIDs.insert(record.UUID);
    const bool removed = !removedUUIDs.empty() && samples_.removeSamplesWithUUIDs(removedUUIDs);
    health::PVSampleArray accepted;
    for (const auto& sample : samplesAdded) {
        if (acceptsLiveSample(type, *sample))
            accepted.push_back(sample);
    }
    const bool inserted = !accepted.empty() && samples_.insertSamples(accepted);
    if (!removed && !inserted)
        return;
    std::weak_ptr<VLSampleListDataProvider> weak = shared_from_this();
    const uint64_t generation = generation_;
    refineSamplesWithCompletion([weak, generation](std::optional<std::set<base::UUID>> remove,
                                                   std::optional<health::PVSampleArray> add) {
        // An override may answer from another thread, and the list may have restarted by then,
        // hence the hop to the main queue and the same generation check as for pages.
        base::DispatchQueue::main()->async(
            [weak, generation, remove = std::move(remove), add = std::move(add)] {
                auto self = weak.lock();
                if (!self || self->generation_ != generation)
                    return;
                if (remove)
                    self->samples_.removeSamplesWithUUIDs(*remove);
                if (add)
                    self->samples_.insertSamples(*add);
                self->_callUpdateHandler();
            });
    });
}

// The callback is empty before the first start and after a stop, so a late answer can still change
// the samples without calling a list that has stopped listening.
void VLSampleListDataProvider::_callUpdateHandler() {
    if (updateCallback_)
        updateCallback_();
}

// Gathers the UUIDs first and removes them together, because removing during the walk would shift
// the indexes. The end is exclusive: for a day's range, a sample starting at the next midnight
// stays, and one that starts at 23:30 and runs past midnight goes.
void VLSampleListDataProvider::_removeSamplesInDateRange(base::Date start, base::Date end) {
    std::set<base::UUID> inside;
    for (size_t i = 0; i < samples_.count(); ++i) {
        const auto& sample = samples_.sampleAtIndex(i);
        if (sample->startDate() >= start && sample->startDate() < end)
            inside.insert(sample->UUID());
    }
    if (!inside.empty())
        samples_.removeSamplesWithUUIDs(inside);
}
