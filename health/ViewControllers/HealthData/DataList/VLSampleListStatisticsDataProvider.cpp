/*
 * Fills a day-by-day list from statistics queries and serves its rows, newest day first. Starting
 * a collection runs one query per quantity type over a recent span, and the answer to that query
 * starts a second one over the whole history. Both answers pass through handleResults, which swaps
 * the rows in data_ and calls the update handler. Row lookup, deletion and the drill-down list
 * work from those rows. A generation counter ties each answer to the collection that asked for it.
 */
#include "ViewControllers/HealthData/DataList/VLSampleListStatisticsDataProvider.h"

#include <algorithm>

#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "base/Calendar.h"
#include "base/DispatchQueue.h"
#include "base/MainThread.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "health/PVError.h"
#include "health/PVLogging.h"
#include "health/PVQueryExecutor.h"
#include "health/PVStatisticsCollectionQuery.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUnitPreferenceController.h"

using health::PVPredicate;

namespace {

// Readings of a discrete type cannot be added up, so a day with pulses of 58 and 121 yields 58 and
// 121. Other types are summed: steps of 3000 and 4500 yield 7500.
uint32_t statisticsOptions(const health::PVQuantityType& type) {
    if (type.aggregationStyle() == health::PVQuantityAggregationStyle::Discrete)
        return health::PVStatisticsOptionDiscreteMin | health::PVStatisticsOptionDiscreteMax;
    return health::PVStatisticsOptionCumulativeSum;
}

}  // namespace

// The unit controller is read from the member profile_, because the parameter has already been
// moved from. This relies on profile_ being declared before unitController_ in the class, and the
// profile must not be null.
VLSampleListStatisticsDataProvider::VLSampleListStatisticsDataProvider(
    healthui::PVDisplayTypePtr displayType,
    std::shared_ptr<VLProfile> profile)
    : displayType_(std::move(displayType)),
      profile_(std::move(profile)),
      unitController_(profile_->unitController()) {}

// Stops what is still running when the list goes away without a stop call. The query handlers hold
// only a weak pointer, so an answer that comes later finds no object and is ignored.
VLSampleListStatisticsDataProvider::~VLSampleListStatisticsDataProvider() {
    for (const auto& query : activeDataQueries_)
        health::stopQuery(profile_->healthStore(), query);
}

const health::PVStatistics& VLSampleListStatisticsDataProvider::statisticsAtIndexPath(
    const ui::IndexPath& indexPath) const {
    // A row past the end throws, and so does a negative one, since the cast turns it into a huge
    // index. The reference lasts only until data_ is next changed.
    return data_.at(static_cast<size_t>(indexPath.row));
}

std::optional<std::string>
VLSampleListStatisticsDataProvider::dataListViewControllerTitleForSection(VLDataListViewController*,
                                                                          int64_t) {
    // With no rows the section gets an empty title rather than a heading above nothing.
    if (data_.empty())
        return std::string();
    return unitController_->localizedLongDisplayNameForDisplayType(*displayType_);
}

VLDataListObject VLSampleListStatisticsDataProvider::dataListViewControllerObjectAtIndex(
    VLDataListViewController*,
    int64_t index,
    int64_t) {
    // The day is copied into its own object, so the caller can keep it after the next answer has
    // replaced data_.
    return VLDataListObject{
        nullptr, std::make_shared<health::PVStatistics>(data_.at(static_cast<size_t>(index))),
        std::nullopt};
}

std::optional<std::string>
VLSampleListStatisticsDataProvider::dataListViewControllerSecondaryTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    return healthui::PVPriorYearsDateFormatterNoTime().stringFromDate(object.startDate());
}

std::optional<PVPredicate> VLSampleListStatisticsDataProvider::predicateForTheLastMonth() const {
    const auto calendar = base::Calendar::current();
    const auto now = base::Date::now();
    auto monthAgo = calendar.dateByAddingUnit(base::CalendarUnit::Month, -1, now,
                                              base::Calendar::WrapComponents);
    return health::PVQuery::predicateForSamplesWithStartDate(monthAgo, now, 0);
}

void VLSampleListStatisticsDataProvider::
    dataListViewControllerShouldStartCollectingDataWithUpdateHandler(VLDataListViewController*,
                                                                     UpdateHandler handler) {
    BASE_ASSERT_MAIN_THREAD();
    // Raised before anything else, so that answers already waiting in the main queue no longer
    // match. If the counter was 4, they carry 4, find 5 and are dropped.
    ++generation_;
    hasCompleteDataSet_ = false;
    for (const auto& query : activeDataQueries_)
        health::stopQuery(profile_->healthStore(), query);
    // data_ is not cleared here, so the old rows stay readable until the first answer of the new
    // collection replaces them.
    activeDataQueries_.clear();
    activeQueryTypes_.clear();
    updateHandler_ = std::move(handler);
    for (const auto& type : sampleTypes()) {
        auto quantityType = std::dynamic_pointer_cast<const health::PVQuantityType>(type);
        // A type that is not a quantity has no statistics to collect. It is logged and passed
        // over, and the remaining types still get their queries.
        if (!quantityType) {
            health::PVLogLegacy().error(base::format(
                "Data provider %@ can only show hierarchical data on quantity types. Encountered "
                "type %@. Skipping.",
                displayType_->description(), type->identifier()));
            continue;
        }
        startQuery(quantityType, Span::LastMonth);
    }
}

