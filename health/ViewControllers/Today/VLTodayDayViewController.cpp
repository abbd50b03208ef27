/*
 * Lists one day's health data in sections, favorites first. loadData clears the list and starts
 * two queries, one for the latest summaries and one for the activity summary; a dispatch group
 * holds back the first display until both have answered. The answers become items keyed by display
 * type, which computeSections sorts into the two containers the table methods read. Later updates
 * and changes of the favorites go through updateIfFavoritesAndDataAvailable, which recomputes the
 * sections before the table reloads. List state is changed on the main queue, and each answer is
 * checked against the current load.
 */
#include "ViewControllers/Today/VLTodayDayViewController.h"

#include <algorithm>
#include <cmath>

#include "VLProfile.h"
#include "VLSelectedTimeScopeController.h"
#include "ViewControllers/Today/VLActivityTodayWidgetTableViewCell.h"
#include "ViewControllers/Today/VLTodayDayNoContentView.h"
#include "ViewControllers/Today/VLTodayDaySectionHeaderView.h"
#include "base/DispatchGroup.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/MainThread.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/StringFormat.h"
#include "health/PVDataTypeCodes.h"
#include "health/PVLogging.h"
#include "health/PVObjectType.h"
#include "health/PVQuery.h"
#include "health/PVQueryExecutor.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUnitPreferenceController.h"
#include "ui/lists/TableView.h"

namespace {

constexpr const char* kCellIdentifier = "Cell";
constexpr const char* kActivityCellIdentifier = "ActivityCell";
constexpr const char* kHeaderIdentifier = "SectionHeader";
constexpr int64_t kBloodPressureDisplayTypeIdentifier = 13;
constexpr int64_t kDayTimeScope = 3;

double roundHalfAway(double value) {
    // std::round takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return std::round(value);
}

}  // namespace

// One load of the day: its group and whether each query has left it yet.
// Handlers and the group's completion act only while their load is the
// list's current one, so answers of a stopped query never reach another day.
struct VLTodayDayViewController::Load {
    // The group is entered once per query, so each query may leave it only once. The two flags
    // record that, because a results handler can be called again.
    std::shared_ptr<base::DispatchGroup> group = std::make_shared<base::DispatchGroup>();
    bool latestSummariesLeft = false;
    bool activitySummaryLeft = false;
};

VLTodayDayViewController::VLTodayDayViewController(std::shared_ptr<VLProfile> profile,
                                                   base::Date date)
    : healthui::PVTableViewController(ui::TableViewStyle::Plain),
      currentDate_(date),
      profile_(std::move(profile)) {}

VLTodayDayViewController::~VLTodayDayViewController() {
    // Ends the queries in the health store too, instead of only dropping the pointers to them.
    stopQueries();
}

// Work that needs shared_from_this, which a constructor cannot use. The activity indicator is made
// before any view loads, because viewDidLoad adds it to the background. loadData comes last, once
// the observers are in place.
void VLTodayDayViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    setTitle(base::localizedString("TODAY", "Tivoran-Localizable", ""));
    activityIndicator_ = std::make_shared<ui::ActivityIndicatorView>();
    items_ = SummaryItems{};
    auto self = std::static_pointer_cast<VLTodayDayViewController>(shared_from_this());
    profile_->favoriteDisplayTypesController()->addObserver(self);
    std::weak_ptr<VLTodayDayViewController> weak = self;
    const auto reload = [weak](const base::Notification&) {
        // The values behind the items are unchanged when units or value strings change, so
        // redrawing the rows is enough and no query is run. Testing isViewLoaded first avoids
        // touching the table before there is one.
        if (auto list = weak.lock(); list && list->isViewLoaded())
            list->tableView()->reloadData();
    };
    auto& center = base::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(
        healthui::PVDisplayTypeControllerDisplayTypeStringValuesChangedNotification, nullptr,
        nullptr, reload));
    observers_.push_back(
        center.addObserver(healthui::PVUnitPreferenceControllerUnitPreferencesDidChangeNotification,
                           nullptr, nullptr, reload));
    loadData();
}

