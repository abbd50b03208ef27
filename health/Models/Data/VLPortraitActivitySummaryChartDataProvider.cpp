/*
 * Feeds the activity charts from two stores: one five-year read of daily summaries, split into
 * lists and chart points for four time scopes, and pages of hourly summaries loaded as a range
 * asks for them. A request returns what is stored, or nullopt while a read is under way, and
 * observers are told when data arrives so that they can ask again. Failed reads are retried a few
 * times. Changes to the summaries, the date or the energy unit clear the daily stores and raise a
 * generation number, which makes a daily read already running start over.
 */
#include "Models/Data/VLPortraitActivitySummaryChartDataProvider.h"

#include <any>
#include <cmath>
#include <tuple>
#include <typeinfo>

#include "Models/Data/VLUnitPreferenceObservation.h"
#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "base/Assert.h"
#include "base/DispatchQueue.h"
#include "base/MainThread.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "health/PVActivityStatisticsQuery.h"
#include "health/PVActivitySummaryQuery.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "health/PVObjectType.h"
#include "health/PVQuantityType.h"
#include "health/PVQuery.h"
#include "health/PVQueryExecutor.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVCalendarDateTransform.h"
#include "healthui/PVDateMidpoint.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"
#include "healthui/PVOutstandingFetchOperationManager.h"
#include "healthui/PVUIObjectComparison.h"
#include "healthui/PVUnitPreferenceController.h"

using health::PVActivitySummary;
using health::PVActivitySummaryPtr;
using health::PVQuantity;
using health::PVUnit;
using healthui::PVDateRange;
using healthui::PVHealthQueryFetchOperation;
using healthui::PVHealthQueryFetchOperationPtr;

namespace {

// Used for the five-year read and for hourly pages alike. kPageRetryDelays needs one entry fewer
// than this, because its index is worked out from the attempts left; raising this number means
// adding a delay.
constexpr int kFetchAttempts = 3;
constexpr int64_t kActiveEnergyDisplayType = 8;
// Seconds before the second and the third attempt at an hourly page.
constexpr double kPageRetryDelays[] = {1, 5};

// The era is part of these sets so that equal year numbers of different eras stay apart.
constexpr base::CalendarUnit kMonthUnits =
    base::CalendarUnit::Era | base::CalendarUnit::Year | base::CalendarUnit::Month;
constexpr base::CalendarUnit kDayUnits = kMonthUnits | base::CalendarUnit::Day;
constexpr base::CalendarUnit kHourUnits = kDayUnits | base::CalendarUnit::Hour;

// The running totals of one month.
struct _VLActivitySummaryAverages {
    // Summaries added so far, and the divisor of the means. Zero marks a month with nothing in it.
    double count = 0;
    double energyTotal = 0;
    // Unlike the totals, a goal field holds the value of the summary added last, so a month shows
    // the goal in force at its end.
    double energyGoal = 0;
    double exerciseTotal = 0;
    double exerciseGoal = 0;
    double standHourTotal = 0;
    double standHourGoal = 0;

