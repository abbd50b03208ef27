/*
 * Reads a route's locations with a query and shows them in a two-section table. viewDidLoad starts
 * the query; each batch hops from the query's handler to the main queue, is appended to locations_
 * and reloads the table. The data source methods derive their rows from locations_, loading_ and
 * failed_ alone, so those must be up to date before a reload. loading_ also decides whether a
 * batch is still wanted, and query_ is held just as long as the read runs.
 */
#include "healthui/PVWorkoutRouteTableViewController.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "health/PVLogging.h"
#include "health/PVQueryExecutor.h"
#include "health/PVWorkoutRouteQuery.h"
#include "healthui/PVDataMetadataViewController.h"
#include "healthui/PVErrorTableViewCell.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/ActivityIndicatorView.h"

namespace healthui {

namespace {

// The table has two sections, so any section other than this one is treated as the locations.
constexpr int64_t kTimesSection = 0;
constexpr const char* kTimeRow = "PVWorkoutRouteTimeCell";
constexpr const char* kLocationRow = "PVWorkoutRouteLocationCell";
constexpr const char* kSpinnerRow = "PVWorkoutRouteSpinnerCell";

std::string text(std::string_view key, std::string_view english) {
    return PVLocalizedStringFromTable(key, PVCorlithStringsTableName, english);
}

// The sign becomes a letter and the number is written without it: -33.5 with "N" and "S" gives
// "33.50000° S". Zero takes the positive letter.
std::string hemisphere(double degrees, const char* positive, const char* negative) {
    return fmt::format("{:.5f}° {}", std::fabs(degrees), degrees < 0 ? negative : positive);
}

}  // namespace

PVWorkoutRouteTableViewController::PVWorkoutRouteTableViewController(
    health::PVWorkoutRoutePtr workoutRoute,
    std::shared_ptr<health::PVHealthStore> healthStore,
    std::weak_ptr<PVDataMetadataViewControllerDelegate> delegate)
    : PVTableViewController(ui::TableViewStyle::Grouped),
      route_(std::move(workoutRoute)),
      healthStore_(std::move(healthStore)),
      delegate_(std::move(delegate)) {
    setTitle(text("WORKOUT_ROUTE_TITLE", "Workout Route"));
}

// The handler clears query_ when the read ends or fails, so a query still held here has not been
// seen to finish and is stopped.
PVWorkoutRouteTableViewController::~PVWorkoutRouteTableViewController() {
    if (query_ && healthStore_)
        health::stopQuery(healthStore_, query_);
}

void PVWorkoutRouteTableViewController::viewDidLoad() {
    PVTableViewController::viewDidLoad();
    loadLocations();
}

void PVWorkoutRouteTableViewController::loadLocations() {
    // Without a route or a store there is nothing to ask, so the screen goes straight to its
    // failed state and loading_ stays false.
    if (!route_ || !healthStore_) {
        failed_ = true;
        return;
    }
    loading_ = true;
    // The handler holds the controller weakly: the controller keeps the query, so a strong
    // reference in the query's handler could keep both alive and the destructor would not get to
    // stop it.
    std::weak_ptr<PVWorkoutRouteTableViewController> weak =
        base::sharedFrom<PVWorkoutRouteTableViewController>(this);
    auto query = std::make_shared<health::PVWorkoutRouteQuery>(
        route_, [weak](const auto&, std::optional<std::vector<health::PVLocation>> batch, bool done,
                       std::optional<base::Error> error) {
            // The locations, the flags and the table are changed on the main queue, where the
            // table also reads them. The batch and the error are moved along because the handler's
            // arguments are gone by the time this block runs.
            base::DispatchQueue::main()->async([weak, batch = std::move(batch), done,
                                                error = std::move(error)] {
                auto self = weak.lock();
                // loading_ is false once the last batch or a failure has been handled, so a block
                // arriving after that changes nothing.
                if (!self || !self->loading_)
                    return;
                // An absent batch is what marks a failure, whatever done says. A batch that is
                // present but empty is a normal answer and may also be the last one.
                if (!batch) {
                    health::PVLogDefault().error(
                        "Unable to read the workout route's locations: " +
                        (error ? error->localizedDescription() : std::string()));
                    self->loading_ = false;
                    self->failed_ = true;
                    self->query_.reset();
                } else {
                    self->locations_.insert(self->locations_.end(), batch->begin(), batch->end());
                    if (done) {
                        self->loading_ = false;
                        self->query_.reset();
                    }
                }
                if (self->isViewLoaded())
                    self->tableView()->reloadData();
            });
        });
    // Kept so that the destructor can stop the query if the screen goes away during the read.
    query_ = query;
    health::executeQuery(healthStore_, query);
}

// Latitude 48.5 and longitude -122.25 give "48.50000° N, 122.25000° W".
std::string PVWorkoutRouteTableViewController::coordinateText(const health::PVLocation& location) {
    return hemisphere(location.latitude, "N", "S") + ", " +
           hemisphere(location.longitude, "E", "W");
}

std::string PVWorkoutRouteTableViewController::detailText(const health::PVLocation& location) {
    std::string detail = PVFormattedStringForDate(location.timestamp);
    detail += fmt::format(" · {:.0f} m", location.altitude);
    // A negative speed is left out of the row, while a speed of zero is shown as "0.0 m/s".
    if (location.speed >= 0)
        detail += fmt::format(" · {:.1f} m/s", location.speed);
    return detail;
}

int64_t PVWorkoutRouteTableViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    if (section == kTimesSection)
        return 2;
    // With no locations, one row is kept for the spinner or the error. A read that ended well
    // without any location leaves the section with no rows.
    if (locations_.empty())
        return loading_ || failed_ ? 1 : 0;
    return static_cast<int64_t>(locations_.size());
}

std::optional<std::string> PVWorkoutRouteTableViewController::titleForHeaderInSection(
    ui::TableView&,
    int64_t section) {
    if (section == kTimesSection)
        return std::nullopt;
    return text("WORKOUT_ROUTE_LOCATIONS_HEADER", "Locations");
}

std::shared_ptr<ui::TableViewCell> PVWorkoutRouteTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    if (indexPath.section == kTimesSection) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kTimeRow);
        if (!cell)
            cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kTimeRow);
        const bool start = indexPath.row == 0;
        cell->textLabel()->setText(start ? text("WORKOUT_ROUTE_START", "Start")
                                         : text("WORKOUT_ROUTE_END", "End"));
        // Without a route the label is set to empty text rather than skipped, since a reused cell
        // would otherwise keep the date it showed before.
        cell->detailTextLabel()->setText(
            route_ ? PVFormattedStringForDate(start ? route_->startDate() : route_->endDate())
                   : std::string());
        return cell;
    }
    // The failure is tested before the spinner. An empty list has a row only while loading or
    // after a failure, so the branch after this one is left with the loading case.
    if (locations_.empty() && failed_)
        return base::make<PVErrorTableViewCell>("PVWorkoutRouteTableViewController");
    if (locations_.empty()) {
        auto cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, kSpinnerRow);
        auto spinner =
            base::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Medium);
        spinner->startAnimating();
        cell->setAccessoryView(spinner);
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier(kLocationRow);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kLocationRow);
    // Row numbers are positions in locations_, in the order the batches were appended. at() throws
    // if the table asks for a row beyond the list.
    const auto& location = locations_.at(static_cast<size_t>(indexPath.row));
    cell->textLabel()->setText(coordinateText(location));
    cell->detailTextLabel()->setText(detailText(location));
    return cell;
}

}  // namespace healthui