void VLTodayDayViewController::setCurrentDate(base::Date date) {
    // The date must be stored first: loadData builds both queries and the log prefix from it.
    currentDate_ = date;
    loadData();
}

std::string VLTodayDayViewController::logPrefix() const {
    return base::format("[VC for date: %@]", currentDate_.iso8601());
}

void VLTodayDayViewController::stopQueries() {
    const auto& store = profile_->healthStore();
    if (currentLongRunningQuery_)
        health::stopQuery(store, currentLongRunningQuery_);
    if (currentActivitySummaryQuery_)
        health::stopQuery(store, currentActivitySummaryQuery_);
    // Clearing the pointers makes a second call harmless, for instance from the destructor after a
    // load was already stopped.
    currentLongRunningQuery_.reset();
    currentActivitySummaryQuery_.reset();
}

// Starts the day afresh. Old queries are stopped and all derived state is emptied before the table
// reloads, so the table sees zero sections and no row of the previous day stays on screen while
// the new answers are awaited.
void VLTodayDayViewController::loadData() {
    BASE_ASSERT_MAIN_THREAD();
    stopQueries();
    haveQueriesReturned_ = false;
    items_ = SummaryItems{};
    latestSummaries_.clear();
    activitySummary_.reset();
    sectionIDsToOrderedDisplayTypes_.clear();
    orderedSectionIDs_.clear();
    heightOverrides_.clear();
    if (isViewLoaded())
        tableView()->reloadData();
    updateVisibility();

    auto load = std::make_shared<Load>();
    // From here on answers that belong to an earlier load fail the isCurrent check and are
    // dropped, even if they were already waiting on the main queue.
    load_ = load;
    // One entry for each of the two queries, made before notify is registered, as a group that
    // nobody has entered counts as finished at once.
    load->group->enter();
    load->group->enter();

    std::weak_ptr<VLTodayDayViewController> weak =
        std::static_pointer_cast<VLTodayDayViewController>(shared_from_this());
    const base::Calendar calendar = base::Calendar::current();
    // Wraps a handler for both query types: it moves the results to the main queue, checks that
    // the list still exists and the load is still current, and only then applies them. Missing
    // results, as after an error, are passed on as an empty collection, so a failed query still
    // leaves the group and cannot hold up the display.
    const auto onMain = [weak, load](auto&& apply) {
        return [weak, load, apply](const auto&, auto results, std::optional<base::Error>) {
            base::DispatchQueue::main()->async([weak, load, apply, results = std::move(results)] {
                auto self = weak.lock();
                if (self && self->isCurrent(load))
                    apply(*self, results ? *results : std::decay_t<decltype(*results)>{});
            });
        };
    };

    currentLongRunningQuery_ = std::make_shared<health::PVLatestSummariesQuery>(
        currentDate_, calendar, onMain([load](VLTodayDayViewController& self, auto summaries) {
            self.latestSummariesArrived(load, std::move(summaries), false);
        }));
    // Update handlers are attached before the queries are executed, so no update can come without
    // a receiver.
    currentLongRunningQuery_->setUpdateHandler(
        onMain([load](VLTodayDayViewController& self, auto summaries) {
            self.latestSummariesArrived(load, std::move(summaries), true);
        }));

    currentActivitySummaryQuery_ = std::make_shared<health::PVActivitySummaryQuery>(
        health::PVQuery::predicateForActivitySummaryWithDateComponents(
            health::PVActivitySummaryDateComponentsFromDate(currentDate_, calendar)),
        onMain([load](VLTodayDayViewController& self, auto summaries) {
            self.activitySummariesArrived(load, std::move(summaries), false);
        }));
    currentActivitySummaryQuery_->setUpdateHandler(
        onMain([load](VLTodayDayViewController& self, auto summaries) {
            self.activitySummariesArrived(load, std::move(summaries), true);
        }));

    const auto& store = profile_->healthStore();
    health::executeQuery(store, currentActivitySummaryQuery_);
    health::executeQuery(store, currentLongRunningQuery_);

    // The group keeps its completion until both queries have left it, so the
    // completion holds the load weakly: a load given up early frees both.
    std::weak_ptr<Load> weakLoad = load;
    load->group->notify(base::DispatchQueue::main(), [weak, weakLoad] {
        auto self = weak.lock();
        auto load = weakLoad.lock();
        if (self && load && self->isCurrent(load))
            self->queriesReturned(load);
    });
}