    void add(const PVActivitySummary& summary, const PVUnit& energyUnit);
};

// A missing quantity reads as 0, which charts and averages cannot tell from a measured 0.
double valueIn(const std::optional<PVQuantity>& quantity, const PVUnit& unit) {
    return quantity ? quantity->doubleValueForUnit(unit) : 0;
}

void _VLActivitySummaryAverages::add(const PVActivitySummary& summary, const PVUnit& energyUnit) {
    const PVUnit minutes = PVUnit::minuteUnit();
    const PVUnit count = PVUnit::countUnit();
    // A summary counts as a day even when its quantities are missing. Days of 300, nothing and 600
    // give a mean of 900 / 3 = 300.
    this->count += 1;
    energyTotal += valueIn(summary.activeEnergyBurned(), energyUnit);
    // Goals are assigned, not added, so the summaries have to arrive in date order for the last
    // one to win.
    energyGoal = valueIn(summary.activeEnergyBurnedGoal(), energyUnit);
    exerciseTotal += valueIn(summary.quenvarExerciseTime(), minutes);
    exerciseGoal = valueIn(summary.quenvarExerciseTimeGoal(), minutes);
    standHourTotal += valueIn(summary.quenvarStandHours(), count);
    standHourGoal = valueIn(summary.quenvarStandHoursGoal(), count);
}

// A calendar month as era, year and month: two Januaries of different years differ.
using MonthKey = std::tuple<int64_t, int64_t, int64_t>;

MonthKey monthKey(const base::DateComponents& components) {
    return {components.era().value_or(1), components.year().value_or(0),
            components.month().value_or(0)};
}

std::optional<base::Date> summaryDate(const PVActivitySummary& summary,
                                      const base::Calendar& calendar) {
    // Returns nullopt when the summary has no components for this calendar, as an hourly summary
    // made in another calendar does.
    auto components = summary.dateComponentsForCalendar(calendar);
    if (!components)
        return std::nullopt;
    // The conversion is done by the calendar passed in, so the one attached to the components is
    // taken off first. This changes a local copy and leaves the summary as it was.
    components->setCalendar(std::nullopt);
    return calendar.dateFromComponents(*components);
}

// Both ends belong to the range. A missing date or a missing bound counts as outside, so an
// open-ended range contains nothing.
bool contains(const PVDateRange& range, const std::optional<base::Date>& date) {
    return date && range.minValue() && range.maxValue() && *range.minValue() <= *date &&
           *date <= *range.maxValue();
}

// The six points share one timestamp, so values and goals line up on the time axis.
VLActivitySummaryChartPointSetPtr _chartPointsWithMove(double move,
                                                       double moveGoal,
                                                       double exercise,
                                                       double exerciseGoal,
                                                       double standHour,
                                                       double standHourGoal,
                                                       base::Date timestamp) {
    auto set = std::make_shared<VLActivitySummaryChartPointSet>();
    set->activeEnergyBurnedChartPoint = VLChartPointNumeric::chartPointWithXValue(timestamp, move);
    set->activeEnergyGoalChartPoint =
        VLChartPointNumeric::chartPointWithXValue(timestamp, moveGoal);
    set->exerciseTimeChartPoint = VLChartPointNumeric::chartPointWithXValue(timestamp, exercise);
    set->exerciseTimeGoalChartPoint =
        VLChartPointNumeric::chartPointWithXValue(timestamp, exerciseGoal);
    set->standHoursChartPoint = VLChartPointNumeric::chartPointWithXValue(timestamp, standHour);
    set->standHoursGoalChartPoint =
        VLChartPointNumeric::chartPointWithXValue(timestamp, standHourGoal);
    return set;
}

// The summary of a month: the daily means, the goals of its last day, dated the 1st.
PVActivitySummaryPtr _buildActivitySummaryFromAverages(const _VLActivitySummaryAverages& averages,
                                                       const std::optional<base::Date>& startDate,
                                                       const base::Calendar& calendar,
                                                       const PVUnit& energyUnit) {
    // Null tells the caller that there is no month to report. The month walk relies on this at its
    // first summary, when its totals are still empty.
    if (!startDate || averages.count <= 0)
        return nullptr;
    auto summary = std::make_shared<PVActivitySummary>();
    base::DateComponents components = calendar.components(kMonthUnits, *startDate);
    // Dating the summary on the 1st gives a month one fixed date, whichever of its days had data.
    components.setDay(1);
    summary->_setGregorianDateComponents(components);
    const PVUnit minutes = PVUnit::minuteUnit();
    const PVUnit count = PVUnit::countUnit();
    summary->setActiveEnergyBurned(
        PVQuantity::quantityWithUnit(energyUnit, averages.energyTotal / averages.count));
    // The goal goes in undivided, because it is a single day's goal and not a sum.
    summary->setActiveEnergyBurnedGoal(
        PVQuantity::quantityWithUnit(energyUnit, averages.energyGoal));
    summary->setQuenvarExerciseTime(
        PVQuantity::quantityWithUnit(minutes, averages.exerciseTotal / averages.count));
    summary->setQuenvarExerciseTimeGoal(
        PVQuantity::quantityWithUnit(minutes, averages.exerciseGoal));
    summary->setQuenvarStandHours(
        PVQuantity::quantityWithUnit(count, averages.standHourTotal / averages.count));
    summary->setQuenvarStandHoursGoal(PVQuantity::quantityWithUnit(count, averages.standHourGoal));
    return summary;
}

// Calls handler(span start, span end, average) for each month of the summaries, in order.
void _monthActivitySummariesForCachedData(
    const std::vector<PVActivitySummaryPtr>& summaries,
    const base::Calendar& calendar,
    const PVUnit& energyUnit,
    const std::function<void(base::Date, base::Date, const PVActivitySummaryPtr&)>& handler) {
    // The walk keeps one open month and closes it when a summary of another month turns up. It
    // depends on date order: a month whose summaries came in two separate runs would be reported
    // twice.
    std::optional<MonthKey> previousMonth;
    std::optional<base::Date> monthStart;
    std::optional<base::Date> lastDate;
    _VLActivitySummaryAverages totals;
    for (const auto& summary : summaries) {
        auto components = summary->dateComponentsForCalendar(calendar);
        auto date = summaryDate(*summary, calendar);
        if (!components || !date)
            continue;
        // The empty previousMonth differs from any key, so the first summary also enters here. It
        // opens its month, while the null average keeps the handler from being called.
        if (monthKey(*components) != previousMonth) {
            if (auto average =
                    _buildActivitySummaryFromAverages(totals, monthStart, calendar, energyUnit))
                handler(*monthStart, *date, average);
            // The month starts at its first summary's date, which need not be the 1st.
            monthStart = date;
            previousMonth = monthKey(*components);
            totals = {};
        }
        totals.add(*summary, energyUnit);
        lastDate = date;
    }
    // The last month has no successor to close it, so it is closed here, ending at the last dated
    // summary. With no usable summary the average is null and nothing is reported.
    if (auto average = _buildActivitySummaryFromAverages(totals, monthStart, calendar, energyUnit);
        average && lastDate)
        handler(*monthStart, *lastDate, average);
}

// The hour that holds the date.
base::Date hourStart(const base::Calendar& calendar, base::Date date) {
    // Keeps the date itself when the calendar finds no hour for it.
    return calendar.startOfUnit(base::CalendarUnit::Hour, date).value_or(date);
}

// The first whole hour at or after the date.
base::Date firstHourFrom(const base::Calendar& calendar, base::Date date) {
    // Rounds up: 10:30 becomes 11:00, while 11:00 stays. Should the calendar fail to add an hour,
    // 3600 seconds are added instead.
    base::Date hour = hourStart(calendar, date);
    if (hour < date)
        hour = calendar.dateByAddingUnit(base::CalendarUnit::Hour, 1, hour)
                   .value_or(hour.addingTimeInterval(3600));
    return hour;
}

struct HourTotals {
    // Empty means that the hour had no record, which differs from records adding up to 0.
    std::optional<double> move, exercise;
    // hasStand says that a stand record exists for the hour, stood that at least one of them
    // counts as standing.
    bool hasStand = false;
    bool stood = false;
};

VLHourlyActivitySummaryPtr _buildHourlyActivitySummaryFromDate(base::Date date,
                                                               const base::Calendar& calendar,
                                                               const HourTotals& totals,
                                                               const PVActivitySummary* day,
                                                               bool withGoals) {
    auto summary = std::make_shared<VLHourlyActivitySummary>();
    base::DateComponents components = calendar.components(kHourUnits, date);
    // Needed because VLHourlyActivitySummary::dateComponentsForCalendar refuses components that
    // carry no calendar.
    components.setCalendar(calendar);
    summary->setHourlyDateComponents(components);
    // A value without records stays unset, and its goal is left out with it. An hour with only
    // move records therefore has neither exercise nor stand values.
    if (totals.exercise) {
        summary->setQuenvarExerciseTime(
            PVQuantity::quantityWithUnit(PVUnit::minuteUnit(), *totals.exercise));
        if (day && day->quenvarExerciseTimeGoal())
            summary->setQuenvarExerciseTimeGoal(day->quenvarExerciseTimeGoal());
    }
    if (totals.move) {
        summary->setActiveEnergyBurned(
            PVQuantity::quantityWithUnit(PVUnit::kilocalorieUnit(), *totals.move));
        if (day && day->activeEnergyBurnedGoal())
            summary->setActiveEnergyBurnedGoal(day->activeEnergyBurnedGoal());
    }
    if (totals.hasStand) {
        // An hour counts as one stand hour or none, however many records it has.
        summary->setQuenvarStandHours(
            PVQuantity::quantityWithUnit(PVUnit::countUnit(), totals.stood ? 1 : 0));
        // The day's own goal comes first. Without one the goal is 1, but only if the caller
        // supplied day summaries at all.
        if (day && day->quenvarStandHoursGoal())
            summary->setQuenvarStandHoursGoal(day->quenvarStandHoursGoal());
        else if (withGoals)
            summary->setQuenvarStandHoursGoal(PVQuantity::quantityWithUnit(PVUnit::countUnit(), 1));
    }
    return summary;
}

// Rounds down rather than towards zero, so that pages stay equally long on both sides of the
// reference date: one second before it lies on page -1, where a plain cast would give 0.
int64_t pageNumberForDate(base::Date date) {
    return static_cast<int64_t>(
        std::floor(date.timeIntervalSinceReferenceDate() /
                   VLPortraitActivitySummaryChartDataProvider::kHourlyPageLength));
}

health::PVPredicate daysPredicate(base::Date start,
                                  base::Date end,
                                  const base::Calendar& calendar) {
    return health::PVQuery::predicateForActivitySummariesBetweenStartDateComponents(
        health::PVActivitySummaryDateComponentsFromDate(start, calendar),
        health::PVActivitySummaryDateComponentsFromDate(end, calendar));
}

}  // namespace

