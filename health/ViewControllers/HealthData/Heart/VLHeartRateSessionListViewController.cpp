/*
 * Shows the workouts or breathing sessions of a date interval, each with its heart-rate range, and
 * opens a chart for the one selected. A first query fills sessions_, after which one statistics
 * query per session fills in the range and reloads that row. The query handlers move to the main
 * queue before they change the sessions, the list of active queries or the table. Queries still
 * listed as active are stopped when the screen is destroyed.
 */
#include "ViewControllers/HealthData/Heart/VLHeartRateSessionListViewController.h"

#include <algorithm>

#include "InteractiveCharts/VLFixedChartViewController.h"
#include "InteractiveCharts/VLInteractiveChartHeartRateViewController.h"
#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "ViewControllers/HealthData/Heart/VLSubtitleDateTableViewCell.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "health/PVCategoryType.h"
#include "health/PVError.h"
#include "health/PVQuantityType.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "health/PVStatistics.h"
#include "health/PVStatisticsQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkoutType.h"
#include "healthui/PVLocalizedStrings.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"

namespace {

constexpr const char* kCellIdentifier = "CellIdentifier";

const base::Logger& logger() {
    static const base::Logger log("Health", "Tivoran");
    return log;
}

}  // namespace

VLHeartRateSessionListViewController::VLHeartRateSessionListViewController(
    int64_t sessionType,
    base::DateInterval dateInterval,
    std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      sessionType_(sessionType),
      dateInterval_(dateInterval),
      profile_(std::move(profile)) {}

// The query is started here and not in the constructor, because its handler needs a shared pointer
// to this screen, and none exists while the object is being constructed.
void VLHeartRateSessionListViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    startSessionQuery();
}

VLHeartRateSessionListViewController::~VLHeartRateSessionListViewController() {
    // Stops what is still recorded; a query leaves the list when its answer is applied.
    for (const auto& query : activeDataQueries_)
        health::stopQuery(profile_->healthStore(), query);
}

// Null for an unknown type, which makes startSessionQuery do nothing and leaves the list empty.
health::PVObjectTypePtr VLHeartRateSessionListViewController::sampleType() const {
    switch (sessionType_) {
        case VLHeartRateSessionTypeWorkout:
            return health::PVObjectType::workoutType();
        case VLHeartRateSessionTypeBreathing:
            // Breathing sessions are the store's mindful sessions.
            return health::PVObjectType::categoryTypeForIdentifier(
                health::PVCategoryTypeIdentifierMindfulSession);
        default:
            return nullptr;
    }
}

// Serves both the session query and the heart-rate queries. For breathing, the restriction to
// watch sources therefore applies to the sessions and also to the heart rates measured during
// them.
std::optional<health::PVPredicate>
VLHeartRateSessionListViewController::queryPredicateForDateInterval(
    const base::DateInterval& interval) const {
    const health::PVPredicate inInterval =
        health::PVQuery::predicateForSamplesWithinDateInterval(interval, 0);
    if (sessionType_ == VLHeartRateSessionTypeBreathing)
        return VLPredicateMatchingPredicates(
            inInterval, health::PVQuery::_predicateForObjectsFromQuenvarWatches());
    return inInterval;
}

void VLHeartRateSessionListViewController::logQueryError(const char* what,
                                                         const base::Error& error) const {
    const std::string message = base::format("%@ %@ query returned error: %@", className(), what,
                                             error.localizedDescription());
    // A locked store is expected (the phone is locked); anything else is not.
    if (health::pv_isDatabaseAccessibilityError(error))
        logger().debug(message);
    else
        logger().error(message);
}

void VLHeartRateSessionListViewController::removeActiveQuery(const health::PVQueryPtr& query) {
    // Compares pointers, so the very query that was started must be passed; one that is not in the
    // list changes nothing.
    std::erase(activeDataQueries_, query);
}