void VLTodayDayViewController::latestSummariesArrived(const std::shared_ptr<Load>& load,
                                                      std::vector<health::PVSummaryPtr> summaries,
                                                      bool fromUpdateHandler) {
    const auto count = static_cast<int64_t>(summaries.size());
    // Both handlers hand over the whole day: the answer replaces the day's
    // summaries, so a type whose samples were all deleted leaves the list.
    latestSummaries_ = std::move(summaries);
    // Updates never leave the group; only the first call of the results handler does. Later calls
    // of that handler are merely logged differently, as a second leave would unbalance the group.
    if (fromUpdateHandler) {
        health::PVLogTivoran().info(base::format(
            "%@ Returning from PVLatestSummariesQuery updateHandler with %ld result(s)",
            logPrefix(), count));
    } else if (!load->latestSummariesLeft) {
        health::PVLogTivoran().info(base::format(
            "%@ Returning from PVLatestSummariesQuery resultsHandler (initial call) with %ld "
            "result(s)",
            logPrefix(), count));
        load->latestSummariesLeft = true;
        load->group->leave();
    } else {
        health::PVLogTivoran().info(base::format(
            "%@ Returning from PVLatestSummariesQuery resultsHandler with %ld result(s)",
            logPrefix(), count));
    }
    // Until both queries have answered, the summaries are just stored and queriesReturned builds
    // the items from them. Afterwards each answer rebuilds the items at once, with the stored
    // activity summary included.
    if (haveQueriesReturned_) {
        rebuildItems();
        updateIfFavoritesAndDataAvailable();
    }
}

void VLTodayDayViewController::activitySummariesArrived(
    const std::shared_ptr<Load>& load,
    std::vector<health::PVActivitySummaryPtr> summaries,
    bool fromUpdateHandler) {
    const auto count = static_cast<int64_t>(summaries.size());
    if (fromUpdateHandler) {
        // An empty update keeps the activity summary already stored, whereas an empty first answer
        // below sets it to null.
        if (summaries.empty())
            return;
        activitySummary_ = summaries.back();
        health::PVLogTivoran().info(base::format(
            "%@ Returning from PVActivitySummaryQuery updateHandler with %ld result(s)",
            logPrefix(), count));
        // Before the first answers are in, the group's completion adds the entry.
        if (haveQueriesReturned_ && items_) {
            // Passing the present items as the base replaces the activity entry alone and keeps
            // the other rows' items as they are.
            items_ = itemsFromSummaries({activitySummaryEntry()}, &*items_);
            updateIfFavoritesAndDataAvailable();
        }
        return;
    }
    activitySummary_ = summaries.empty() ? nullptr : summaries.back();
    health::PVLogTivoran().info(
        base::format("%@ Returning from PVActivitySummaryQuery resultsHandler with %ld result(s)",
                     logPrefix(), count));
    // The summary is stored before the group is left, because the group's completion reads it when
    // it builds the items.
    if (!load->activitySummaryLeft) {
        load->activitySummaryLeft = true;
        load->group->leave();
    }
}

void VLTodayDayViewController::queriesReturned(const std::shared_ptr<Load>&) {
    // Set before the update below, since updateVisibility reads it to stop the activity indicator
    // and to decide on the message for an empty day.
    haveQueriesReturned_ = true;
    rebuildItems();
    updateIfFavoritesAndDataAvailable();
}