std::vector<VLHourlyActivitySummaryPtr> VLHourlyActivitySummariesFromRecords(
    base::Date start,
    base::Date end,
    const base::Calendar& calendar,
    const std::vector<health::PVActivityQuantityRecord>& move,
    const std::vector<health::PVActivityQuantityRecord>& exercise,
    const std::vector<health::PVActivityStandRecord>& stand,
    const std::vector<PVActivitySummaryPtr>* days) {
    // The map is ordered by hour, which puts the result in time order although the three record
    // lists are read one after another. An hour gets an entry as soon as one of the lists mentions
    // it.
    std::map<base::Date, HourTotals> hours;
    for (const auto& record : move) {
        auto& totals = hours[hourStart(calendar, record.startDate)];
        // Records that start in the same hour add up: 12 at 9:05 and 8 at 9:40 give 20 for the
        // 9:00 hour. The start alone decides, so a record is not split across hours.
        totals.move = totals.move.value_or(0) + record.quantityValue;
    }
    for (const auto& record : exercise) {
        auto& totals = hours[hourStart(calendar, record.startDate)];
        totals.exercise = totals.exercise.value_or(0) + record.quantityValue;
    }
    for (const auto& record : stand) {
        auto& totals = hours[hourStart(calendar, base::Date(record.timeStamp))];
        totals.hasStand = true;
        // State 0 is the one that counts as stood, and later records of the hour cannot undo it.
        totals.stood = totals.stood || record.state == 0;
    }
    // Indexes the day summaries by calendar day, so that an hour finds its day's goals. The
    // pointers refer to objects owned by days, which has to stay alive until the result is built.
    std::map<std::tuple<int64_t, int64_t, int64_t, int64_t>, const PVActivitySummary*> dayByKey;
    if (days)
        for (const auto& day : *days)
            if (auto components = day->dateComponentsForCalendar(calendar))
                dayByKey[{components->era().value_or(1), components->year().value_or(0),
                          components->month().value_or(0), components->day().value_or(0)}] =
                    day.get();
    std::vector<VLHourlyActivitySummaryPtr> result;
    for (const auto& [hour, totals] : hours) {
        // The start is included and the end is not, so an hour beginning exactly at the end is
        // left to the following page.
        if (hour < start || hour >= end)
            continue;
        auto components = calendar.components(kDayUnits, hour);
        // The key is built in the same order and with the same defaults as above, or the lookup
        // would miss.
        auto day = dayByKey.find({components.era().value_or(1), components.year().value_or(0),
                                  components.month().value_or(0), components.day().value_or(0)});
        // An hour whose day has no summary is still kept, just without that day's goals.
        result.push_back(_buildHourlyActivitySummaryFromDate(
            hour, calendar, totals, day == dayByKey.end() ? nullptr : day->second,
            days != nullptr));
    }
    return result;
}

// Registration waits for didCreate, because shared_from_this does not work inside a constructor.
// The profile is held weakly, so each use locks it and handles its absence.
VLPortraitActivitySummaryChartDataProvider::VLPortraitActivitySummaryChartDataProvider(
    const std::shared_ptr<VLProfile>& profile)
    : profile_(profile) {}

// Call this once, after a shared_ptr owns the object. It registers for date changes, summary
// updates and unit changes, the three events that make stored data stale.
void VLPortraitActivitySummaryChartDataProvider::didCreate() {
    auto profile = profile_.lock();
    if (profile && profile->dateCache())
        profile->dateCache()->addObserver(shared_from_this());
    _setupActivitySummaryChangeObserver();
    VLObserveUnitPreferenceChanges(
        shared_from_this(), [](VLPortraitActivitySummaryChartDataProvider& self,
                               const auto* types) { self._unitPreferencesDidUpdate(types); });
}

// Ends what would outlive the object: the observer query in the health store, the notifications
// and the read handed to the shared operation manager. Blocks still queued hold weak references
// and do nothing once they run.
VLPortraitActivitySummaryChartDataProvider::~VLPortraitActivitySummaryChartDataProvider() {
    _stopActivitySummaryChangeObserver();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (outstandingFetchOperation_)
        healthui::PVOutstandingFetchOperationManager::sharedOperationManager()
            ->removeFetchOperation(outstandingFetchOperation_);
}