void VLHeartRateSessionListViewController::startSessionQuery() {
    auto type = sampleType();
    if (!type)
        return;
    auto predicate = queryPredicateForDateInterval(dateInterval_);
    auto self = base::sharedFrom(this);
    auto query = std::make_shared<health::PVSampleQuery>(
        type, predicate ? std::optional<health::StorePredicate>(*predicate) : std::nullopt, 0,
        std::vector<health::PVSortDescriptor>{},
        [self](const std::shared_ptr<health::PVSampleQuery>& query, health::PVSampleArray results,
               std::optional<base::Error> error) {
            if (error) {
                self->logQueryError("sample", *error);
                return;
            }
            // The handler is passed its own query and so need not capture it, which would make the
            // query own itself.
            health::PVQueryPtr answered = query;
            base::DispatchQueue::main()->async([self, answered, results = std::move(results)] {
                self->removeActiveQuery(answered);
                // An answer replaces the whole list. No sort descriptors were given, so the rows
                // keep the order in which the results arrive.
                self->sessions_.clear();
                for (const auto& sample : results)
                    self->sessions_.push_back(
                        std::make_shared<VLHeartRateSession>(sample, self->sessionType_));
                // The answer may come before the view is loaded. There is nothing to reload then,
                // and the table reads sessions_ once it appears.
                if (self->isViewLoaded())
                    self->tableView()->reloadData();
                // Comes after the sessions are in place, since the range queries are built from
                // them. Until they answer, the rows show "no value".
                self->startHeartRateRangeQueries();
            });
        });
    // Recorded before it runs, so that its answer finds it in the list to remove.
    activeDataQueries_.push_back(query);
    health::executeQuery(profile_->healthStore(), query);
}

void VLHeartRateSessionListViewController::startHeartRateRangeQueries() {
    for (size_t i = 0; i < sessions_.size(); ++i)
        startHeartRateRangeQueryForSession(sessions_[i], i);
}

// Asks for the minimum and maximum heart rate over one session's time. The index remembers the row
// to reload, and is checked again when the answer arrives because the list may have changed by
// then.
void VLHeartRateSessionListViewController::startHeartRateRangeQueryForSession(
    const std::shared_ptr<VLHeartRateSession>& session,
    size_t index) {
    const auto& sample = session->sample();
    // Keeps the interval from ending before it starts: a sample from 10:05 to 10:00 yields an
    // empty interval at 10:05.
    const base::DateInterval interval(sample->startDate(),
                                      std::max(sample->startDate(), sample->endDate()));
    auto predicate = queryPredicateForDateInterval(interval);
    // Both are held weakly, so a pending range query keeps neither a closed screen nor a replaced
    // session alive.
    std::weak_ptr<VLHeartRateSessionListViewController> weak = base::sharedFrom(this);
    std::weak_ptr<VLHeartRateSession> weakSession = session;
    auto query = std::make_shared<health::PVStatisticsQuery>(
        health::PVObjectType::quantityTypeForIdentifier(health::PVQuantityTypeIdentifierHeartRate),
        predicate ? std::optional<health::StorePredicate>(*predicate) : std::nullopt,
        health::PVStatisticsOptionDiscreteMin | health::PVStatisticsOptionDiscreteMax,
        [weak, weakSession, index](const std::shared_ptr<health::PVStatisticsQuery>& query,
                                   std::optional<health::PVStatistics> statistics,
                                   std::optional<base::Error> error) {
            if (error) {
                if (auto screen = weak.lock())
                    screen->logQueryError("statistics", *error);
                return;
            }
            health::PVQueryPtr answered = query;
            base::DispatchQueue::main()->async([weak, weakSession, index, answered, statistics] {
                auto screen = weak.lock();
                auto session = weakSession.lock();
                if (!screen || !session)
                    return;
                // Without statistics the session keeps its "no value" text.
                if (statistics)
                    session->setHeartRateRange(statistics->minimumQuantity(),
                                               statistics->maximumQuantity());
                screen->removeActiveQuery(answered);
                // The row is reloaded only if the same session still stands at that index. If the
                // query was for index 3 and the list now has two sessions, the bounds check fails
                // and no row is touched.
                if (screen->isViewLoaded() && index < screen->sessions_.size() &&
                    screen->sessions_[index] == session)
                    screen->tableView()->reloadRowsAtIndexPaths(
                        {ui::IndexPath::forRow(static_cast<int64_t>(index), 0)},
                        ui::TableViewRowAnimation::Automatic);
            });
        });
    activeDataQueries_.push_back(query);
    health::executeQuery(profile_->healthStore(), query);
}