// Wraps the stored activity summary as an ordinary summary, so that it passes through the same
// item building as the other types. Null without one; itemsFromSummaries skips null entries.
health::PVSummaryPtr VLTodayDayViewController::activitySummaryEntry() const {
    if (!activitySummary_)
        return nullptr;
    return std::make_shared<health::PVSummary>(health::PVDataTypeActivitySummary, activitySummary_,
                                               currentDate_, base::Calendar::current());
}

// Builds from nothing, so types missing from the latest answer drop out of the list. The activity
// entry has to be added here each time, as latestSummaries_ does not hold it.
void VLTodayDayViewController::rebuildItems() {
    std::vector<health::PVSummaryPtr> summaries = latestSummaries_;
    if (auto entry = activitySummaryEntry())
        summaries.push_back(std::move(entry));
    items_ = itemsFromSummaries(summaries, nullptr);
}

// Turns summaries into items, one per display type, on top of a copy of existing if given. Two
// summaries of the same display type leave the later one. The two blood pressure readings are the
// exception: they are collected during the loop and become a single item after it.
VLTodayDayViewController::SummaryItems VLTodayDayViewController::itemsFromSummaries(
    const std::vector<health::PVSummaryPtr>& summaries,
    const SummaryItems* existing) {
    SummaryItems items = existing ? *existing : SummaryItems{};
    const auto& types = profile_->displayTypeController();
    health::PVSummaryPtr systolic, diastolic;
    const auto bloodPressureType = types->displayTypeForObjectType(
        health::PVObjectType::dataTypeWithCode(health::PVDataTypeBloodPressureCorrelation));
    // Takes both readings out of an existing item, so that one new reading could be paired with
    // the other one already shown.
    if (bloodPressureType) {
        if (auto found = items.find(bloodPressureType); found != items.end()) {
            for (const auto& summary : found->second->summaries()) {
                if (summary->typeCode() == health::PVDataTypeBloodPressureSystolic)
                    systolic = summary;
                else if (summary->typeCode() == health::PVDataTypeBloodPressureDiastolic)
                    diastolic = summary;
            }
        }
    }
    // Stays false when the input has no blood pressure, as when only the activity entry is
    // refreshed; the existing item is then kept and not built again.
    bool pairChanged = false;
    for (const auto& summary : summaries) {
        if (!summary)
            continue;
        if (summary->typeCode() == health::PVDataTypeBloodPressureSystolic) {
            systolic = summary;
            pairChanged = true;
        } else if (summary->typeCode() == health::PVDataTypeBloodPressureDiastolic) {
            diastolic = summary;
            pairChanged = true;
        } else {
            const auto type = types->displayTypeForObjectType(
                health::PVObjectType::dataTypeWithCode(summary->typeCode()));
            // A summary whose type has no display type gets no row.
            if (type)
                items[type] = std::make_shared<VLDashboardSummaryItem>(summary, profile_);
        }
    }
    // A single reading gives no row: a day with systolic, no diastolic and a heart rate yields one
    // item, for the heart rate.
    if (systolic && diastolic && pairChanged) {
        auto item = std::make_shared<VLDashboardSummaryItem>(systolic, diastolic, profile_);
        auto type = types->displayTypeWithIdentifier(kBloodPressureDisplayTypeIdentifier);
        // Falls back to the item's own display type if the fixed identifier finds none; without
        // either, the pair is left out.
        if (!type)
            type = item->displayType();
        if (type)
            items[type] = std::move(item);
    }
    return items;
}