std::string VLPortraitActivitySummaryChartDataProvider::description() const {
    return base::format("<%@ %p>", typeid(*this).name(), static_cast<const void*>(this));
}

// Answers from the store, or starts the five-year read and returns nullopt. An empty list is a
// real answer, meaning that the scope has no summaries, while nullopt means not loaded yet.
std::optional<VLPortraitActivitySummaryChartDataProvider::Summaries>
VLPortraitActivitySummaryChartDataProvider::activitySummariesForTimeScope(int64_t timeScope) {
    BASE_ASSERT_MAIN_THREAD();
    if (timeScope < 0 || timeScope > 3)
        return std::nullopt;
    if (auto summaries = summariesCache_.objectForKey(timeScope))
        return summaries;
    // One read fills all four scopes, so a request for another scope waits for the one already
    // running.
    if (!activitySummariesAreLoading())
        _fetchValueWithRetryCount(kFetchAttempts);
    return std::nullopt;
}

std::optional<VLPortraitActivitySummaryChartDataProvider::PointSets>
VLPortraitActivitySummaryChartDataProvider::activitySummaryChartPointsForTimeScope(
    int64_t timeScope) {
    BASE_ASSERT_MAIN_THREAD();
    if (timeScope < 0 || timeScope > 3)
        return std::nullopt;
    // Points and summaries are stored by the same read, so a miss here starts that same read and
    // not one of its own.
    if (auto it = pointSetsCache_.find(timeScope); it != pointSetsCache_.end())
        return it->second;
    if (!activitySummariesAreLoading())
        _fetchValueWithRetryCount(kFetchAttempts);
    return std::nullopt;
}

PVActivitySummaryPtr VLPortraitActivitySummaryChartDataProvider::latestActivitySummary() {
    auto summaries = activitySummariesForTimeScope(0);
    if (!summaries || summaries->empty())
        return nullptr;
    // The last entry is the newest as long as the read delivers summaries in date order. Null also
    // covers the time before the first read has finished.
    return summaries->back();
}

std::optional<VLPortraitActivitySummaryChartDataProvider::Summaries>
VLPortraitActivitySummaryChartDataProvider::activitySummariesForDateRange(const PVDateRange& range,
                                                                          int64_t timeScope) {
    BASE_ASSERT_MAIN_THREAD();
    // Scope 0 is answered with monthly averages, 1 and 2 with single days and 3 with hours. The
    // first two kinds come from the five-year list, the hours from their own pages.
    switch (timeScope) {
        case 0:
            return _monthActivitySummariesForDateRange(range);
        case 1:
        case 2:
            return _dayActivitySummariesForDateRange(range);
        case 3:
            return _hourActivitySummariesForDateRange(range);
        default:
            return std::nullopt;
    }
}

void VLPortraitActivitySummaryChartDataProvider::addObserver(
    const std::shared_ptr<VLActivitySummaryDataProviderObserver>& observer) {
    observers_.add(observer);
}

void VLPortraitActivitySummaryChartDataProvider::removeObserver(
    const std::shared_ptr<VLActivitySummaryDataProviderObserver>& observer) {
    observers_.remove(observer);
}

// The five-year read.

VLPortraitActivitySummaryChartDataProvider::ReadContext
VLPortraitActivitySummaryChartDataProvider::readContext() {
    // Gathers what the partitioning needs before the read starts, so that the completion can work
    // from this copy without touching the object. Without a date cache the bounds stay empty.
    ReadContext context{cachedCalendar(), energyUnit(), {}, {}, {}, {}};
    if (auto profile = profile_.lock(); profile && profile->dateCache()) {
        const auto& dateCache = *profile->dateCache();
        auto month =
            VLGenerateDateRangeForCharts(dateCache, 1, healthui::PVCalendarDateTransformNone);
        context.monthMinimum = month.minValue();
        context.monthMaximum = month.maxValue();
        context.weekMinimum =
            VLGenerateDateRangeForCharts(dateCache, 2, healthui::PVCalendarDateTransformNone)
                .minValue();
        context.dayMinimum =
            VLGenerateDateRangeForCharts(dateCache, 3, healthui::PVCalendarDateTransformNone)
                .minValue();
    }
    return context;
}

void VLPortraitActivitySummaryChartDataProvider::_fetchValueWithRetryCount(int attemptsLeft) {
    // With the attempts used up the daily stores stay as they are, and a later request for missing
    // data starts again with the full count.
    if (attemptsLeft <= 0) {
        health::PVLogLegacy().notice(base::format(
            "%@: Reached max retry count for Activity Summary. Aborting", description()));
        outstandingFetchOperation_ = nullptr;
        return;
    }
    auto profile = profile_.lock();
    if (!profile || !profile->healthStore())
        return;
    std::weak_ptr<VLPortraitActivitySummaryChartDataProvider> weak = weak_from_this();
    // The completion has to name its own operation, which does not exist until the call below
    // returns, so it gets a holder that is filled afterwards. The holder is weak to keep the
    // operation from owning itself through its completion.
    auto operationHolder = std::make_shared<std::weak_ptr<PVHealthQueryFetchOperation>>();
    // The generation at the start of the read, compared on arrival to see whether the stores were
    // cleared meanwhile.
    uint64_t generation = generation_;
    std::string name = description();
    auto operation = _fetchOperationForTimeScope(
        0, [weak, operationHolder, generation, attemptsLeft, name, context = readContext()](
               PVHealthQueryFetchOperation&, std::any results, std::optional<base::Error> error) {
            // Set exactly when there is no error; fetchCompleted relies on this when it opens the
            // partition.
            std::optional<Partition> partition;
            if (error) {
                health::PVLogLegacy().error(
                    base::format("%@: Received error fetching activity summaries %@", name,
                                 error->localizedDescription()));
            } else {
                const auto* summaries = std::any_cast<Summaries>(&results);
                // The partitioning is done before the hop to the main queue, which keeps that work
                // out of the main block. A result holding no summaries is treated as an empty
                // list.
                partition = _partitionAndProcessActivitySummariesForAllTimeScopes(
                    summaries ? *summaries : Summaries(), context);
            }
            // The stores and the outstanding operation are changed on the main queue, where the
            // getters read them.
            base::DispatchQueue::main()->async([weak, operationHolder, generation, attemptsLeft,
                                                partition = std::move(partition), error]() mutable {
                if (auto self = weak.lock())
                    self->fetchCompleted(operationHolder->lock(), generation, attemptsLeft,
                                         std::move(partition), error);
            });
        });
    BASE_ASSERT(operation != nullptr);
    *operationHolder = operation;
    // The holder and this field are both set before the operation goes to the manager, because
    // fetchCompleted ignores an operation that is not the outstanding one.
    outstandingFetchOperation_ = operation;
    operation->setClientPriority(1);
    operation->setOperationPriority(1);
    healthui::PVOutstandingFetchOperationManager::sharedOperationManager()->addFetchOperation(
        operation);
}