void VLSampleListStatisticsDataProvider::dataListViewControllerShouldStopCollectingData(
    VLDataListViewController*) {
    BASE_ASSERT_MAIN_THREAD();
    // Stopping the queries is not enough, because an answer may already be queued for the main
    // thread. The new generation makes such an answer fail its check. The rows themselves are
    // kept.
    ++generation_;
    for (const auto& query : activeDataQueries_)
        health::stopQuery(profile_->healthStore(), query);
    activeDataQueries_.clear();
    activeQueryTypes_.clear();
}

// Needs an object already owned by a shared_ptr, since shared_from_this throws otherwise; it
// therefore cannot run from a constructor. It is called on the main thread, both from the start
// call and from the handler that chains the second query.
void VLSampleListStatisticsDataProvider::startQuery(
    const std::shared_ptr<const health::PVQuantityType>& type,
    Span span) {
    // The default predicate alone bounds the all-time query. The first query also has to match the
    // recent span.
    std::optional<PVPredicate> predicate = defaultQueryPredicate_;
    if (span == Span::LastMonth)
        predicate =
            VLPredicateMatchingPredicates(defaultQueryPredicate_, predicateForTheLastMonth());
    auto storePredicate = VLStorePredicate(predicate);
    // Buckets are one calendar day long and anchored at the start of today, so each row runs from
    // midnight to midnight instead of from the time the query was made.
    base::DateComponents day;
    day.setDay(1);
    auto query = std::make_shared<health::PVStatisticsCollectionQuery>(
        type, std::move(storePredicate), statisticsOptions(*type),
        base::Calendar::current().startOfDayForDate(base::Date::now()), day);

    // Answers arrive on the store's thread; the days are read and changed on
    // the main queue only.
    std::weak_ptr<VLSampleListStatisticsDataProvider> weak = shared_from_this();
    const uint64_t generation = generation_;
    // Wraps a handler body so that it runs on the main queue with a live object. The generation is
    // compared there, where it is also changed, so no lock is needed.
    auto onMain = [weak, generation](auto body) {
        base::DispatchQueue::main()->async([weak, generation, body = std::move(body)] {
            auto self = weak.lock();
            if (self && self->generation_ == generation)
                body(*self);
        });
    };
    health::PVObjectTypePtr sampleType = type;
    query->setInitialResultsHandler(
        [onMain, sampleType, type, span](
            const std::shared_ptr<health::PVStatisticsCollectionQuery>& q,
            std::optional<health::PVStatisticsCollection> collection,
            std::optional<base::Error> error) {
            // The handler uses the query it is handed. Capturing the outer query instead would
            // make the query own itself through its handler and never be freed.
            health::PVQueryPtr answered = q;
            onMain([answered, sampleType, type, span, collection = std::move(collection),
                    error = std::move(error)](VLSampleListStatisticsDataProvider& self) {
                // Set before handleResults, so that the update handler called from there already
                // sees the flag.
                if (span == Span::AllTime)
                    self.hasCompleteDataSet_ = true;
                self.handleResults(collection, answered, sampleType, span == Span::AllTime, error);
                // The first query has done its work once it answers, even with an error, and is
                // swapped for the all-time query. The generation stays the same, so the second
                // answer still counts.
                if (span == Span::LastMonth) {
                    health::stopQuery(self.profile_->healthStore(), answered);
                    self.forgetQuery(answered);
                    self.startQuery(type, Span::AllTime);
                }
            });
        });
    // Later changes bring the collection again, and the rows are rebuilt from it. The single
    // statistics argument is ignored.
    query->setStatisticsUpdateHandler(
        [onMain, sampleType](const std::shared_ptr<health::PVStatisticsCollectionQuery>& q,
                             std::optional<health::PVStatistics>,
                             std::optional<health::PVStatisticsCollection> collection,
                             std::optional<base::Error> error) {
            health::PVQueryPtr answered = q;
            onMain([answered, sampleType, collection = std::move(collection),
                    error = std::move(error)](VLSampleListStatisticsDataProvider& self) {
                self.handleResults(collection, answered, sampleType, true, error);
            });
        });
    // Recorded before it is executed, so that a stop or the destructor can find it.
    activeDataQueries_.push_back(query);
    activeQueryTypes_.insert(type->code());
    health::executeQuery(profile_->healthStore(), query);
}