// The result is both the section's position in the order and the index of its title in
// titleForSectionIdentifier, so the two methods must change together. Category 10, for example,
// gives 2, which is titled MINDFULNESS and comes after FAVORITES and FITNESS.
uint64_t VLTodayDayViewController::sectionIdentifierForDisplayType(
    const healthui::PVDisplayTypePtr& displayType) {
    // Being a favorite outranks the category, so a type appears in one section only and moves when
    // it is marked or unmarked.
    if (profile_->favoriteDisplayTypesController()->displayTypeIsFavorited(displayType))
        return 0;
    switch (displayType->categoryIdentifier()) {
        case 2:
            return 1;
        case 10:
            return 2;
        case 5:
            return 3;
        case 4:
            return 4;
        case 6:
            return 6;
        case 9:
            return 7;
        case 8:
            return 8;
        case 3:
            return 9;
        case 1:
            return 10;
        case 7:
            health::PVLogTivoran().fault("Me types should not be appearing in the Today tab.");
            return 11;
        default:
            return 5;
    }
}

std::string VLTodayDayViewController::titleForSectionIdentifier(uint64_t identifier) {
    static const char* const keys[] = {
        "FAVORITES",           "FITNESS", "MINDFULNESS",       "SLEEP",
        "NUTRITION",           "HEART",   "BODY_MEASUREMENTS", "HEALTH_DOCUMENTS",
        "REPRODUCTIVE_HEALTH", "RESULTS", "VITAL_SIGNS"};
    if (identifier == 0)
        return base::localizedString(keys[0], "Tivoran-Localizable", "");
    // The table above has eleven keys, 0 to 10, so this check also bounds the array index.
    // Identifier 11 falls through to the logged fallback.
    if (identifier <= 10)
        return healthui::PVLocalizedStringFromTable(keys[identifier],
                                                    healthui::PVCorlithStringsTableName, "");
    health::PVLogTivoran().fault(
        "Display types should not be showing up in Other on the Today tab.");
    return "Other";
}

// Groups the item types by section and orders each group. Needs items_ to be set, which the caller
// checks. A section comes into being with its first type, so none is ever empty.
void VLTodayDayViewController::computeSections() {
    std::map<uint64_t, std::vector<healthui::PVDisplayTypePtr>> sections;
    for (const auto& [type, item] : *items_)
        sections[sectionIdentifierForDisplayType(type)].push_back(type);
    for (auto& [identifier, types] : sections) {
        std::stable_sort(types.begin(), types.end(), [&](const auto& a, const auto& b) {
            const auto& left = items_->at(a);
            const auto& right = items_->at(b);
            const bool leftActivity = left->containsActivitySummary();
            const bool rightActivity = right->containsActivitySummary();
            // The activity row leads its section whatever its date. After it come the most
            // recently updated types: 10:00 stands before 09:00, and an item without a date counts
            // as distantPast and goes last. Equal dates are settled by identifier, which keeps the
            // order the same between reloads.
            if (leftActivity != rightActivity)
                return leftActivity;
            const auto leftDate = left->lastUpdated().value_or(base::Date::distantPast());
            const auto rightDate = right->lastUpdated().value_or(base::Date::distantPast());
            if (leftDate != rightDate)
                return leftDate > rightDate;
            return a->displayTypeIdentifier() < b->displayTypeIdentifier();
        });
    }
    orderedSectionIDs_.clear();
    // The map iterates in ascending key order, which gives the table its section order:
    // identifiers 4, 0 and 1 become 0, 1, 4. This has to happen before the map is moved away
    // below.
    for (const auto& [identifier, types] : sections)
        orderedSectionIDs_.push_back(identifier);
    sectionIDsToOrderedDisplayTypes_ = std::move(sections);
}

void VLTodayDayViewController::updateIfFavoritesAndDataAvailable() {
    BASE_ASSERT_MAIN_THREAD();
    // Sections depend on the favorites, so nothing is computed until those have loaded;
    // favoriteDisplayTypesControllerReady then calls this again.
    if (!profile_->favoriteDisplayTypesController()->hasLoadedInitialState() || !items_)
        return;
    health::PVLogTivoran().info(base::format("%@ New computed summary item count: %ld", logPrefix(),
                                             static_cast<int64_t>(items_->size())));
    computeSections();
    // Recorded heights belong to cells, and after this change a cell may stand for another type,
    // so they are dropped before the reload asks for heights.
    heightOverrides_.clear();
    updateVisibility();
    if (isViewLoaded())
        tableView()->reloadData();
}

