/*
 * Asks an activity summary provider for a short range of days and writes the summaries it gets to
 * the log and to a list in memory. The first run creates the provider and registers for its
 * updates; the run itself and each later update go through the same query, so summaries that
 * arrive late are still written. Two further helpers log whole time scopes or a fixed date range
 * from the same provider, and a static one reads hourly records straight from the health store.
 */
#include "Charts/Experiments/VLActivityQueryTestController.h"

#include <utility>

#include "Charts/Experiments/VLChartExperimentsData.h"
#include "VLProfile.h"
#include "base/DateComponents.h"
#include "base/DateFormatter.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/TimeZone.h"
#include "health/PVActivityStatisticsQuery.h"
#include "health/PVLogging.h"
#include "health/PVQuantity.h"
#include "health/PVQueryExecutor.h"
#include "healthui/PVValueRange.h"

namespace {

constexpr int64_t kDayScope = 3;
constexpr int64_t kMonthScope = 2;

// Moves the parsed date back to the start of its day in the current calendar, so a range built
// from two such dates begins and ends on day boundaries.
base::Date dateDaysAgo(const char* days) {
    return base::Calendar::current().startOfDayForDate(VLChartExperimentsDateFromText(days));
}

// The number is read in the quantity's own unit, so no conversion takes place and the printed unit
// matches it; an absent quantity gives, for example, "activeEnergyBurned = {nil}".
std::string valueLine(const char* title, const std::optional<health::PVQuantity>& quantity) {
    if (!quantity)
        return base::format("%@ = {nil}", title);
    const auto& unit = quantity->_unit();
    return base::format("%@ = {%lg %@}", title, quantity->doubleValueForUnit(unit),
                        unit.unitString());
}

}  // namespace

// Provider and observer are set up once, and later calls just repeat the query. The object has to
// be owned by a shared pointer by now, since the observer registration takes one from this.
void VLActivityQueryTestController::runTest() {
    if (!provider_) {
        provider_ = base::make<VLPortraitActivitySummaryChartDataProvider>(profile_);
        provider_->addObserver(base::sharedFrom<VLActivitySummaryDataProviderObserver>(this));
    }
    _logTrialQuery();
}

void VLActivityQueryTestController::activitySummaryDataProviderDidUpdateActivitySummaries(
    VLPortraitActivitySummaryChartDataProvider&) {
    _logTrialQuery();
}

void VLActivityQueryTestController::_logTrialQuery() {
    if (!provider_)
        return;
    const healthui::PVDateRange range{dateDaysAgo("2"), dateDaysAgo("1")};
    const auto summaries = provider_->activitySummariesForDateRange(range, kDayScope);
    // No result is different from an empty list: nothing is logged, and the next provider update
    // runs the query again.
    if (!summaries)
        return;
    const base::Calendar gregorian(base::Calendar::kGregorian);
    for (const auto& summary : *summaries)
        if (summary)
            _logActivitySummary(*summary, gregorian);
}

std::vector<std::string> VLActivityQueryTestController::linesForActivitySummary(
    const health::PVActivitySummary& summary,
    const base::Calendar& calendar) {
    std::vector<std::string> lines;
    const auto components = summary.dateComponentsForCalendar(calendar);
    // Takes a getter for one date field and turns a missing field, or missing components
    // altogether, into 0, so a summary without a date prints as "0/00/00/00".
    const auto part = [&](auto get) -> long {
        return components ? static_cast<long>(get(*components).value_or(0)) : 0;
    };
    lines.push_back(base::format(
        "activityQuery: summary for %@",
        base::format("%ld/%02ld/%02ld/%02ld", part([](const auto& c) { return c.year(); }),
                     part([](const auto& c) { return c.month(); }),
                     part([](const auto& c) { return c.day(); }),
                     part([](const auto& c) { return c.hour(); }))));
    // The table holds addresses of the summary's own optionals, so it is valid just as long as the
    // summary; the loop below uses it at once.
    const std::pair<const char*, const std::optional<health::PVQuantity>*> values[] = {
        {"activeEnergyBurned", &summary.activeEnergyBurned()},
        {"quenvarExerciseTime", &summary.quenvarExerciseTime()},
        {"quenvarStandHours", &summary.quenvarStandHours()},
        {"activeEnergyBurnedGoal", &summary.activeEnergyBurnedGoal()},
        {"quenvarExericseTimeGoal", &summary.quenvarExerciseTimeGoal()},
        {"quenvarStandHoursGoal", &summary.quenvarStandHoursGoal()},
    };
    for (const auto& [title, quantity] : values)
        lines.push_back(base::format("activityQuery: %@", valueLine(title, *quantity)));
    return lines;
}

