/*
 * Turns the stood samples paged in by the base class into per-day totals and serves them as list
 * rows. When a page or a live change arrives, _callUpdateHandler() rebuilds days_ and totals_ from
 * scratch and then lets the base notify the list. A row index is a position in days_, and the
 * start of that day's interval is the key into totals_, so the two must change together. Removing
 * or deleting a day acts on the stood samples that start in it, and opening a day builds a second
 * list limited to that day.
 */
#include "ViewControllers/HealthData/DataList/VLQuenvarStandHourStatisticsListDataProvider.h"

#include <algorithm>
#include <utility>

#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "Models/Categories/VLFormatters.h"
#include "Models/Data/VLDisplayTypeValueFormatter.h"
#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "base/Make.h"
#include "health/PVCategoryType.h"
#include "health/PVCategoryValues.h"
#include "health/PVHealthStore.h"
#include "health/PVQuery.h"
#include "health/PVQueryUtilities.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUnitPreferenceController.h"

namespace {

constexpr int64_t kDayDateTemplate = 8;

}  // namespace

VLQuenvarStandHourStatisticsListDataProvider::VLQuenvarStandHourStatisticsListDataProvider(
    healthui::PVDisplayTypePtr displayType,
    std::shared_ptr<VLProfile> profile)
    : VLSampleListDataProvider(std::move(displayType), std::move(profile)),
      dateFormatter_(healthui::PVDateFormatterFromTemplate(kDayDateTemplate)) {
    // Goes through this->displayType() because the parameter of the same name hides the accessor
    // and has already been moved from. Without a unit for the type, valueFormatter_ stays null and
    // the rows have no value text.
    if (const auto unit = unitController()->unitForDisplayType(*this->displayType()))
        valueFormatter_ = vl_valueFormatterForUnit(*this->displayType(), *unit);
}

VLQuenvarStandHourStatisticsListDataProvider::~VLQuenvarStandHourStatisticsListDataProvider() =
    default;

// Names a single type; deleteObjectsAtIndexPath() relies on that when it takes front().
std::vector<health::PVObjectTypePtr> VLQuenvarStandHourStatisticsListDataProvider::sampleTypes()
    const {
    return {health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierQuenvarStandHour)};
}

// Narrows the type to stood hours. The base applies this to page queries and to live samples, and
// deletion below applies it again, so all three agree on which samples belong to a day.
std::optional<health::PVPredicate> VLQuenvarStandHourStatisticsListDataProvider::predicateForType(
    const health::PVObjectTypePtr&) const {
    return health::PVQuery::predicateForCategorySamplesWithOperatorType(
        health::PVPredicateOperator::EqualTo, health::PVCategoryValueQuenvarStandHourStood);
}

// Recomputes every day rather than adding the new page to the old totals, because a page can end
// in the middle of a day. If one page brings 5 hours of a day and the next brings 3 more, the
// second run sees all 8.
void VLQuenvarStandHourStatisticsListDataProvider::_callUpdateHandler() {
    totals_.clear();
    days_.clear();
    if (!samples().empty()) {
        health::PVSampleArray periods;
        // Samples are ordered by end date, so the earliest start need not belong to the last one;
        // both bounds are found by scanning.
        base::Date earliest = samples()[0]->startDate();
        base::Date latest = samples()[0]->endDate();
        for (size_t i = 0; i < samples().count(); ++i) {
            const auto& sample = samples()[i];
            periods.push_back(sample);
            earliest = std::min(earliest, sample->startDate());
            latest = std::max(latest, sample->endDate());
        }
        // Sorts the copy by start for the summing below; samples() keeps its own newest-end order,
        // which paging depends on.
        std::sort(periods.begin(), periods.end(),
                  [](const auto& a, const auto& b) { return a->startDate() < b->startDate(); });
        const base::Calendar calendar = base::Calendar::current();
        const base::Date start = calendar.startOfDayForDate(earliest);
        const base::Date end = calendar.startOfDayForDate(latest);
        // The range runs to the start of the day after the latest sample, so that the latest day
        // is covered in full. Samples from 3 March 09:00 to 5 March 14:00 give a start of 3 March
        // 00:00 and a limit of 6 March 00:00, which is three one-day steps. Calendar arithmetic is
        // used because a day with a clock change does not last 24 hours.
        const base::Date tomorrow =
            calendar.dateByAddingUnit(base::CalendarUnit::Day, 1, end).value_or(end);
        base::DateComponents oneDay;
        oneDay.setDay(1);
        for (const auto& total : health::PVQueryUtilities::calculateTotalDurationsWithTimePeriods(
                 periods, start, tomorrow, oneDay, 0)) {
            // The interval's start links the row in days_ to its total, so both entries must come
            // from the same interval.
            totals_[total.interval.start] = total.value;
            days_.push_back(total.interval);
        }
        std::sort(days_.begin(), days_.end(),
                  [](const auto& a, const auto& b) { return a.end() > b.end(); });
    }
    // Must come last: it runs the list's callback, which may read the rows straight away.
    VLSampleListDataProvider::_callUpdateHandler();
}