// Picks one of three states: activity indicator while the queries run, message once they have
// returned nothing, or a scrollable list. It does nothing before the view loads, so viewDidLoad
// calls it again.
void VLTodayDayViewController::updateVisibility() {
    if (!isViewLoaded())
        return;
    const bool empty = !items_ || items_->empty();
    if (haveQueriesReturned_)
        activityIndicator_->stopAnimating();
    else
        activityIndicator_->startAnimating();
    auto table = tableView();
    table->setScrollEnabled(haveQueriesReturned_ && !empty);
    const bool hideNoContent = !(empty && haveQueriesReturned_);
    isNoContentViewHidden_ = hideNoContent;
    // The message view is created the first time a finished day turns out empty; before that there
    // is nothing to hide.
    if (hideNoContent && !noContentView_)
        return;
    if (!noContentView_) {
        noContentView_ =
            base::make<VLTodayDayNoContentView>(table->bounds(), profile_->healthStore());
        table->backgroundView()->addSubview(noContentView_);
    }
    noContentView_->setHidden(hideNoContent);
    const auto insets = table->adjustedContentInset();
    // Puts the title's baseline at the middle of the area between the insets: a table 800 high
    // with insets of 100 and 50 gives (800 - 150) / 2 = 325.
    noContentView_->setTitleBaselineOffset(
        roundHalfAway((table->frame().height() - insets.top - insets.bottom) / 2));
}

void VLTodayDayViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    auto table = tableView();
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setShowsVerticalScrollIndicator(false);
    table->setEstimatedSectionHeaderHeight(VLTodayDaySectionHeaderView::preferredHeight());
    auto background = std::make_shared<ui::View>();
    background->addSubview(activityIndicator_);
    // The background must be in place before updateVisibility, which may add the message view to
    // it.
    table->setBackgroundView(background);
    updateVisibility();
}

void VLTodayDayViewController::viewDidLayoutSubviews() {
    healthui::PVTableViewController::viewDidLayoutSubviews();
    auto table = tableView();
    const auto insets = table->adjustedContentInset();
    const double h = table->bounds().height();
    // Half the difference between the middle of the full height and that of the inset height. With
    // a height of 800 and insets of 100 and 50 it is (400 - 325) / 2 = 37.5, so the indicator is
    // centred at 437.5 before its origin is rounded to a whole point.
    const double offset =
        (roundHalfAway(h / 2) - roundHalfAway((h - insets.bottom - insets.top) / 2)) / 2;
    const gfx::Size size = activityIndicator_->sizeThatFits({0, 0});
    const gfx::Rect frame = table->frame();
    activityIndicator_->setFrame({std::round(frame.width() / 2 - size.width / 2),
                                  std::round(frame.height() / 2 + offset - size.height / 2),
                                  size.width, size.height});
    // The message view exists only after an empty day; once made it has to follow each new table
    // size.
    if (noContentView_) {
        noContentView_->setFrame({0, 0, frame.width(), frame.height()});
        noContentView_->setTitleBaselineOffset(
            roundHalfAway((frame.height() - insets.top - insets.bottom) / 2));
    }
}