int64_t VLHeartRateSessionListViewController::numberOfSectionsInTableView(ui::TableView&) {
    return 1;
}

int64_t VLHeartRateSessionListViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(sessions_.size());
}

// The heading depends on the type alone, so it also stands above an empty list.
std::optional<std::string> VLHeartRateSessionListViewController::titleForHeaderInSection(
    ui::TableView&,
    int64_t) {
    switch (sessionType_) {
        case VLHeartRateSessionTypeWorkout:
            return base::localizedString("WORKOUTS", "Tivoran-Localizable", "");
        case VLHeartRateSessionTypeBreathing:
            return healthui::PVCorlithLocalizedString("AMBRIZE");
        default:
            return std::nullopt;
    }
}

std::shared_ptr<ui::TableViewCell> VLHeartRateSessionListViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<VLSubtitleDateTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // Made anew when no cell can be reused or the reused one is of another class.
    if (!cell)
        cell = base::make<VLSubtitleDateTableViewCell>(kCellIdentifier);
    const auto& session = *sessions_[static_cast<size_t>(indexPath.row)];
    // All three texts are set each time, with an empty string for a missing detail, so that
    // nothing of a reused cell's former row stays visible.
    cell->mainTextLabel()->setText(session.heartRateRange());
    cell->subtitleTextLabel()->setText(session.sessionDetail().value_or(""));
    cell->dateTextLabel()->setText(session.dateString());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void VLHeartRateSessionListViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                                   const ui::IndexPath& indexPath) {
    // A row past the end of the current sessions is ignored.
    if (indexPath.row < static_cast<int64_t>(sessions_.size()))
        pushControllerForSession(*sessions_[static_cast<size_t>(indexPath.row)]);
}

// Gathers what the chart needs in one value, without creating any controller. The dates come from
// the sample, while context, colour and title come from the session: a workout gives context 2 and
// the workout colour, a breathing session context 1 and the mindfulness colour.
VLHeartRateSessionChartRequest VLHeartRateSessionListViewController::chartRequestForSession(
    const VLHeartRateSession& session) const {
    VLHeartRateSessionChartRequest request;
    const auto& sample = session.sample();
    request.range = healthui::PVDateRange(sample->startDate(), sample->endDate());
    request.context = session.contextType();
    request.timeScope = 4;
    request.startDate = sample->startDate();
    request.endDate = sample->endDate();
    request.overlayColor = session.color();
    request.title = session.fixedChartTitle();
    request.sample = sample;
    return request;
}

// Builds the heart-rate chart, marks the session's time on it and wraps it in the screen that
// carries the title.
void VLHeartRateSessionListViewController::pushControllerForSession(
    const VLHeartRateSession& session) {
    const auto request = chartRequestForSession(session);
    auto chart = base::make<VLInteractiveChartHeartRateViewController>(request.range, profile_,
                                                                       std::nullopt);
    // A type without a colour gets the plain chart, with no overlay.
    if (request.overlayColor)
        chart->overlayHeartRateContext(request.context, request.timeScope, request.startDate,
                                       request.endDate, *request.overlayColor);
    auto screen =
        base::make<VLFixedChartViewController>(chart, request.sample, profile_, request.title);
    // Outside a navigation controller nothing is pushed, and the new screen is released on return.
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}