void VLPortraitActivitySummaryChartDataProvider::fetchCompleted(
    const PVHealthQueryFetchOperationPtr& operation,
    uint64_t generation,
    int attemptsLeft,
    std::optional<Partition> partition,
    std::optional<base::Error> error) {
    // Drops the answer of a read that is gone or has been replaced.
    if (!operation || operation != outstandingFetchOperation_)
        return;
    // Cleared first, so that a retry can install its own operation and observers told below find
    // no read in progress.
    outstandingFetchOperation_ = nullptr;
    // An error uses up one attempt. Outdated data is no failure, so the read after it starts with
    // the full count.
    if (error)
        return _fetchValueWithRetryCount(attemptsLeft - 1);
    // The stores were dropped while this read ran: its data may predate the change.
    if (generation != generation_)
        return _fetchValueWithRetryCount(kFetchAttempts);
    // Summaries and points are both in place before the observers are told, because they may ask
    // for either at once.
    for (auto& [scope, summaries] : partition->summaries)
        summariesCache_.setObject(scope, std::move(summaries));
    pointSetsCache_ = std::move(partition->pointSets);
    _alertObserversDidUpdateValues();
}

// Builds the operation without starting it. The caller must have checked that the profile and its
// health store exist, since both are used here untested.
healthui::PVHealthQueryFetchOperationPtr
VLPortraitActivitySummaryChartDataProvider::_fetchOperationForTimeScope(
    int64_t timeScope,
    PVHealthQueryFetchOperation::Completion completion) {
    auto profile = profile_.lock();
    auto operation = std::make_shared<PVHealthQueryFetchOperation>(profile->healthStore(),
                                                                   std::move(completion));
    const base::Calendar& calendar = cachedCalendar();
    base::Date now = base::Date::now();
    // Five years back from now; this also stands in for the interval's start if the zoom
    // configuration gives none.
    base::Date from = calendar.dateByAddingUnit(base::CalendarUnit::Year, -5, now).value_or(now);
    auto interval = healthui::PVGraphZoomLevelConfiguration::chartDataRangeForTimeScope(
        timeScope, PVDateRange(from, now), calendar.firstWeekday(), calendar, 0);
    // The operation holds the query, so the query refers back weakly to avoid a cycle that would
    // keep both alive.
    std::weak_ptr<PVHealthQueryFetchOperation> weakOperation = operation;
    auto query = std::make_shared<health::PVActivitySummaryQuery>(
        daysPredicate(interval.startDate().value_or(from), interval.endDate().value_or(now),
                      calendar),
        [weakOperation](const auto&, std::optional<Summaries> summaries,
                        std::optional<base::Error> error) {
            if (auto op = weakOperation.lock())
                op->completedWithResults(summaries ? std::any(std::move(*summaries)) : std::any(),
                                         std::move(error));
        });
    operation->setQueries({query});
    return operation;
}

// Works from its arguments alone, because it runs in the fetch completion before the hop to the
// main queue. Scope 0 takes all summaries, with one point set per month; the others take the days
// from their own minimum on, with one point set per day.
VLPortraitActivitySummaryChartDataProvider::Partition
VLPortraitActivitySummaryChartDataProvider::_partitionAndProcessActivitySummariesForAllTimeScopes(
    const Summaries& summaries,
    const ReadContext& context) {
    Partition partition;
    partition.pointSets[0] =
        _activitySummaryChartPointsForActivitySummariesOfYearScope(summaries, context);
    const PVUnit minutes = PVUnit::minuteUnit();
    const PVUnit count = PVUnit::countUnit();
    const base::Calendar& calendar = context.calendar;
    struct Lists {
        Summaries summaries;
        PointSets pointSets;
    } month, week, day;
    for (const auto& summary : summaries) {
        auto date = summaryDate(*summary, calendar);
        // Ends the loop instead of skipping, which relies on ascending dates. Summaries from here
        // on appear in scope 0 alone.
        if (!healthui::PVUIObjectIsLarger(context.monthMaximum, date))
            break;
        base::Date dayStart = calendar.startOfDayForDate(*date);
        // The point sits in the middle of its day, which is noon on a day of 24 hours.
        base::Date timestamp = healthui::PVDateMidpoint(
            dayStart, healthui::PVEndOfRollingDayWithStart(dayStart, calendar));
        auto set =
            _chartPointsWithMove(valueIn(summary->activeEnergyBurned(), context.energyUnit),
                                 valueIn(summary->activeEnergyBurnedGoal(), context.energyUnit),
                                 valueIn(summary->quenvarExerciseTime(), minutes),
                                 valueIn(summary->quenvarExerciseTimeGoal(), minutes),
                                 valueIn(summary->quenvarStandHours(), count),
                                 valueIn(summary->quenvarStandHoursGoal(), count), timestamp);
        // A scope whose minimum is missing stays empty. A recent day can enter several lists,
        // which then share the same summary and point set instead of holding copies.
        auto take = [&](Lists& lists, const std::optional<base::Date>& minimum) {
            if (minimum && *date >= *minimum) {
                lists.summaries.push_back(summary);
                lists.pointSets.push_back(set);
            }
        };
        take(day, context.dayMinimum);
        take(week, context.weekMinimum);
        take(month, context.monthMinimum);
    }
    partition.summaries[0] = summaries;
    partition.summaries[1] = std::move(month.summaries);
    partition.summaries[2] = std::move(week.summaries);
    partition.summaries[3] = std::move(day.summaries);
    partition.pointSets[1] = std::move(month.pointSets);
    partition.pointSets[2] = std::move(week.pointSets);
    partition.pointSets[3] = std::move(day.pointSets);
    return partition;
}