// Finds the row that shows a type, or nothing if the type is null, has no object type or is not
// listed.
std::optional<ui::IndexPath> VLTodayDayViewController::indexPathForDisplayType(
    const healthui::PVDisplayTypePtr& displayType) {
    if (!displayType || !displayType->objectType())
        return std::nullopt;
    const uint64_t identifier = sectionIdentifierForDisplayType(displayType);
    const auto section = sectionIDsToOrderedDisplayTypes_.find(identifier);
    if (section == sectionIDsToOrderedDisplayTypes_.end() || section->second.empty())
        return std::nullopt;
    const auto& types = section->second;
    const int64_t code = displayType->objectType()->code();
    // Compares object type codes and not pointers, so another instance for the same data type
    // still matches.
    const auto row = std::find_if(types.begin(), types.end(), [&](const auto& type) {
        return type->objectType() && type->objectType()->code() == code;
    });
    const auto position =
        std::find(orderedSectionIDs_.begin(), orderedSectionIDs_.end(), identifier);
    if (row == types.end() || position == orderedSectionIDs_.end())
        return std::nullopt;
    // A section's index is its place among the sections present, not its identifier: with
    // identifiers 0, 1 and 4, section 4 has index 2.
    return ui::IndexPath{position - orderedSectionIDs_.begin(), row - types.begin()};
}

std::shared_ptr<VLDashboardSummaryItem> VLTodayDayViewController::itemAtIndexPath(
    const ui::IndexPath& indexPath) const {
    // Paths outside the current sections or rows give null, which keeps the lookups below within
    // range.
    if (indexPath.section < 0 ||
        indexPath.section >= static_cast<int64_t>(orderedSectionIDs_.size()))
        return nullptr;
    const auto& types = sectionIDsToOrderedDisplayTypes_.at(orderedSectionIDs_[indexPath.section]);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(types.size()) || !items_)
        return nullptr;
    const auto found = items_->find(types[indexPath.row]);
    return found == items_->end() ? nullptr : found->second;
}

// Both the cell and the height methods ask this, so the activity cell and its fixed height go to
// the same row. False for every path when the day has no activity entry.
bool VLTodayDayViewController::isActivityRow(const ui::IndexPath& indexPath) {
    const auto type = profile_->displayTypeController()->displayTypeForObjectType(
        health::PVObjectType::dataTypeWithCode(health::PVDataTypeActivitySummary));
    const auto path = indexPathForDisplayType(type);
    return path && *path == indexPath;
}

int64_t VLTodayDayViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int64_t>(orderedSectionIDs_.size());
}

int64_t VLTodayDayViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    if (section < 0 || section >= static_cast<int64_t>(orderedSectionIDs_.size()))
        return 0;
    return static_cast<int64_t>(
        sectionIDsToOrderedDisplayTypes_.at(orderedSectionIDs_[section]).size());
}

std::shared_ptr<ui::TableViewCell> VLTodayDayViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    if (isActivityRow(indexPath)) {
        auto cell = std::dynamic_pointer_cast<VLActivityTodayWidgetTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(kActivityCellIdentifier));
        if (!cell)
            cell = base::make<VLActivityTodayWidgetTableViewCell>(
                ui::TableViewCellStyle::Default, kActivityCellIdentifier, profile_);
        // This cell reads the activity summary directly, while the other rows are fed with the
        // item for their path.
        cell->setActivitySummary(activitySummary_, false);
        return cell;
    }
    // A failed cast and an empty reuse queue both give null here and lead to a new cell. The list
    // passes itself as the delegate of new cells.
    auto cell = std::dynamic_pointer_cast<VLCurrentValueTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = base::make<VLCurrentValueTableViewCell>(
            kCellIdentifier, profile_->dateCache(),
            std::static_pointer_cast<VLTodayDayViewController>(shared_from_this()));
    cell->setPrimaryValueSource(itemAtIndexPath(indexPath));
    return cell;
}

double VLTodayDayViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                         const ui::IndexPath& indexPath) {
    // The order matters: the activity row has a fixed height, then a height recorded for a cell
    // wins, then large text is measured, and the standard height is the last resort.
    if (isActivityRow(indexPath))
        return VLActivityTodayWidgetTableViewCell::preferredCellHeight();
    for (const auto& [cell, height] : heightOverrides_) {
        // Overrides are kept per cell, so the cell's present path has to be asked for each time.
        const auto path = tableView.indexPathForCell(*cell);
        if (path && *path == indexPath)
            return height;
    }
    if (healthui::PVUIApplicationIsUsingAccessibilityContentSizeCategory()) {
        // One cell is kept just for measuring and is never shown. It gets an empty delegate, so it
        // cannot report a height back to the list.
        static std::shared_ptr<VLCurrentValueTableViewCell> sizing;
        if (!sizing)
            sizing = base::make<VLCurrentValueTableViewCell>(
                kCellIdentifier, nullptr, std::weak_ptr<VLCurrentValueTableViewCellDelegate>());
        sizing->setPrimaryValueSource(itemAtIndexPath(indexPath));
        return sizing->calculatedContentHeightForLargeTextWithSize({tableView.bounds().width(), 0});
    }
    return VLCurrentValueTableViewCell::preferredHeight();
}

double VLTodayDayViewController::estimatedHeightForRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    return heightForRowAtIndexPath(tableView, indexPath);
}

double VLTodayDayViewController::heightForHeaderInSection(ui::TableView& tableView,
                                                          int64_t section) {
    // A header used only for measuring, kept between calls. It is given the same title as the one
    // viewForHeaderInSection shows, so the height fits the wrapped text.
    static std::shared_ptr<VLTodayDaySectionHeaderView> sizing;
    if (!sizing)
        sizing = base::make<VLTodayDaySectionHeaderView>(kHeaderIdentifier);
    if (section < 0 || section >= static_cast<int64_t>(orderedSectionIDs_.size()))
        return 0;
    sizing->setTitle(titleForSectionIdentifier(orderedSectionIDs_[section]));
    return sizing->heightThatFits(tableView.bounds().width());
}

std::shared_ptr<ui::View> VLTodayDayViewController::viewForHeaderInSection(ui::TableView& tableView,
                                                                           int64_t section) {
    auto header = std::dynamic_pointer_cast<VLTodayDaySectionHeaderView>(
        tableView.dequeueReusableHeaderFooterViewWithIdentifier(kHeaderIdentifier));
    if (!header)
        header = base::make<VLTodayDaySectionHeaderView>(kHeaderIdentifier);
    // A reused header still carries its former title, so the title is set on each use.
    if (section >= 0 && section < static_cast<int64_t>(orderedSectionIDs_.size()))
        header->setTitle(titleForSectionIdentifier(orderedSectionIDs_[section]));
    return header;
}

void VLTodayDayViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                       const ui::IndexPath& indexPath) {
    // The day scope is selected before the delegate is told, so whatever the delegate opens
    // already finds it.
    profile_->selectedTimeScopeController()->setSelectedTimeScope(kDayTimeScope);
    const auto item = itemAtIndexPath(indexPath);
    auto delegate = delegate_.lock();
    if (item && delegate)
        delegate->dayViewController(*this, item->displayType());
}

void VLTodayDayViewController::favoriteDisplayTypesControllerReady(
    VLFavoriteDisplayTypesController&) {
    // The queries may have answered first and been left waiting for the favorites; this lets their
    // items through.
    updateIfFavoritesAndDataAvailable();
}

void VLTodayDayViewController::favoriteDisplayTypesControllerDidUpdate(
    VLFavoriteDisplayTypesController&) {
    // Marking a favorite changes only the grouping, so the existing items are sorted again without
    // a new query.
    updateIfFavoritesAndDataAvailable();
}

void VLTodayDayViewController::updateHeight(double height, VLCurrentValueTableViewCell& cell) {
    auto found = heightOverrides_.find(&cell);
    // An unchanged height ends here. Otherwise a cell that reports the same height after each
    // reload would cause the next one without end.
    if (found != heightOverrides_.end() && found->second == height)
        return;
    heightOverrides_[&cell] = height;
    std::weak_ptr<VLTodayDayViewController> weak =
        std::static_pointer_cast<VLTodayDayViewController>(shared_from_this());
    // The reload waits for a later turn of the main queue, so it does not run inside the cell's
    // own call.
    base::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock(); self && self->isViewLoaded())
            self->tableView()->reloadData();
    });
}