// Maps a row to its day, returning a copy that outlives a later erase from days_. The range is
// checked while the index is still signed, since a negative value cast to size_t would become a
// huge position.
std::optional<base::DateInterval> VLQuenvarStandHourStatisticsListDataProvider::dayAtIndex(
    int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(days_.size()))
        return std::nullopt;
    return days_[static_cast<size_t>(index)];
}

std::optional<std::string>
VLQuenvarStandHourStatisticsListDataProvider::dataListViewControllerTitleForSection(
    VLDataListViewController*,
    int64_t) {
    if (days_.empty())
        return std::string();
    return unitController()->localizedDisplayNameForDisplayType(*displayType());
}

int64_t
VLQuenvarStandHourStatisticsListDataProvider::dataListViewControllerNumberOfObjectsForSection(
    VLDataListViewController*,
    int64_t) {
    return static_cast<int64_t>(days_.size());
}

// Fills in only the period, with no sample behind it. The text methods work from that period, and
// an index out of range gives an object without one, for which they return nothing.
VLDataListObject VLQuenvarStandHourStatisticsListDataProvider::dataListViewControllerObjectAtIndex(
    VLDataListViewController*,
    int64_t index,
    int64_t) {
    VLDataListObject object;
    object.period = dayAtIndex(index);
    return object;
}

// Looks the total up by the day's start; a day with no entry in totals_ is shown as 0 rather than
// left blank.
std::optional<std::string>
VLQuenvarStandHourStatisticsListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    if (!object.period || !valueFormatter_)
        return std::nullopt;
    const auto total = totals_.find(object.period->start);
    return valueFormatter_->stringFromValue(total == totals_.end() ? 0 : total->second,
                                            *displayType(), *unitController());
}

std::optional<std::string>
VLQuenvarStandHourStatisticsListDataProvider::dataListViewControllerSecondaryTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    if (!object.period || !dateFormatter_)
        return std::nullopt;
    return dateFormatter_->stringFromDate(object.period->start);
}

// Takes the day out of the rows, the totals and the underlying samples. If the samples stayed, the
// next _callUpdateHandler() would bring the removed day back.
bool VLQuenvarStandHourStatisticsListDataProvider::dataListViewControllerDidRemoveObjectAtIndex(
    VLDataListViewController*,
    int64_t index,
    int64_t) {
    const auto day = dayAtIndex(index);
    if (!day)
        return false;
    days_.erase(days_.begin() + index);
    totals_.erase(day->start);
    _removeSamplesInDateRange(day->start, day->end());
    // Only the row goes; the section stays.
    return false;
}

// Clears the derived rows along with the base's samples, as the base version does not call
// _callUpdateHandler() to rebuild them.
void VLQuenvarStandHourStatisticsListDataProvider::dataListViewControllerDidDeleteAllData(
    VLDataListViewController* list) {
    VLSampleListDataProvider::dataListViewControllerDidDeleteAllData(list);
    days_.clear();
    totals_.clear();
}

// Deletes from the store only; the row itself goes in
// dataListViewControllerDidRemoveObjectAtIndex(). A row that no longer exists is reported to the
// completion as a failure before any store call is made.
void VLQuenvarStandHourStatisticsListDataProvider::deleteObjectsAtIndexPath(
    const ui::IndexPath& indexPath,
    const std::shared_ptr<health::PVHealthStore>& healthStore,
    int64_t options,
    DeleteCompletion completion) {
    const auto day = dayAtIndex(indexPath.row);
    if (!day) {
        if (completion)
            completion(false, base::Error("VLDataListErrorDomain", 1));
        return;
    }
    // Only what the row showed: the stood hours of the list's sources that
    // start in the day, never idle hours or samples the list filters out.
    const auto type = sampleTypes().front();
    const auto predicate = VLPredicateMatchingPredicates(
        VLPredicateMatchingPredicates(
            health::PVQuery::predicateForSamplesWithStartDate(day->start, day->end(),
                                                              health::PVQueryOptionStrictStartDate),
            predicateForType(type)),
        defaultQueryPredicate());
    // The mask lets just the user-initiated bit through to the store and drops any other option
    // the caller set.
    healthStore->deleteObjectsOfType(type, VLStorePredicate(predicate),
                                     options & health::PVDeleteObjectsOptionUserInitiated,
                                     [completion](bool success, std::optional<base::Error> error) {
                                         if (completion)
                                             completion(success, std::move(error));
                                     });
}

std::shared_ptr<ui::ViewController> VLQuenvarStandHourStatisticsListDataProvider::
    dataListViewControllerViewControllerForItemAtIndexPath(VLDataListViewController*,
                                                           const ui::IndexPath& indexPath) {
    const auto day = dayAtIndex(indexPath.row);
    if (!day)
        return nullptr;
    auto provider =
        vl_listViewControllerDataProvider(displayType(), profile(), unitController(), false);
    // Joins the day's range with this list's own default predicate, so a filter set on the day
    // list still holds in the list it opens.
    provider->setDefaultQueryPredicate(VLPredicateMatchingPredicates(
        health::PVQuery::predicateForSamplesWithStartDate(day->start, day->end(), 0),
        defaultQueryPredicate()));
    return base::make<VLDataListViewController>(displayType(), profile(), provider);
}