VLPortraitActivitySummaryChartDataProvider::PointSets VLPortraitActivitySummaryChartDataProvider::
    _activitySummaryChartPointsForActivitySummariesOfYearScope(const Summaries& summaries,
                                                               const ReadContext& context) {
    PointSets sets;
    std::optional<base::DateComponents> previous;
    _VLActivitySummaryAverages totals;
    // Closes the month held in previous and totals as one point set of daily means and last goals.
    // It must not run before previous is set.
    auto flush = [&] {
        base::DateComponents middle;
        middle.setEra(previous->era());
        middle.setYear(previous->year());
        middle.setMonth(previous->month());
        // The 15th places a month's point near the middle of the month.
        middle.setDay(15);
        auto date = context.calendar.dateFromComponents(middle);
        if (!date || totals.count <= 0)
            return;
        sets.push_back(_chartPointsWithMove(
            totals.energyTotal / totals.count, totals.energyGoal,
            totals.exerciseTotal / totals.count, totals.exerciseGoal,
            totals.standHourTotal / totals.count, totals.standHourGoal, *date));
    };
    for (const auto& summary : summaries) {
        const auto& components = summary->_gregorianDateComponents();
        if (!components)
            continue;
        // Works on runs of equal months, so the summaries have to be in date order. The flush
        // comes before previous moves on, since it takes the month's date from there.
        if (previous && monthKey(*components) != monthKey(*previous)) {
            flush();
            totals = {};
        }
        previous = components;
        totals.add(*summary, context.energyUnit);
    }
    // Closes the last month; with no dated summary there is nothing to close.
    if (previous)
        flush();
    return sets;
}

// Range queries.

std::optional<VLPortraitActivitySummaryChartDataProvider::Summaries>
VLPortraitActivitySummaryChartDataProvider::_dayActivitySummariesForDateRange(
    const PVDateRange& range) {
    // Uses the five-year list whatever scope was asked for, since the lists of the narrower scopes
    // start later and could miss part of the range.
    auto all = activitySummariesForTimeScope(0);
    if (!all)
        return std::nullopt;
    const base::Calendar& calendar = cachedCalendar();
    Summaries result;
    // A null list above means not loaded, while an empty result here means that no day falls in
    // the range.
    for (const auto& summary : *all)
        if (contains(range, summaryDate(*summary, calendar)))
            result.push_back(summary);
    return result;
}

std::optional<VLPortraitActivitySummaryChartDataProvider::Summaries>
VLPortraitActivitySummaryChartDataProvider::_monthActivitySummariesForDateRange(
    const PVDateRange& range) {
    auto all = activitySummariesForTimeScope(0);
    if (!all)
        return std::nullopt;
    Summaries result;
    // A range missing a bound gives an empty list and not nullopt, so the caller does not take it
    // for data still loading.
    if (!range.minValue() || !range.maxValue())
        return result;
    // The averages are worked out anew from the stored days on each call, in the energy unit
    // preferred at that moment.
    _monthActivitySummariesForCachedData(
        *all, cachedCalendar(), energyUnit(),
        [&](base::Date spanStart, base::Date spanEnd, const PVActivitySummaryPtr& average) {
            // Takes a month when its span and the range touch at all. A range of a few days in
            // mid-month therefore still gets that month's whole average.
            if (spanEnd >= *range.minValue() && *range.maxValue() >= spanStart)
                result.push_back(average);
        });
    return result;
}

std::optional<VLPortraitActivitySummaryChartDataProvider::Summaries>
VLPortraitActivitySummaryChartDataProvider::_hourActivitySummariesForDateRange(
    const PVDateRange& range) {
    if (!range.minValue() || !range.maxValue())
        return std::nullopt;
    const base::Calendar& calendar = cachedCalendar();
    Summaries result;
    // Goes through the pages that the range touches, both end pages included, and gives no partial
    // result.
    for (int64_t page = pageNumberForDate(*range.minValue());
         page <= pageNumberForDate(*range.maxValue()); ++page) {
        auto cached = hourlyActivitySummaryCache_.objectForKey(page);
        if (!cached) {
            // Stops at the first page not yet stored. Its arrival alerts the observers, and their
            // next request gets as far as the next missing page, so a long range loads page by
            // page.
            _submitHourlyQueryForPageNumber(page);
            return std::nullopt;
        }
        if (!(*cached)->activitySummaryItems)
            return std::nullopt;  // still loading
        // Pages usually reach beyond the range, so their hours are filtered by date.
        for (const auto& hour : *(*cached)->activitySummaryItems)
            if (contains(range, summaryDate(*hour, calendar)))
                result.push_back(hour);
    }
    return result;
}

void VLPortraitActivitySummaryChartDataProvider::_submitHourlyQueryForPageNumber(int64_t page) {
    BASE_ASSERT_MAIN_THREAD();
    if (hourlyActivitySummaryCache_.contains(page))
        return;
    auto loading = std::make_shared<VLHourlyActivitySummaryPage>();
    // The empty page goes into the cache before the load starts. It marks the page as requested,
    // which prevents a second query, and its identity later shows whether arriving data still
    // belongs to this request.
    hourlyActivitySummaryCache_.setObject(page, loading);
    loadPage(page, loading, kFetchAttempts);
}