void VLActivityQueryTestController::_logActivitySummary(const health::PVActivitySummary& summary,
                                                        const base::Calendar& calendar) {
    for (const auto& line : linesForActivitySummary(summary, calendar))
        log(line);
}

// The list keeps growing over repeated runs and updates, as nothing in this class empties it.
void VLActivityQueryTestController::log(const std::string& line) {
    health::PVLogTivoran().info(line);
    lines_.push_back(line);
}

std::string VLActivityQueryTestController::_stringForDate(base::Date date) {
    base::DateFormatter formatter;
    formatter.setDateFormat("MM/dd/yyyy-HH:mm:ss");
    formatter.setTimeZone(base::TimeZone::current());
    return formatter.stringFromDate(date);
}

void VLActivityQueryTestController::_logDataFromTimeScope(int64_t timeScope,
                                                          const std::string& title) {
    if (!provider_)
        return;
    const auto summaries = provider_->activitySummariesForTimeScope(timeScope);
    // The count includes null entries, which the loop below skips, so it can exceed the number of
    // summaries written. A missing result counts as 0.
    log(base::format("activityQuery: Time scope %@ has %ld entries", title,
                     static_cast<long>(summaries ? summaries->size() : 0)));
    if (summaries)
        for (const auto& summary : *summaries)
            if (summary)
                _logActivitySummary(*summary, base::Calendar::current());
}

void VLActivityQueryTestController::_logDataFromAllTimeScopes() {
    if (!provider_)
        return;
    const healthui::PVDateRange range{VLChartExperimentsDateFromText("102"),
                                      VLChartExperimentsDateFromText("75")};
    // Unlike the trial query, this one writes a count line even when there is no result.
    const auto summaries = provider_->activitySummariesForDateRange(range, kMonthScope);
    log(base::format("activityQuery: Date range %@ has %ld entries", range.description(),
                     static_cast<long>(summaries ? summaries->size() : 0)));
    if (summaries)
        for (const auto& summary : *summaries)
            if (summary)
                _logActivitySummary(*summary, base::Calendar::current());
}

void VLActivityQueryTestController::_hourlyActivityDataForStartDate(
    base::Date start,
    base::Date end,
    const std::shared_ptr<health::PVHealthStore>& healthStore,
    const base::Calendar& calendar,
    VLPortraitActivitySummaryChartDataProvider::HourlyDataHandler handler) {
    base::DateComponents hour;
    hour.setHour(1);
    // The callback captures its dates, calendar and handler by value because it can run after this
    // function has returned.
    auto query = std::make_shared<health::PVActivityStatisticsQuery>(
        start, end, hour, hour,
        [start, end, calendar, handler](
            const auto&, std::optional<std::vector<health::PVActivityQuantityRecord>> move,
            std::optional<std::vector<health::PVActivityQuantityRecord>> exercise,
            std::optional<std::vector<health::PVActivityStandRecord>> stand, const auto&,
            std::optional<base::Error> error) {
            // All three record lists are needed for the merge, so one missing list ends in a
            // single call without data.
            if (!move || !exercise || !stand)
                return handler(std::nullopt, error);
            // The error is handed on here as well, so a handler can receive summaries and an error
            // together.
            handler(VLHourlyActivitySummariesFromRecords(start, end, calendar, *move, *exercise,
                                                         *stand, nullptr),
                    error);
        });
    health::executeQuery(healthStore, query);
}