void VLSampleListStatisticsDataProvider::handleResults(
    const std::optional<health::PVStatisticsCollection>& collection,
    const health::PVQueryPtr& query,
    const health::PVObjectTypePtr& type,
    bool complete,
    const std::optional<base::Error>& error) {
    // A failed answer leaves data_ as it was and does not call the update handler, so the list
    // keeps showing the earlier rows.
    if (error || !collection) {
        const std::string message = base::format(
            "Data provider %@ stats collection quey initial handler returned error: %@",
            displayType_->description(),
            error ? error->localizedDescription() : std::string("none"));
        // An inaccessible database is logged only at debug level; other errors, and an answer with
        // neither error nor collection, are logged as errors.
        if (error && health::pv_isDatabaseAccessibilityError(*error))
            health::PVLogLegacy().debug(message);
        else
            health::PVLogLegacy().error(message);
        forgetQuery(query);
        activeQueryTypes_.erase(type->code());
        return;
    }
    auto days = collection->statistics();
    // Row 0 must be the newest day. The pop_back below also depends on this order, as it takes the
    // last element for the oldest day.
    std::stable_sort(days.begin(), days.end(),
                     [](const auto& a, const auto& b) { return a.startDate() > b.startDate(); });
    // If the span opens at 14:30, its oldest day lacks the samples of that morning, and its sum or
    // range would be wrong until the full answer came.
    if (!complete && !days.empty())
        days.pop_back();
    data_ = std::move(days);
    if (updateHandler_)
        updateHandler_();
}

// Does nothing when the query is no longer listed. That happens after a failed first query, which
// is forgotten in handleResults and again by its handler.
void VLSampleListStatisticsDataProvider::forgetQuery(const health::PVQueryPtr& query) {
    activeDataQueries_.erase(
        std::remove(activeDataQueries_.begin(), activeDataQueries_.end(), query),
        activeDataQueries_.end());
}

void VLSampleListStatisticsDataProvider::deleteObjectsAtIndexPath(
    const ui::IndexPath& indexPath,
    const std::shared_ptr<health::PVHealthStore>& healthStore,
    int64_t options,
    DeleteCompletion completion) {
    // The reference points into data_, so the dates are taken from it before any delete is issued.
    // The row itself goes later, through dataListViewControllerDidRemoveObjectAtIndex.
    const auto& day = statisticsAtIndexPath(indexPath);
    auto predicate = VLPredicateMatchingPredicates(
        defaultQueryPredicate_,
        health::PVQuery::predicateForSamplesWithStartDate(day.startDate(), day.endDate(), 0));
    for (const auto& type : sampleTypes()) {
        auto storePredicate = VLStorePredicate(predicate);
        const std::string description =
            base::format("%@: Error deleting objects of type %@ with predicate %@: ",
                         displayType_->description(), type->identifier(),
                         predicate ? predicate->description() : std::string("none"));
        // Only the user-initiated bit of the options is passed on. The completion is called once
        // per sample type, with that type's result.
        healthStore->deleteObjectsOfType(
            type, std::move(storePredicate), options & health::PVDeleteObjectsOptionUserInitiated,
            [completion, description](bool success, std::optional<base::Error> error) {
                if (!success)
                    health::PVLogLegacy().error(description +
                                                (error ? error->localizedDescription() : ""));
                if (completion)
                    completion(success, std::move(error));
            });
    }
}

bool VLSampleListStatisticsDataProvider::dataListViewControllerDidRemoveObjectAtIndex(
    VLDataListViewController*,
    int64_t index,
    int64_t) {
    // The index must be that of an existing row, as it is not checked. The answer is false because
    // the only section remains even when its last row is gone.
    data_.erase(data_.begin() + index);
    return false;
}

std::shared_ptr<ui::ViewController>
VLSampleListStatisticsDataProvider::dataListViewControllerViewControllerForItemAtIndexPath(
    VLDataListViewController*,
    const ui::IndexPath& indexPath) {
    BASE_ASSERT_MAIN_THREAD();
    const auto& day = statisticsAtIndexPath(indexPath);
    auto provider =
        vl_listViewControllerDataProvider(displayType_, profile_, unitController_, false);
    // The list opened for a day keeps this list's own filter and adds the bounds of the day, so it
    // shows the samples behind that row.
    provider->setDefaultQueryPredicate(VLPredicateMatchingPredicates(
        health::PVQuery::predicateForSamplesWithStartDate(day.startDate(), day.endDate(), 0),
        defaultQueryPredicate_));
    return base::make<VLDataListViewController>(displayType_, profile_, provider);
}