void VLPortraitActivitySummaryChartDataProvider::loadPage(int64_t page,
                                                          const PagePtr& loading,
                                                          int attemptsLeft) {
    auto profile = profile_.lock();
    if (!profile || !profile->healthStore())
        return;
    // Page n runs from n to n + 1 page lengths after the reference date, the inverse of
    // pageNumberForDate.
    base::Date start(static_cast<double>(page) * kHourlyPageLength);
    base::Date end = start.addingTimeInterval(kHourlyPageLength);
    std::weak_ptr<VLPortraitActivitySummaryChartDataProvider> weak = weak_from_this();
    _hourlyActivityDataForStartDate(
        start, end, profile->healthStore(), cachedCalendar(),
        [weak, page, loading, attemptsLeft](
            std::optional<std::vector<VLHourlyActivitySummaryPtr>> items,
            std::optional<base::Error> error) {
            // Moves to the main queue, where the page cache is used, and does nothing if the
            // provider is gone by then.
            base::DispatchQueue::main()->async(
                [weak, page, loading, attemptsLeft, items = std::move(items), error]() mutable {
                    if (auto self = weak.lock())
                        self->_hourlyActivityPageDataArrived(std::move(items), page, loading,
                                                             attemptsLeft, error);
                });
        });
}

void VLPortraitActivitySummaryChartDataProvider::_hourlyActivityPageDataArrived(
    std::optional<std::vector<VLHourlyActivitySummaryPtr>> items,
    int64_t page,
    const PagePtr& loading,
    int attemptsLeft,
    std::optional<base::Error> error) {
    BASE_ASSERT_MAIN_THREAD();
    // A page dropped while it loaded is asked for again by whoever needs it.
    auto cached = hourlyActivitySummaryCache_.objectForKey(page);
    // Compares the objects and not just the page number: a page dropped and requested again has a
    // new loading object, so the older answer must not fill it.
    if (!cached || *cached != loading)
        return;
    if (items) {
        // Stores a new object in place of the loading one, so a further answer for the same
        // request would fail the identity test above.
        auto loaded = std::make_shared<VLHourlyActivitySummaryPage>();
        loaded->activitySummaryItems = std::move(items);
        hourlyActivitySummaryCache_.setObject(page, loaded);
        _alertObserversDidUpdateValues();
        return;
    }
    health::PVLogLegacy().error(
        base::format("%@: Received error fetching hourly activity summaries %@", description(),
                     error ? error->localizedDescription() : std::string("(none)")));
    // The page stays loading between attempts, so requests meanwhile start nothing.
    if (attemptsLeft > 1) {
        // With 3 attempts left the index is 0 and the wait 1 second; with 2 left it is 1 and the
        // wait 5 seconds. With 1 left this branch is not entered, so the index stays inside the
        // array.
        double delay = kPageRetryDelays[kFetchAttempts - attemptsLeft];
        std::weak_ptr<VLPortraitActivitySummaryChartDataProvider> weak = weak_from_this();
        base::DispatchQueue::main()->asyncAfter(delay, [weak, page, loading, attemptsLeft] {
            auto self = weak.lock();
            if (!self)
                return;
            // The page may have been dropped or requested anew during the wait, and then this
            // chain of attempts ends here.
            auto current = self->hourlyActivitySummaryCache_.objectForKey(page);
            if (current && *current == loading)
                self->loadPage(page, loading, attemptsLeft - 1);
        });
        return;
    }
    // Telling observers would make them ask at once; the next request tries again.
    health::PVLogLegacy().notice(base::format(
        "%@: Reached max retry count for hourly activity summaries. Aborting", description()));
    hourlyActivitySummaryCache_.removeObjectForKey(page);
}

void VLPortraitActivitySummaryChartDataProvider::_hourlyActivityDataForStartDate(
    base::Date start,
    base::Date end,
    const std::shared_ptr<health::PVHealthStore>& store,
    const base::Calendar& calendar,
    HourlyDataHandler handler) {
    // The page's whole local hours: where the zone is not a whole number of
    // hours off UTC, the page edges fall inside an hour.
    base::Date firstHour = firstHourFrom(calendar, start);
    // An edge at 10:30 local time moves to 11:00, so the hour from 10:00 is read in full by the
    // page it starts in. The next page rounds its start the same way and begins at 11:00, so no
    // hour is lost or read twice.
    base::Date readEnd = firstHourFrom(calendar, end);
    base::DateComponents interval;
    interval.setHour(1);
    std::weak_ptr<health::PVHealthStore> weakStore = store;
    // Two queries run in sequence: this one fetches the hourly records, and its handler starts a
    // second one for the goals of the days they fall on. The handler passed in is called at the
    // end of the second, or as soon as either fails.
    auto query = std::make_shared<health::PVActivityStatisticsQuery>(
        firstHour, readEnd, interval, interval,
        [weakStore, firstHour, end, readEnd, calendar, handler](
            const auto&, std::optional<std::vector<health::PVActivityQuantityRecord>> move,
            std::optional<std::vector<health::PVActivityQuantityRecord>> exercise,
            std::optional<std::vector<health::PVActivityStandRecord>> stand, const auto&,
            std::optional<base::Error> error) {
            auto store = weakStore.lock();
            // The three lists are needed together; one missing list, or a store that is gone,
            // fails the page. The error may then be empty, which is why the caller judges by the
            // items.
            if (!move || !exercise || !stand || !store)
                return handler(std::nullopt, error);
            // The end is moved back by a second so that a page ending at midnight does not ask for
            // the day that begins there.
            auto days = std::make_shared<health::PVActivitySummaryQuery>(
                daysPredicate(firstHour, readEnd.addingTimeInterval(-1), calendar),
                [firstHour, end, calendar, handler, move = std::move(*move),
                 exercise = std::move(*exercise),
                 stand = std::move(*stand)](const auto&, std::optional<Summaries> summaries,
                                            std::optional<base::Error> error) {
                    if (!summaries)
                        return handler(std::nullopt, error);
                    // The unrounded end gives the same hours as readEnd, since no whole hour
                    // starts between the two.
                    handler(VLHourlyActivitySummariesFromRecords(firstHour, end, calendar, move,
                                                                 exercise, stand, &*summaries),
                            error);
                });
            health::executeQuery(store, days);
        });
    health::executeQuery(store, query);
}

// Removes the pages from the one holding start to the one holding end. A page still loading goes
// too, and its data is ignored when it arrives.
void VLPortraitActivitySummaryChartDataProvider::dropHourlyPages(base::Date start, base::Date end) {
    // A page holds the hours that start in it.
    for (int64_t page = pageNumberForDate(start); page <= pageNumberForDate(end); ++page)
        hourlyActivitySummaryCache_.removeObjectForKey(page);
}

// Change observation.

void VLPortraitActivitySummaryChartDataProvider::_setupActivitySummaryChangeObserver() {
    // Setup runs again at each date change, so the earlier query is stopped first, or two would
    // report the same update.
    _stopActivitySummaryChangeObserver();
    auto profile = profile_.lock();
    if (!profile || !profile->healthStore() || !profile->dateCache())
        return;
    auto range = VLGenerateDateRangeForCharts(*profile->dateCache(), 0,
                                              healthui::PVCalendarDateTransformNone);
    if (!range.minValue() || !range.maxValue())
        return;
    // The first results are ignored on purpose: this query is there for its update handler, and
    // the data itself comes from the reads above.
    auto query = std::make_shared<health::PVActivitySummaryQuery>(
        daysPredicate(*range.minValue(), *range.maxValue(), cachedCalendar()),
        [](const auto&, const auto&, const auto&) {});
    std::weak_ptr<VLPortraitActivitySummaryChartDataProvider> weak = weak_from_this();
    // The query lives in the health store, so it holds the provider weakly. The caches are emptied
    // before the observers are told, because their next request has to start a new read and not
    // find old data.
    query->setUpdateHandler([weak](const auto&, const auto&, const auto&) {
        base::DispatchQueue::main()->async(base::weakBlock(weak, [](const auto& self) {
            self->_clearCaches();
            // The update hands over every summary, not the days that changed.
            self->hourlyActivitySummaryCache_.removeAllObjects();
            self->_alertObserversDidUpdateValues();
        }));
    });
    observerQuery_ = query;
    health::executeQuery(profile->healthStore(), query);
}

void VLPortraitActivitySummaryChartDataProvider::_stopActivitySummaryChangeObserver() {
    if (!observerQuery_)
        return;
    // With the profile gone there is no store to stop the query in, and it is just released.
    if (auto profile = profile_.lock(); profile && profile->healthStore())
        health::stopQuery(profile->healthStore(), observerQuery_);
    observerQuery_ = nullptr;
}

void VLPortraitActivitySummaryChartDataProvider::dateCacheDidUpdate(healthui::PVDateCache&,
                                                                    const std::string&) {
    _clearCaches();
    // Yesterday's last hours and today's first were read while they were still running.
    const base::Calendar& oldCalendar = cachedCalendar();
    // The day has already changed, so today is the new one. Dropping from yesterday to tomorrow
    // covers the pages holding hours on both sides of midnight.
    base::Date today = oldCalendar.startOfDayForDate(base::Date::now());
    base::Date yesterday =
        oldCalendar.dateByAddingUnit(base::CalendarUnit::Day, -1, today).value_or(today);
    base::Date tomorrow =
        oldCalendar.dateByAddingUnit(base::CalendarUnit::Day, 1, today).value_or(today);
    dropHourlyPages(yesterday, tomorrow);
    // The reset has to follow the last use of oldCalendar, which refers to this very object. It
    // precedes the observer setup, which then builds its day range with a newly made calendar.
    cachedCalendar_.reset();
    _setupActivitySummaryChangeObserver();
    _alertObserversDidUpdateValues();
}

void VLPortraitActivitySummaryChartDataProvider::_unitPreferencesDidUpdate(
    const std::vector<health::PVObjectTypePtr>* types) {
    // A change that names no types may be any, the energy unit too.
    if (!types) {
        // The chart points are plain numbers in the old energy unit and have to be made again.
        // Hourly pages can stay, since they hold quantities that carry their own unit.
        _clearCaches();
        _alertObserversDidUpdateValues();
        return;
    }
    auto energy = health::PVObjectType::quantityTypeForIdentifier(
        health::PVQuantityTypeIdentifierActiveEnergyBurned);
    // Other types change nothing here, because exercise is read in minutes and stand hours as a
    // count whatever the preferences say. Returning at the first match tells the observers once.
    for (const auto& type : *types)
        if (type && energy && type->identifier() == energy->identifier()) {
            _clearCaches();
            _alertObserversDidUpdateValues();
            return;
        }
}

void VLPortraitActivitySummaryChartDataProvider::_clearCaches() {
    summariesCache_.removeAllObjects();
    pointSetsCache_.clear();
    // Makes fetchCompleted discard a read that is already running and start another. Hourly pages
    // are not covered by this number; they are dropped separately and checked by identity.
    ++generation_;
}

void VLPortraitActivitySummaryChartDataProvider::_alertObserversDidUpdateValues() {
    for (const auto& observer : observers_.allObjects())
        observer->activitySummaryDataProviderDidUpdateActivitySummaries(*this);
}

const base::Calendar& VLPortraitActivitySummaryChartDataProvider::cachedCalendar() {
    // Made at first use and kept until the date changes. The returned reference does not survive
    // that reset, so callers that need the calendar for longer take a copy, as ReadContext does.
    if (!cachedCalendar_)
        cachedCalendar_.emplace(base::Calendar::kGregorian);
    return *cachedCalendar_;
}

// Falls back to kilocalories when the profile, a controller, the display type or its preferred
// unit is missing, so callers always get a usable unit.
PVUnit VLPortraitActivitySummaryChartDataProvider::energyUnit() const {
    auto profile = profile_.lock();
    if (profile && profile->displayTypeController() && profile->unitController())
        if (auto type = profile->displayTypeController()->displayTypeWithIdentifier(
                kActiveEnergyDisplayType))
            if (auto unit = profile->unitController()->unitForDisplayType(*type))
                return *unit;
    return PVUnit::kilocalorieUnit();
}
