/*
 * Drives a table of one category's display types, grouped by how recent their newest sample is,
 * together with a chart, an introduction video and recommended apps. unitsInSections_ holds the
 * types by model section; from it setupRowsInUse derives sectionTypes_, the table's section order,
 * and rowsForSection_, the row kinds, which the table callbacks read. Changes of dates, favourites
 * or the day end in setupSummariesAnimated, which moves types between sections in a delete pass
 * and an add pass. Table indexes hold until the next setupRowsInUse: read old ones before it and
 * new ones after it.
 */
#include "ViewControllers/HealthData/VLHealthDataCategoryViewController.h"

#include <algorithm>
#include <cmath>

#include "VLProfile.h"
#include "VLRuntimeClasses.h"
#include "VLSelectedTimeScopeController.h"
#include "VLStoreDataProvider.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"
#include "ViewControllers/HealthData/VLHealthDataCategoryNoDataTableViewCell.h"
#include "ViewControllers/HealthData/VLHealthDataCategoryTitleTableViewCell.h"
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoDataProvider.h"
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoPlayerViewController.h"
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoTableViewCell.h"
#include "ViewControllers/HealthData/Video/VLVideoURLManager.h"
#include "ViewControllers/Sources/VLStoreProductPage.h"
#include "ViewControllers/Today/VLActivityTodayWidgetTableViewCell.h"
#include "ViewControllers/Today/VLDashboardChartItem.h"
#include "base/Assert.h"
#include "base/Bundle.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/Collation.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "health/PVBehavior.h"
#include "health/PVObjectType.h"
#include "health/PVQueryExecutor.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeChartingRules.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVNavigationController.h"
#include "healthui/PVProfileBarButtonItem.h"
#include "healthui/PVUnitPreferenceController.h"
#include "media/Player.h"
#include "ui/app/Application.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"
#include "ui/views/TraitCollection.h"

namespace {

constexpr const char* kTable = "Tivoran-Localizable";
constexpr const char* kFirstTimeExperiencedKeyPrefix = "VLFirstTimeExperiencedKey_";
constexpr int64_t kActivitySummaryCode = 100;
constexpr double kDefaultRowHeight = 44;
// The smallest positive normal double: no visible height, yet not zero. It is returned for the
// table's headers and footers, since the titles here are ordinary rows.
constexpr double kNoHeight = 2.2250738585072014e-308;
constexpr auto kAnimation = ui::TableViewRowAnimation::Automatic;
// Sections whose emptiness the animated update turns into section changes.
constexpr int64_t kAnimatedSections[] = {2, 3, 4, 5, 6, 7, 9, 10};
// The model sections that can hold display types. The chart, the video and the apps are missing
// because their rows do not come from units.
constexpr int64_t kUnitSections[] = {2, 3, 4, 5, 6, 7, 9, 10};

const base::Logger& logger() {
    static const base::Logger log("Health", "Tivoran");
    return log;
}

std::string localized(const std::string& key) {
    return base::localizedString(key, kTable, "");
}

// The order of types within a section. It ignores case, and both the first sort and the later
// insertions use it; they must agree, or an insertion would look for its place in a list sorted
// differently.
bool nameLess(const healthui::PVDisplayTypePtr& a, const healthui::PVDisplayTypePtr& b) {
    return base::localizedCaseInsensitiveCompare(a->displayName(), b->displayName()) ==
           base::ComparisonResult::OrderedAscending;
}

// Decides whether a type is already in its section. The test goes by name and not by identifier,
// so it relies on the display names within a category differing in more than case.
bool sameName(const healthui::PVDisplayTypePtr& a, const healthui::PVDisplayTypePtr& b) {
    return base::localizedCaseInsensitiveCompare(a->displayName(), b->displayName()) ==
           base::ComparisonResult::OrderedSame;
}

// Accepts null and types without an object type, for which it returns false.
bool isActivitySummaryType(const healthui::PVDisplayTypePtr& type) {
    return type && type->objectType() && type->objectType()->code() == kActivitySummaryCode;
}

// Returns null both when the bundle has no such png and when the image cannot be loaded.
std::shared_ptr<gfx::Image> bundleImage(const std::string& name) {
    auto path = base::Bundle::main().pathForResource(name, "png");
    if (!path)
        return nullptr;
    auto image = gfx::Image::named(path->string());
    return image ? *image : nullptr;
}

// The screen of one display type until the detail page lands: its name as the
// title; it leads nowhere further.
class VLDisplayTypeStandInViewController : public ui::ViewController,
                                           public VLUserActivityResponder {
  public:
    explicit VLDisplayTypeStandInViewController(healthui::PVDisplayTypePtr displayType)
        : displayType_(std::move(displayType)) {}
    std::string className() const override { return "VLDisplayTypeStandInViewController"; }
    void didCreate() override {
        ui::ViewController::didCreate();
        setTitle(displayType_->displayName());
    }
    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    void applyChangeActivity(const base::Value&) override {}
    // Ends a chain of restored activities here: whatever the activity asks for, the empty
    // responder takes over.
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override {
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    }

  private:
    healthui::PVDisplayTypePtr displayType_;
};

}  // namespace

VLHealthDataCategoryViewController::VLHealthDataCategoryViewController(
    std::vector<healthui::PVDisplayTypePtr> displayTypes,
    std::shared_ptr<VLProfile> profile,
    std::optional<std::string> title,
    healthui::PVDisplayCategoryPtr category)
    : healthui::PVTableViewController(ui::TableViewStyle::Plain),
      profile_(std::move(profile)),
      displayTypes_(std::move(displayTypes)),
      category_(std::move(category)),
      selectedDate_(base::Clock::current().now()) {
    // The sorted list becomes the first content of the no-data section, and the insertions made
    // later count on that section being in name order.
    std::stable_sort(displayTypes_.begin(), displayTypes_.end(), nameLess);
    setTitle(std::move(title));
}

// The order matters: setupRowsInUse reads the video flag set by setupFirstTimeExperience and the
// units set by setupDefaultUnitSections. The observers are registered here and not in the
// constructor because they need a shared pointer to the screen, which does not exist during
// construction.
void VLHealthDataCategoryViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    setupFirstTimeExperience();
    for (const auto& type : displayTypes_) {
        // A type without an object type gets no entry. The passes that move types work from this
        // map, so such a type stays in the no-data section where it started.
        if (type->objectType())
            displayTypesByTypeCodes_[type->objectType()->code()] = type;
    }
    setupDefaultUnitSections();
    setupRowsInUse();
    setupObservers();
    loadStoreData();
}

// Stops what may outlive the screen: the running query in the health store and the time observer
// on a player that others may still hold.
VLHealthDataCategoryViewController::~VLHealthDataCategoryViewController() {
    if (activitySummaryQuery_)
        health::stopQuery(profile_->healthStore(), activitySummaryQuery_);
    if (player_ && playerObserver_)
        player_->removeTimeObserver(playerObserver_);
}

// --- Set-up ---------------------------------------------------------------------------

void VLHealthDataCategoryViewController::setupFirstTimeExperience() {
    // Without a named category there is no key to look up, so the flags keep their initial values
    // and no video provider is made; code that uses the provider therefore tests it for null.
    if (!category_ || category_->categoryName().empty())
        return;
    firstTimeExperienceCompleted_ = base::UserDefaults::standardUserDefaults()->boolForKey(
        kFirstTimeExperiencedKeyPrefix + category_->categoryName());
    // Decides where the video section stands, and is set just here. Finishing the video does not
    // change it, so the section keeps its place for the life of this screen and moves below the
    // dated sections when a screen is next created.
    showingVideoCell_ = !firstTimeExperienceCompleted_;
    videoDataProvider_ = std::make_shared<VLHealthDataCategoryVideoDataProvider>(category_);
}

// Puts every type in the no-data section; the first pass over the summaries then moves those with
// data. This sets up the rule the passes depend on: a type is in exactly one section at a time.
void VLHealthDataCategoryViewController::setupDefaultUnitSections() {
    unitsInSections_.clear();
    for (int64_t section : {0, 2, 3, 4, 5, 6, 7, 9, 10})
        unitsInSections_[section] = {};
    unitsInSections_[kNoData] = displayTypes_;
}

// Rebuilds the table's model from the units and flags. The order is chart, video if not yet
// completed, the dated sections, video if completed, apps, then the last two unit sections. For
// example, three ordinary types in one dated section give it four rows, a title and three value
// rows, so row n shows unit n - 1. A unit section without units is left out of the table and keeps
// an empty row list.
void VLHealthDataCategoryViewController::setupRowsInUse() {
    std::vector<int64_t> sections;
    std::map<int64_t, std::vector<uint64_t>> rows;
    if (shouldShowChartSection()) {
        sections.push_back(kChart);
        rows[kChart] = {kChartRow};
    } else {
        rows[kChart] = {};
    }
    // The first titled section below the chart gets the tall title and the dated ones after it the
    // short one. The flag is cleared by whichever comes first, the video section or a dated
    // section with units.
    bool tallTitlePending = true;
    if (showingVideoCell_) {
        // The section is listed even if it turns out to have no rows; the table then sees a
        // section with zero rows.
        sections.push_back(kInfo);
        if (shouldShowInfoSection()) {
            rows[kInfo] = {kTallTitleRow, kVideoRow};
            tallTitlePending = false;
        } else {
            rows[kInfo] = {};
        }
    }
    for (int64_t section : {2, 3, 4, 5, 6, 7}) {
        const Units& units = unitsInSections_[section];
        if (units.empty()) {
            rows[section] = {};
            continue;
        }
        sections.push_back(section);
        std::vector<uint64_t> list = {tallTitlePending ? kTallTitleRow : kTitleRow};
        for (const auto& unit : units)
            list.push_back(unit->isActivitySummary() ? kActivityRow : kCurrentValueRow);
        rows[section] = std::move(list);
        tallTitlePending = false;
    }
    if (!showingVideoCell_) {
        // Here a video section that may not be shown gets no entry in the row map, which the
        // lookups treat like an empty list.
        sections.push_back(kInfo);
        if (shouldShowInfoSection())
            rows[kInfo] = {kTallTitleRow, kVideoRow};
    }
    if (shouldShowAppsSection()) {
        sections.push_back(kApps);
        rows[kApps] = {kTallTitleRow, kAppsRow};
    } else {
        rows[kApps] = {};
    }
    for (int64_t section : {9, 10}) {
        const Units& units = unitsInSections_[section];
        if (units.empty()) {
            rows[section] = {};
            continue;
        }
        // The hidden section also gets its rows in the model, although numberOfRowsInSection
        // reports none for it.
        sections.push_back(section);
        std::vector<uint64_t> list = {kTallTitleRow};
        list.insert(list.end(), units.size(), kNoDataRow);
        rows[section] = std::move(list);
    }
    // Both members are replaced together at the end, so sections and rows match again when this
    // returns. From here on, table indexes read earlier may point to other sections.
    sectionTypes_ = std::move(sections);
    rowsForSection_ = std::move(rows);
}

void VLHealthDataCategoryViewController::setupObservers() {
    auto self = base::sharedFrom(this);
    profile_->dateCache()->addObserver(self);
    profile_->favoriteDisplayTypesController()->addObserver(self);
    profile_->sampleTypeDateRangeController()->addObserver(self);
    auto& center = base::NotificationCenter::defaultCenter();
    // The callbacks hold the screen weakly: the screen owns the tokens, and a strong reference in
    // a callback could keep the screen alive through its own observer.
    std::weak_ptr<VLHealthDataCategoryViewController> weak = self;
    auto reload = [weak](const base::Notification&) {
        // Nothing is lost when the view is not loaded, because viewWillAppear sorts the types and
        // reloads the table anyway.
        if (auto screen = weak.lock(); screen && screen->isViewLoaded())
            screen->tableView()->reloadData();
    };
    auto main = base::DispatchQueue::main();
    notificationTokens_.push_back(
        center.addObserver(healthui::PVUnitPreferenceControllerUnitPreferencesDidChangeNotification,
                           nullptr, main, reload));
    notificationTokens_.push_back(
        center.addObserver(ui::Application::SignificantTimeChangeNotification, nullptr, main,
                           [weak](const base::Notification&) {
                               // The sections depend on today's date, so at midnight a type can
                               // leave the today section without any new sample. A reload would
                               // not be enough; the types have to be sorted again.
                               if (auto screen = weak.lock())
                                   screen->setupSummariesAnimated(true);
                           }));
    notificationTokens_.push_back(
        center.addObserver(base::Locale::currentLocaleDidChangeNotification, nullptr, main,
                           [weak](const base::Notification& notification) {
                               auto screen = weak.lock();
                               if (!screen)
                                   return;
                               for (auto& [identifier, item] : screen->dashboardChartItems_)
                                   item->invalidateChart();  // formatted again for the new locale
                               if (screen->isViewLoaded())
                                   screen->tableView()->reloadData();
                               (void)notification;
                           }));
    notificationTokens_.push_back(
        center.addObserver(VLStoreDataProviderParcelisDataIsAvailableNotification, nullptr, main,
                           [weak](const base::Notification&) {
                               // Asks again for store data once the provider reports that it can
                               // supply it, since the request made in didCreate may have come too
                               // early.
                               if (auto screen = weak.lock())
                                   screen->loadStoreData();
                           }));
    notificationTokens_.push_back(
        center.addObserver(VLStoreDataProviderReceivedStoreDataNotification, nullptr, main,
                           [weak](const base::Notification& notification) {
                               if (auto screen = weak.lock())
                                   screen->showAppsRowIfNecessary(notification);
                           }));
    notificationTokens_.push_back(center.addObserver(
        healthui::PVDisplayTypeControllerDisplayTypeStringValuesChangedNotification, nullptr,
        nullptr, reload));
}

// Makes the chart items once, on the first pass. As every type is in some section, types without
// data get an item too, so a type that later receives its first sample already has one. The
// activity summary is skipped because its row is filled from activitySummary_.
void VLHealthDataCategoryViewController::setupDashboardChartItems() {
    if (dashboardChartItemsMade_)
        return;
    dashboardChartItemsMade_ = true;
    for (const auto& [section, units] : unitsInSections_) {
        for (const auto& unit : units) {
            if (unit->isActivitySummary())
                continue;
            auto category =
                profile_->displayCategoryController()->categoryWithID(unit->categoryIdentifier());
            dashboardChartItems_[unit->displayTypeIdentifier()] = base::make<VLDashboardChartItem>(
                unit, true, category, profile_, profile_->healthStore());
        }
    }
}

// --- Tests of the category ------------------------------------------------------------

bool VLHealthDataCategoryViewController::isActivityCategory() const {
    return category_ && category_->categoryID() == 2;
}

bool VLHealthDataCategoryViewController::isHeartCategory() const {
    return category_ && category_->categoryID() == 11;
}

bool VLHealthDataCategoryViewController::shouldShowInfoSection() const {
    return category_ && category_->isTopLevelCategory();
}

// The answer can change while the screen is open, as store data arrives. showAppsRowIfNecessary
// compares it with the rows in use to find out whether the table has to change.
bool VLHealthDataCategoryViewController::shouldShowAppsSection() const {
    // The device configuration is loaded only when there are apps to offer.
    if (!category_ ||
        !VLStoreDataProvider::sharedInstance()->hasLocalStoreDataForPVDisplayCategory(*category_))
        return false;
    return VLProfileConnectionClass().sharedConnection().isOnDeviceAppInstallationAllowed();
}

void VLHealthDataCategoryViewController::loadStoreData() {
    if (category_)
        VLStoreDataProvider::sharedInstance()->downloadStoreDataForPVCategoryIfNecessary(
            *category_);
}

// Brings the apps section in line with newly received store data. It inserts or deletes the
// section when the wanted state differs from the listed one, and does nothing when they agree.
void VLHealthDataCategoryViewController::showAppsRowIfNecessary(
    const base::Notification& notification) {
    if (!isViewLoaded() || !category_)
        return;
    const auto* identifier =
        notification.userInfoValue<std::string>(VLStoreDataProviderTypeIdentifierKey);
    // The notification goes out for whichever category's data arrived, so one that names another
    // category, or none, is ignored.
    const auto mine = VLStoreDataProvider::typeIdentifierForPVDisplayCategory(*category_);
    if (!identifier || !mine || *identifier != *mine)
        return;
    const bool show = shouldShowAppsSection();
    const bool listed = !rowsInSection(kApps).empty();
    if (show == listed)
        return;
    if (show) {
        // The rows are rebuilt first because the section has no table index until it is in
        // sectionTypes_.
        setupRowsInUse();
        tableView()->insertSections({tableViewSectionForCategoryDetailSection(kApps)},
                                    ui::TableViewRowAnimation::Automatic);
        // Hands over the items that came with the notification, so the new row need not wait for
        // the cell's own request to the provider.
        if (const auto* items =
                notification.userInfoValue<base::Value::Array>(VLStoreDataProviderStoreDataKey))
            appSwooshCell()->setStoreItems(*items);
        return;
    }
    // The index is read before the rebuild, which takes the section out of the list. If it has no
    // index, a full reload replaces the animated deletion.
    const int64_t section = tableViewSectionForCategoryDetailSection(kApps);
    setupRowsInUse();
    if (section == kNotFound)
        tableView()->reloadData();
    else
        tableView()->deleteSections({section}, ui::TableViewRowAnimation::Automatic);
}

// Makes the apps cell on first use and returns that same cell from then on, so its items survive
// scrolling. Callers must have checked category_, which is dereferenced here.
std::shared_ptr<VLAppSwooshTableViewCell> VLHealthDataCategoryViewController::appSwooshCell() {
    if (swooshCell_)
        return swooshCell_;
    swooshCell_ =
        base::make<VLAppSwooshTableViewCell>(category_, std::string("AppSwooshTableViewCell"));
    swooshCell_->setTag(kAppsRow);
    swooshCell_->setDelegate(base::sharedFrom<VLAppSwooshTableViewCellDelegate>(this));
    // The answer may come after the cell has gone, hence the weak reference. A failed request
    // leaves the cell with an empty list.
    std::weak_ptr<VLAppSwooshTableViewCell> weakCell = swooshCell_;
    VLStoreDataProvider::sharedInstance()->storeDataForPVDisplayCategory(
        *category_, [weakCell](std::optional<VLStoreDataProvider::StoreItems> items,
                               std::optional<base::Error>) {
            if (auto cell = weakCell.lock())
                cell->setStoreItems(items.value_or(VLStoreDataProvider::StoreItems{}));
        });
    return swooshCell_;
}

void VLHealthDataCategoryViewController::appsCell(VLAppSwooshTableViewCell&, int64_t storeID) {
    displayAppWithStoreID(storeID);
}

// The screen is passed as the page's delegate, so closing the page leads to
// productViewControllerDidFinish, which dismisses it.
void VLHealthDataCategoryViewController::displayAppWithStoreID(int64_t storeID) {
    storePageViewController_ = VLPresentStoreProductPage(
        *this, base::sharedFrom<storepage::SPProductViewControllerDelegate>(this), storeID);
}

void VLHealthDataCategoryViewController::productViewControllerDidFinish(
    storepage::SPProductViewController&) {
    dismissViewControllerAnimated(true);
}

bool VLHealthDataCategoryViewController::isActivitySummaryCode(int64_t typeCode) const {
    auto it = displayTypesByTypeCodes_.find(typeCode);
    return it != displayTypesByTypeCodes_.end() && isActivitySummaryType(it->second);
}

// --- The activity summary --------------------------------------------------------------

std::optional<base::Date> VLHealthDataCategoryViewController::activityReferenceDate() const {
    // Chooses the day whose activity summary is asked for, or nothing if there are no activity
    // samples. A newest date in the past is moved back 12 hours; one at or after now is replaced
    // by now. With now at 16:00, a newest date of 15:00 gives 03:00 the same day, 08:00 gives
    // 20:00 the day before, and 18:00 gives 16:00.
    auto range = profile_->sampleTypeDateRangeController()->dateRangeForSampleType(
        health::PVObjectType::activityCacheType());
    if (!range.maxValue())
        return std::nullopt;
    base::Date latest = *range.maxValue();
    base::Date now = base::Clock::current().now();
    if (latest < now) {
        // If the calendar cannot do the step, the date is moved back by 12 * 3600 = 43200 seconds
        // instead.
        return base::Calendar::current()
            .dateByAddingUnit(base::CalendarUnit::Hour, -12, latest)
            .value_or(base::Date(latest.timeIntervalSinceReferenceDate() - 12 * 3600));
    }
    return now;
}

// Replaces the running query with one for the reference day. The completion runs at once if there
// is no such day; otherwise it runs on the main queue after the first result and again after each
// update, so it must bear repeated calls. It should hold the screen weakly, because the screen
// holds the query and the query holds the completion.
void VLHealthDataCategoryViewController::setupActivitySummaryQueryWithCompletion(
    std::function<void()> completion) {
    auto reference = activityReferenceDate();
    if (!reference) {
        if (completion)
            completion();
        return;
    }
    base::Calendar calendar = base::Calendar::current();
    // Keeps just year, month and day, so the predicate picks out a day and the reference date's
    // time plays no part.
    base::DateComponents components = calendar.components(
        base::CalendarUnit::Year | base::CalendarUnit::Month | base::CalendarUnit::Day, *reference);
    components.setCalendar(calendar);
    auto predicate = health::PVQuery::predicateForActivitySummaryWithDateComponents(components);
    // The old query is stopped before its pointer is replaced; afterwards nothing here could reach
    // it to stop it.
    if (activitySummaryQuery_) {
        health::stopQuery(profile_->healthStore(), activitySummaryQuery_);
        activitySummaryQuery_.reset();
    }
    std::weak_ptr<VLHealthDataCategoryViewController> weak = base::sharedFrom(this);
    auto handler = [weak, completion](const std::shared_ptr<health::PVActivitySummaryQuery>&,
                                      std::optional<std::vector<health::PVActivitySummaryPtr>> list,
                                      std::optional<base::Error>) {
        // The results are stored on the main queue because the table callbacks read the same
        // members. The screen is looked up there and not earlier, as it may go away while the
        // block waits.
        base::DispatchQueue::main()->async([weak, completion, list] {
            auto screen = weak.lock();
            if (!screen)
                return;
            // Takes the last summary of the list. An error or an empty list clears the summary and
            // its date, so at the next pass the activity type counts as having no data.
            screen->activitySummary_ = list && !list->empty() ? list->back() : nullptr;
            screen->latestActivitySummaryDate_.reset();
            if (screen->activitySummary_) {
                base::Calendar calendar = base::Calendar::current();
                if (auto day = screen->activitySummary_->dateComponentsForCalendar(calendar))
                    screen->latestActivitySummaryDate_ = calendar.dateFromComponents(*day);
            }
            if (completion)
                completion();
        });
    };
    activitySummaryQuery_ = std::make_shared<health::PVActivitySummaryQuery>(predicate, handler);
    activitySummaryQuery_->setUpdateHandler(handler);
    health::executeQuery(profile_->healthStore(), activitySummaryQuery_);
}

// --- Sections of the summaries ---------------------------------------------------------

void VLHealthDataCategoryViewController::setupSummariesAnimated(bool animated) {
    // The common path for refreshing the sections. It works from dates already at hand in the
    // profile's date ranges and in latestActivitySummaryDate_, so these must be up to date before
    // the call.
    updateTableViewFromSummaries(createSummariesFromDisplayTypes(), animated);
    setupDashboardChartItems();
}

std::vector<health::PVSummaryPtr>
VLHealthDataCategoryViewController::createSummariesFromDisplayTypes() const {
    // Makes one summary per type, including types without data, for which distantPast stands in as
    // the date. The activity summary has its own date source, latestActivitySummaryDate_; the
    // others use the newest date of their sample range.
    std::vector<health::PVSummaryPtr> summaries;
    base::Calendar calendar = base::Calendar::current();
    for (const auto& type : displayTypes_) {
        std::optional<base::Date> date;
        if (type->isActivitySummary()) {
            date = latestActivitySummaryDate_;
        } else if (auto sample = type->sampleType()) {
            date = profile_->sampleTypeDateRangeController()
                       ->dateRangeForSampleType(sample)
                       .maxValue();
        }
        // The code -1 marks a type without an object type. latestSummariesInOrder drops it again
        // because the category's code map has no such entry.
        int64_t code = type->objectType() ? type->objectType()->code() : -1;
        summaries.push_back(std::make_shared<health::PVSummary>(
            code, std::any(), date.value_or(base::Date::distantPast()), calendar));
    }
    return summaries;
}

void VLHealthDataCategoryViewController::updateTableViewFromSummaries(
    const std::vector<health::PVSummaryPtr>& summaries,
    bool animated) {
    // As there is one summary per type, the list is empty just when the category has no types, and
    // then there is nothing to place.
    if (summaries.empty() && favoritedDisplayTypesSetForCurrentCategory().empty())
        return;
    SummaryMap byCode;
    for (const auto& summary : summaries)
        byCode[summary->typeCode()] = summary;
    filterSummariesIntoSections(byCode, animated);
}

std::set<healthui::PVDisplayTypePtr>
VLHealthDataCategoryViewController::favoritedDisplayTypesSetForCurrentCategory() const {
    // Narrows the profile's favourites, which may belong to other categories, to the types of this
    // one. If the controller has no list, none count as favourites.
    std::set<healthui::PVDisplayTypePtr> result;
    auto favourites = profile_->favoriteDisplayTypesController()->favoritedDisplayTypes();
    if (!favourites)
        return result;
    for (const auto& type : displayTypes_) {
        if (favourites->count(type))
            result.insert(type);
    }
    return result;
}

// Replaces latestSummaries_ and fills the gaps, so that each coded type has a summary. Without the
// placeholders, a type missing from the new summaries would be passed over by the move passes and
// stay in its old section instead of going to no data.
void VLHealthDataCategoryViewController::updateLatestSummariesWithNewSummaries(
    const SummaryMap& summaries) {
    SummaryMap latest = summaries;
    base::Calendar calendar = base::Calendar::current();
    for (const auto& [code, type] : displayTypesByTypeCodes_) {
        if (latest.count(code))
            continue;
        auto placeholder = std::make_shared<health::PVSummary>(code);
        placeholder->setLatestSampleDate(base::Date::distantPast());
        placeholder->setSummaryDatesUsingCalendar(calendar);
        latest[code] = placeholder;
    }
    latestSummaries_ = std::move(latest);
}

// Picks the one section a type belongs in; the first matching rule wins. The hidden heart types
// come before the favourites, so marking one of them as a favourite does not bring it back while
// it has data. After that a favourite goes to its section whatever its date, and the rest are
// sorted by date from newest to oldest.
int64_t VLHealthDataCategoryViewController::targetSectionForSummary(
    const health::PVSummary& summary) const {
    int64_t code = summary.typeCode();
    base::Date latest = summary.latestSampleDate();
    bool hasData = latest != base::Date::distantPast();
    // Applies just while there is data: without it, these three codes go through the rules below
    // like other types and can appear as favourites or under no data.
    if (isHeartCategory() && (code == 5 || code == 118 || code == 137) && hasData)
        return kHidden;
    for (const auto& favourite : favoritedDisplayTypesSetForCurrentCategory()) {
        if (favourite->objectType() && favourite->objectType()->code() == code)
            return kFavorites;
    }
    const auto& cache = *profile_->dateCache();
    base::Date today = cache.startOfDayMidnight();
    // The tests are "not before", so a limit belongs to the newer section: a sample at exactly
    // 00:00:00 today counts as today, and one at 23:59:59 yesterday goes on to the week test. A
    // date in the future also counts as today. Code 63 goes to this week even if its newest sample
    // is from today.
    if (!(latest < today))
        return code == 63 ? kThisWeek : kToday;
    if (!(latest < cache.startOfRollingWeek(today)))
        return kThisWeek;
    if (!(latest < cache.startOfRollingMonth(today)))
        return kThisMonth;
    if (!(latest < cache.startOfRollingYear(today)))
        return kThisYear;
    // distantPast fails the date tests above, so types without data end up here beside those with
    // very old data and are told apart by hasData.
    return hasData ? kOlder : kNoData;
}

// Returns a model path: the section is a model section and the row counts units from 0 without the
// title. Callers must convert both before giving them to the table.
ui::IndexPath VLHealthDataCategoryViewController::currentIndexPathForTypeCode(
    int64_t typeCode) const {
    for (const auto& [section, units] : unitsInSections_) {
        for (size_t row = 0; row < units.size(); ++row) {
            if (units[row]->objectType() && units[row]->objectType()->code() == typeCode)
                return ui::IndexPath::forRow(static_cast<int64_t>(row), section);
        }
    }
    // Reached if a coded type is in no section at all, which would mean that a delete pass ran
    // without its add pass.
    BASE_FAIL("Invalid type code not present in current PVDisplayTypes for this category");
}

std::vector<health::PVSummaryPtr> VLHealthDataCategoryViewController::latestSummariesInOrder(
    bool forDeletion) const {
    std::vector<health::PVSummaryPtr> order;
    for (const auto& [code, summary] : latestSummaries_) {
        // Drops codes unknown to the category, such as -1. The comparison below looks codes up
        // with at(), which throws for a missing one.
        if (displayTypesByTypeCodes_.count(code))
            order.push_back(summary);
    }
    // Deletion runs bottom-up by name, the activity type last, so that each
    // recorded row is the row before the update; insertion runs the other way.
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        bool aActivity = isActivitySummaryCode(a->typeCode());
        bool bActivity = isActivitySummaryCode(b->typeCode());
        if (aActivity != bActivity)
            return forDeletion ? bActivity : aActivity;
        const auto& aType = displayTypesByTypeCodes_.at(a->typeCode());
        const auto& bType = displayTypesByTypeCodes_.at(b->typeCode());
        return forDeletion ? nameLess(bType, aType) : nameLess(aType, bType);
    });
    return order;
}

// Takes the types whose section has changed out of the model and returns their table rows as they
// were before the update. Say a section holds A, B and C, and A and C leave: C goes first from
// unit 2, table row 3, then A from unit 0, table row 1. Taking A first would have moved C to unit
// 1 and recorded row 2, which is B's. The add pass must follow, or the removed types would be in
// no section.
std::vector<ui::IndexPath>
VLHealthDataCategoryViewController::tableViewIndexPathsToDeleteFromLatestSummaries() {
    auto order = latestSummariesInOrder(true);
    auto tableSections = tableViewSectionsFromCategoryDetailSections();
    std::vector<ui::IndexPath> paths;
    for (const auto& summary : order) {
        ui::IndexPath current = currentIndexPathForTypeCode(summary->typeCode());
        int64_t target = targetSectionForSummary(*summary);
        // A type already in the right section is not touched, so its row stays still during the
        // animation.
        if (target == current.section)
            continue;
        Units& units = unitsInSections_[current.section];
        units.erase(units.begin() + current.row);
        // The added 1 accounts for the title in row 0. The section index is still the old one,
        // because setupRowsInUse has not yet run.
        paths.push_back(ui::IndexPath::forRow(current.row + 1, tableSections[current.section]));
    }
    return paths;
}

// Puts the types removed by the delete pass into their new sections and returns model paths. Names
// are handled in rising order, so a later insertion does not shift a recorded row. With B and D
// present, adding A and C gives A row 0 and C row 2 in A, B, C, D; with C first, its recorded row
// 1 would be out of date once A went in.
std::vector<ui::IndexPath>
VLHealthDataCategoryViewController::modelIndexPathsToAddFromLatestSummaries() {
    auto order = latestSummariesInOrder(false);
    std::vector<ui::IndexPath> paths;
    for (const auto& summary : order) {
        int64_t target = targetSectionForSummary(*summary);
        const auto& entry = displayTypesByTypeCodes_.at(summary->typeCode());
        Units& units = unitsInSections_[target];
        if (units.empty()) {
            units.push_back(entry);
            paths.push_back(ui::IndexPath::forRow(0, target));
            continue;
        }
        bool inPlace = false;
        std::optional<size_t> insertAt;
        for (size_t i = 0; i < units.size(); ++i) {
            const auto& unit = units[i];
            // Types that did not move are found here and left alone. This test has to come before
            // the ordering tests, or a type could be inserted a second time.
            if (sameName(unit, entry)) {
                inPlace = true;
                break;
            }
            // The activity summary goes to the top of its section whatever its name; in the
            // no-data section it is placed by name like the others.
            if (isActivitySummaryType(entry) && target != kNoData) {
                insertAt = i;
                break;
            }
            // The activity summary is skipped as a neighbour, so no other type is put in front of
            // it because of its name.
            if (!isActivitySummaryType(unit) && nameLess(entry, unit)) {
                insertAt = i;
                break;
            }
        }
        if (inPlace)
            continue;
        if (!insertAt) {
            units.push_back(entry);
            paths.push_back(ui::IndexPath::forRow(static_cast<int64_t>(units.size()) - 1, target));
        } else {
            units.insert(units.begin() + static_cast<std::ptrdiff_t>(*insertAt), entry);
            paths.push_back(ui::IndexPath::forRow(static_cast<int64_t>(*insertAt), target));
        }
    }
    return paths;
}

// Counts units without the title row, so a count of 0 means that the section is not in the table.
std::map<int64_t, size_t> VLHealthDataCategoryViewController::rowCountPerSection() const {
    std::map<int64_t, size_t> counts;
    for (int64_t section : kUnitSections) {
        auto it = unitsInSections_.find(section);
        counts[section] = it == unitsInSections_.end() ? 0 : it->second.size();
    }
    return counts;
}

// Gives the current table index of each unit section, or kNotFound for one that is not listed.
// filterSummariesIntoSections takes a copy before the model changes, because deletions need the
// old indexes.
std::map<int64_t, int64_t>
VLHealthDataCategoryViewController::tableViewSectionsFromCategoryDetailSections() const {
    std::map<int64_t, int64_t> sections;
    for (int64_t section : kUnitSections)
        sections[section] = tableViewSectionForCategoryDetailSection(section);
    return sections;
}

// Moves the types to the sections their summaries call for and brings the table along, with a
// plain reload or with animated changes. The animated way needs a fixed order: note the old counts
// and indexes, run the delete pass, run the add pass, rebuild the rows, then look up the new
// indexes.
void VLHealthDataCategoryViewController::filterSummariesIntoSections(const SummaryMap& summaries,
                                                                     bool animated) {
    updateLatestSummariesWithNewSummaries(summaries);
    // Without animation the two passes are run for their effect on unitsInSections_; the paths
    // they return are not needed, since a reload reads the whole model again.
    if (!animated || !isViewLoaded()) {
        (void)tableViewIndexPathsToDeleteFromLatestSummaries();
        (void)modelIndexPathsToAddFromLatestSummaries();
        setupRowsInUse();
        if (isViewLoaded())
            tableView()->reloadData();
        return;
    }
    auto table = tableView();
    auto oldCounts = rowCountPerSection();
    auto oldSections = tableViewSectionsFromCategoryDetailSections();
    table->beginUpdates();
    auto deleted = tableViewIndexPathsToDeleteFromLatestSummaries();
    if (!deleted.empty())
        table->deleteRowsAtIndexPaths(deleted, kAnimation);
    auto added = modelIndexPathsToAddFromLatestSummaries();
    // Must stand between the add pass, whose units it turns into rows, and the index lookups
    // below, which need the new section order.
    setupRowsInUse();
    std::vector<ui::IndexPath> addedRows;
    for (const auto& path : added)
        addedRows.push_back(ui::IndexPath::forRow(
            path.row + 1, tableViewSectionForCategoryDetailSection(path.section)));
    auto newCounts = rowCountPerSection();
    // The hidden section (10) is inserted and deleted like the others.
    if (!deleted.empty()) {
        // A section that loses its last unit goes away as a whole, title included. Its index comes
        // from the old map because it no longer has a new one.
        std::set<int64_t> gone;
        for (int64_t section : kAnimatedSections) {
            if (oldCounts[section] >= 1 && newCounts[section] == 0)
                gone.insert(oldSections[section]);
        }
        if (!gone.empty())
            table->deleteSections(gone, kAnimation);
    }
    if (!added.empty()) {
        // A section that gets its first unit is inserted with its title row. For example, the sole
        // type of table section 0 moves to an empty section that takes its place: row 1 of old
        // section 0 and the section itself are deleted, then a new section 0 is inserted with its
        // title in row 0 and the type in row 1.
        std::set<int64_t> fresh;
        std::vector<ui::IndexPath> titles;
        for (int64_t section : kAnimatedSections) {
            if (oldCounts[section] == 0 && newCounts[section] >= 1) {
                int64_t index = tableViewSectionForCategoryDetailSection(section);
                fresh.insert(index);
                // The hidden section shows no rows, not even its title.
                if (section != kHidden)
                    titles.push_back(ui::IndexPath::forRow(0, index));
            }
        }
        if (!fresh.empty())
            table->insertSections(fresh, kAnimation);
        if (!titles.empty())
            table->insertRowsAtIndexPaths(titles, kAnimation);
        // numberOfRowsInSection reports 0 for the hidden section, so inserting rows there would
        // contradict the count the table gets after the update.
        std::vector<ui::IndexPath> visibleAdded;
        for (size_t i = 0; i < added.size(); ++i) {
            if (added[i].section != kHidden)
                visibleAdded.push_back(addedRows[i]);
        }
        if (!visibleAdded.empty())
            table->insertRowsAtIndexPaths(visibleAdded, kAnimation);
    }
    table->endUpdates();
}

// Adds or removes the chart section when the wanted state differs from the rows in use. As with
// the apps, the index is read before the rebuild for a removal and after it for an insertion.
void VLHealthDataCategoryViewController::showChartRowIfNecessary() {
    if (!isViewLoaded())
        return;
    bool show = shouldShowChartSection();
    bool shown = !rowsForSection_[kChart].empty();
    if (show == shown)
        return;
    auto table = tableView();
    if (shown) {
        int64_t index = tableViewSectionForCategoryDetailSection(kChart);
        setupRowsInUse();
        if (index == kNotFound)
            table->reloadData();
        else
            table->deleteSections({index}, kAnimation);
        return;
    }
    setupRowsInUse();
    int64_t index = tableViewSectionForCategoryDetailSection(kChart);
    table->beginUpdates();
    table->insertSections({index}, kAnimation);
    table->insertRowsAtIndexPaths({ui::IndexPath::forRow(0, index)}, kAnimation);
    table->endUpdates();
}

// --- Model access ----------------------------------------------------------------------

const std::vector<healthui::PVDisplayTypePtr>& VLHealthDataCategoryViewController::unitsInSection(
    int64_t section) const {
    // The function returns a reference, so an unknown section needs an empty list that outlives
    // the call.
    static const Units none;
    auto it = unitsInSections_.find(section);
    return it == unitsInSections_.end() ? none : it->second;
}

std::vector<uint64_t> VLHealthDataCategoryViewController::rowsInSection(int64_t section) const {
    auto it = rowsForSection_.find(section);
    return it == rowsForSection_.end() ? std::vector<uint64_t>{} : it->second;
}

// Translates a table index into a model section, and the next function does the reverse. Both go
// by sectionTypes_, so a result is good until the next setupRowsInUse. An index out of range gives
// kNotFound.
int64_t VLHealthDataCategoryViewController::categoryDetailSectionForTableViewSection(
    int64_t tableSection) const {
    if (tableSection < 0 || tableSection >= static_cast<int64_t>(sectionTypes_.size()))
        return kNotFound;
    return sectionTypes_[static_cast<size_t>(tableSection)];
}

int64_t VLHealthDataCategoryViewController::tableViewSectionForCategoryDetailSection(
    int64_t section) const {
    auto it = std::find(sectionTypes_.begin(), sectionTypes_.end(), section);
    return it == sectionTypes_.end() ? kNotFound : it - sectionTypes_.begin();
}

// Tells what a table row shows, or nothing for a position outside the model. Callers can compare
// the result directly with a row kind, since an empty optional equals none of them.
std::optional<uint64_t> VLHealthDataCategoryViewController::rowKindAt(
    const ui::IndexPath& indexPath) const {
    auto it = rowsForSection_.find(categoryDetailSectionForTableViewSection(indexPath.section));
    if (it == rowsForSection_.end() || indexPath.row < 0 ||
        indexPath.row >= static_cast<int64_t>(it->second.size()))
        return std::nullopt;
    return it->second[static_cast<size_t>(indexPath.row)];
}

std::string VLHealthDataCategoryViewController::titleForSection(int64_t section) const {
    switch (section) {
        case kInfo:
            // This title is the video's description; without a provider or a description it is
            // empty.
            return videoDataProvider_ ? videoDataProvider_->descriptionText().value_or("") : "";
        case kFavorites:
            return localized("FAVORITES");
        case kToday:
            return localized("TODAY");
        case kThisWeek:
            return localized("THIS_WEEK");
        case kThisMonth:
            return localized("THIS_MONTH");
        case kThisYear:
            return localized("THIS_YEAR");
        case kOlder:
            return localized("OLDER");
        case kApps:
            return localized("RECOMMENDED_APPS");
        case kNoData:
            return localized("NO_RECORDED_DATA");
        case kHidden:
            return localized("HIDDEN");
        default:
            return {};
    }
}

// --- View ------------------------------------------------------------------------------

void VLHealthDataCategoryViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    auto table = tableView();
    table->setBackgroundColor(gfx::Color::systemBackground());
    table->setHidesTableHeaderViewAutomatically(true);
    table->setEstimatedRowHeight(VLCurrentValueTableViewCell::preferredHeight());
    table->setRowHeight(ui::TableViewAutomaticDimension);
    table->setSeparatorInset({0, 20, 0, 0});
    table->setLayoutMargins({0, 20, 0, 20});
    // An empty footer 40 points high leaves room below the last row.
    auto footer = base::make<ui::View>();
    footer->setFrame({0, 0, 0, 40});
    footer->setBackgroundColor(gfx::Color::systemBackground());
    table->setTableFooterView(footer);
    // The items are cleared before the profile item is put back; the other way round, the clearing
    // would remove it.
    navigationItem()->setRightBarButtonItems({});
    // Pushed before its view loaded: the parent's profile item comes back.
    if (auto navigation =
            std::dynamic_pointer_cast<healthui::PVNavigationController>(parentViewController()))
        showProfileItemOf(*navigation);
    navigationItem()->setLargeTitleDisplayMode(ui::NavigationItemLargeTitleDisplayMode::Always);
    navigationItem()->setLargeTitleTwoLineMode(true);
    // Gives the activity type a date before its query has answered, so the first pass in
    // viewWillAppear can already place it in a dated section. The query's result replaces this
    // value later.
    if (isActivityCategory())
        latestActivitySummaryDate_ = activityReferenceDate();
}

// Sorts the types afresh on each appearance, without animation, as dates may have moved on while
// the screen was covered. The activity query is started once; if there was no reference day, no
// query was made and the next appearance tries again.
void VLHealthDataCategoryViewController::viewWillAppear(bool animated) {
    healthui::PVTableViewController::viewWillAppear(animated);
    setupSummariesAnimated(false);
    if (isActivityCategory() && !activitySummaryQuery_) {
        std::weak_ptr<VLHealthDataCategoryViewController> weak = base::sharedFrom(this);
        setupActivitySummaryQueryWithCompletion([weak] {
            if (auto screen = weak.lock(); screen && screen->isViewLoaded())
                screen->tableView()->reloadData();
        });
    }
}

void VLHealthDataCategoryViewController::viewDidAppear(bool animated) {
    profile_->userActivityManager()->changeActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), std::nullopt, title(), std::nullopt);
    healthui::PVTableViewController::viewDidAppear(animated);
}

void VLHealthDataCategoryViewController::viewWillDisappear(bool animated) {
    healthui::PVTableViewController::viewWillDisappear(animated);
    // Leaving for good ends the watch on the video, and stopVideoObserver then judges how far it
    // was played. When the player or another screen merely covers this one, the watch goes on.
    if (isBeingDismissed() || isMovingFromParentViewController())
        stopVideoObserver();
}

// --- Table -----------------------------------------------------------------------------

int64_t VLHealthDataCategoryViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int64_t>(sectionTypes_.size());
}

int64_t VLHealthDataCategoryViewController::numberOfRowsInSection(ui::TableView&,
                                                                  int64_t tableSection) {
    int64_t section = categoryDetailSectionForTableViewSection(tableSection);
    // The model has rows for this section, but the table must see none.
    // filterSummariesIntoSections leaves out its insertions to match this count.
    if (section == kHidden)
        return 0;
    auto it = rowsForSection_.find(section);
    return it == rowsForSection_.end() ? 0 : static_cast<int64_t>(it->second.size());
}

// The short and the tall title have separate identifiers because the header type is fixed when a
// cell is made; a shared one could hand a tall cell to a short title.
std::optional<std::string> VLHealthDataCategoryViewController::reuseIdentifierForIndexPath(
    const ui::IndexPath& indexPath) const {
    auto kind = rowKindAt(indexPath);
    if (!kind)
        return std::nullopt;
    switch (*kind) {
        case kTitleRow:
            return "TitleTableViewCell";
        case kTallTitleRow:
            return "TitleTallTableViewCell";
        case kChartRow:
            return "ChartTableViewCell";
        case kVideoRow:
            return "VideoTableViewCell";
        case kActivityRow:
            return "ActivityRingTableViewCell";
        case kCurrentValueRow:
            return "DashboardChartlessTableViewCell";
        case kAppsRow:
            return "AppSwooshTableViewCell";
        case kNoDataRow:
            return "NoRecordedDataTableViewCell";
        default:
            return std::nullopt;
    }
}

// Makes the video cell once and returns the same one afterwards, so that playback code can set its
// state even if the row is scrolled away. The poster may be null when there is no provider or
// image.
std::shared_ptr<VLHealthDataCategoryVideoTableViewCell>
VLHealthDataCategoryViewController::videoCell() {
    if (videoCell_)
        return videoCell_;
    std::shared_ptr<gfx::Image> image;
    if (videoDataProvider_)
        image = bundleImage(videoDataProvider_->videoPosterImageName());
    videoCell_ = base::make<VLHealthDataCategoryVideoTableViewCell>(
        image, std::string("VideoTableViewCell"));
    std::weak_ptr<VLHealthDataCategoryViewController> weak = base::sharedFrom(this);
    videoCell_->setPlayButtonTappedBlock([weak] {
        // Whether playback is allowed is asked at the tap and not when the cell is made, so a
        // change in between takes effect.
        if (auto screen = weak.lock(); screen && VLVideoURLManager::isVideoPlaybackEnabled())
            screen->beginVideoPlayback();
    });
    videoCell_->setTag(kVideoRow);
    videoCell_->setState(0);
    return videoCell_;
}

// Makes a new cell for a row when there is none to reuse. The result is null for a position
// outside the model, and cellForRowAtIndexPath then supplies an empty cell.
std::shared_ptr<ui::TableViewCell> VLHealthDataCategoryViewController::makeCellForIndexPath(
    const ui::IndexPath& indexPath) {
    auto kind = rowKindAt(indexPath);
    auto identifier = reuseIdentifierForIndexPath(indexPath);
    if (!kind || !identifier)
        return nullptr;
    std::shared_ptr<ui::TableViewCell> cell;
    switch (*kind) {
        case kTitleRow:
        case kTallTitleRow:
            // Type 0 puts the title's first baseline 34 points below the top and type 1 puts it 52
            // below, before scaling.
            cell = base::make<VLHealthDataCategoryTitleTableViewCell>(*kind == kTitleRow ? 0 : 1,
                                                                      *identifier);
            break;
        case kChartRow: {
            cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, *identifier);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            if (contextChartViewController_) {
                auto chart = contextChartViewController_->view();
                chart->setFrame(cell->contentView()->bounds());
                chart->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                           ui::ViewAutoresizingFlexibleHeight);
                cell->contentView()->addSubview(chart);
            }
            break;
        }
        case kVideoRow:
            return videoCell();
        case kActivityRow: {
            auto rings = base::make<VLActivityTodayWidgetTableViewCell>(
                ui::TableViewCellStyle::Default, *identifier, profile_);
            rings->setMarginMode(1);
            cell = rings;
            break;
        }
        case kCurrentValueRow: {
            // The cell gets the screen as a weak delegate and reports the height it needs through
            // updateHeight.
            auto value = base::make<VLCurrentValueTableViewCell>(
                *identifier, profile_->dateCache(),
                std::weak_ptr<VLCurrentValueTableViewCellDelegate>(
                    base::sharedFrom<VLCurrentValueTableViewCellDelegate>(this)));
            value->setMarginMode(1);
            cell = value;
            break;
        }
        case kNoDataRow:
            cell = base::make<VLHealthDataCategoryNoDataTableViewCell>(
                ui::TableViewCellStyle::Default, *identifier);
            break;
        default:
            cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, *identifier);
            break;
    }
    // The tag carries the row kind. configureCell casts the cell according to it, so a wrong tag
    // would lead to a cast to the wrong class.
    cell->setTag(static_cast<int64_t>(*kind));
    return cell;
}

// Finds the type shown in a table row: row 1 is unit 0 and, with three units, row 3 is unit 2,
// while rows 0 and 4 give null. Sections without units, such as the video's, give null as well.
healthui::PVDisplayTypePtr VLHealthDataCategoryViewController::unitAt(
    const ui::IndexPath& indexPath) const {
    const Units& units =
        unitsInSection(categoryDetailSectionForTableViewSection(indexPath.section));
    // Row 0 of a unit section is its title.
    if (indexPath.row < 1 || indexPath.row > static_cast<int64_t>(units.size()))
        return nullptr;
    return units[static_cast<size_t>(indexPath.row - 1)];
}

void VLHealthDataCategoryViewController::configureCell(ui::TableViewCell& cell,
                                                       const ui::IndexPath& indexPath) {
    int64_t section = categoryDetailSectionForTableViewSection(indexPath.section);
    auto unit = unitAt(indexPath);
    // Goes by the cell's tag and not by the path, because the casts below depend on what the cell
    // is.
    switch (cell.tag()) {
        case kTitleRow:
        case kTallTitleRow: {
            auto& title = static_cast<VLHealthDataCategoryTitleTableViewCell&>(cell);
            // Set back to 8 first, since a reused cell may still have the 13 of the no-data title.
            title.setLastBaselineToBottomDistance(8);
            title.setTitleText(titleForSection(section));
            if (section == kNoData)
                title.setLastBaselineToBottomDistance(13);
            break;
        }
        case kActivityRow:
            static_cast<VLActivityTodayWidgetTableViewCell&>(cell).setActivitySummary(
                activitySummary_, false);
            break;
        case kCurrentValueRow: {
            if (!unit)
                break;
            auto& value = static_cast<VLCurrentValueTableViewCell&>(cell);
            auto item = dashboardChartItems_.find(unit->displayTypeIdentifier());
            // An item may not have been made yet; the cell then keeps its source, and
            // willDisplayCell configures it again.
            if (item != dashboardChartItems_.end())
                value.setPrimaryValueSource(item->second);
            value.setDisplayCategory(category_);
            break;
        }
        case kNoDataRow: {
            if (!unit)
                break;
            auto& noData = static_cast<VLHealthDataCategoryNoDataTableViewCell&>(cell);
            noData.setDisplayTypeText(unit->displayName());
            noData.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            break;
        }
        default:
            break;
    }
}

std::shared_ptr<ui::TableViewCell> VLHealthDataCategoryViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    std::shared_ptr<ui::TableViewCell> cell;
    auto kind = rowKindAt(indexPath);
    // The video and apps cells are single objects held by the screen, so they bypass the reuse
    // queue. The apps cell is returned without configureCell, as its items come from the store
    // provider.
    if (kind == kVideoRow) {
        cell = videoCell();
    } else if (kind == kAppsRow && category_) {
        return appSwooshCell();
    } else if (auto identifier = reuseIdentifierForIndexPath(indexPath)) {
        cell = tableView.dequeueReusableCellWithIdentifier(*identifier);
    }
    if (!cell)
        cell = makeCellForIndexPath(indexPath);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::string("Empty"));
    configureCell(*cell, indexPath);
    return cell;
}

// Fixed heights for the chart, activity and value rows; the others size themselves. The hidden
// section gets 0 to match its row count.
double VLHealthDataCategoryViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                   const ui::IndexPath& indexPath) {
    if (categoryDetailSectionForTableViewSection(indexPath.section) == kHidden)
        return 0;
    auto kind = rowKindAt(indexPath);
    if (kind == kChartRow)
        return chartRowHeight();
    if (kind == kActivityRow)
        return VLActivityTodayWidgetTableViewCell::preferredCellHeight();
    if (kind == kCurrentValueRow) {
        if (auto unit = unitAt(indexPath)) {
            // A height reported by the cell wins over the standard one. It is stored by type and
            // not by row, so it stays valid when the type moves to another section.
            auto found = currentValueRowHeights_.find(unit->displayTypeIdentifier());
            if (found != currentValueRowHeights_.end())
                return found->second;
        }
        return VLCurrentValueTableViewCell::preferredHeight();
    }
    return ui::TableViewAutomaticDimension;
}

double VLHealthDataCategoryViewController::estimatedHeightForRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    if (categoryDetailSectionForTableViewSection(indexPath.section) == kHidden)
        return 0;
    auto kind = rowKindAt(indexPath);
    if (kind == kCurrentValueRow)
        return VLCurrentValueTableViewCell::preferredHeight();
    // The apps cell is not made just for an estimate; until it exists, the default of 44 is used.
    if (kind == kAppsRow && swooshCell_)
        return swooshCell_->contentHeight();
    return kDefaultRowHeight;
}

double VLHealthDataCategoryViewController::heightForHeaderInSection(ui::TableView&, int64_t) {
    return kNoHeight;
}

double VLHealthDataCategoryViewController::heightForFooterInSection(ui::TableView&, int64_t) {
    return kNoHeight;
}

void VLHealthDataCategoryViewController::willDisplayCell(ui::TableView&,
                                                         ui::TableViewCell& cell,
                                                         const ui::IndexPath& indexPath) {
    cell.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    cell.setSeparatorColor(gfx::Color::clear());
    if (cell.tag() == kCurrentValueRow) {
        // Configured again just before display, because the chart items may have been made after
        // the cell was. On the first pass the reload is requested before setupDashboardChartItems
        // runs.
        configureCell(cell, indexPath);
    } else if (categoryDetailSectionForTableViewSection(indexPath.section) == kNoData) {
        cell.setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
        cell.setSeparatorColor(gfx::Color::dynamic(gfx::Color::fromRGB(0.78, 0.78, 0.8),
                                                   gfx::Color::fromRGB(0.22, 0.22, 0.23)));
    }
}

bool VLHealthDataCategoryViewController::shouldHighlightRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    // Asks the selection rule itself, so a row lights up exactly when it can be selected.
    return willSelectRowAtIndexPath(tableView, indexPath).has_value();
}

bool VLHealthDataCategoryViewController::isVideoCellAtIndexPath(
    const ui::IndexPath& indexPath) const {
    return categoryDetailSectionForTableViewSection(indexPath.section) == kInfo &&
           rowKindAt(indexPath) == kVideoRow;
}

std::optional<ui::IndexPath> VLHealthDataCategoryViewController::willSelectRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    int64_t section = categoryDetailSectionForTableViewSection(indexPath.section);
    auto units = unitsInSections_.find(section);
    // Rows below the title of a unit section can be selected. The chart and apps sections have no
    // units and so drop out, as do the titles.
    bool unitRow = units != unitsInSections_.end() && !units->second.empty() && indexPath.row > 0;
    if (unitRow || isVideoCellAtIndexPath(indexPath))
        return indexPath;
    return std::nullopt;
}

// Opens the page of the tapped type. The video row may be selected but stops here, since its
// section has no units; playback starts from the cell's own button.
void VLHealthDataCategoryViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    int64_t section = categoryDetailSectionForTableViewSection(indexPath.section);
    auto units = unitsInSections_.find(section);
    if (units == unitsInSections_.end() || indexPath.row < 1 ||
        indexPath.row > static_cast<int64_t>(units->second.size()))
        return;
    auto unit = units->second[static_cast<size_t>(indexPath.row - 1)];
    // The time scope is set before the push, so the new screen finds it already in place.
    profile_->selectedTimeScopeController()->setSelectedTimeScope(
        detailTimeScopeForCategorySection(section, unit));
    pushControllerForDisplayType(unit, true);
}

// Chooses the scope for the next screen: 3 without data, otherwise the type's own preference, or 2
// if it has no charting rules. The hidden section falls under the second case because the test is
// "greater than kHidden". The sections that fail the check have no units, so a tap does not lead
// to them.
int64_t VLHealthDataCategoryViewController::detailTimeScopeForCategorySection(
    int64_t section,
    const healthui::PVDisplayTypePtr& displayType) const {
    if (section == kChart || section == kInfo || section == kApps)
        BASE_FAIL("Invalid time scope for category section");
    if (section == kNoData || section > kHidden)
        return 3;
    const auto& rules = displayType->chartingRules();
    return rules ? rules->preferredTimeScope() : 2;
}

double VLHealthDataCategoryViewController::chartRowHeight() const {
    return ui::TableViewAutomaticDimension;
}

// Shows the detail page for a type at a given date. It returns null and pushes nothing if there is
// no page for the type. The activity is handed on just when the page can act as a responder.
std::shared_ptr<ui::ViewController>
VLHealthDataCategoryViewController::pushControllerForDisplayType(
    const healthui::PVDisplayTypePtr& displayType,
    std::optional<base::Date> displayDate,
    bool animated) {
    auto screen = vl_detailViewControllerWithProfile(displayType, profile_, displayDate);
    if (!screen)
        return nullptr;
    screen->navigationItem()->setLargeTitleDisplayMode(
        ui::NavigationItemLargeTitleDisplayMode::Never);
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, animated);
    if (auto responder = VLAsUserActivityResponder(screen)) {
        profile_->userActivityManager()->transitionActivityForResponder(
            base::sharedFrom<VLUserActivityResponder>(this), responder,
            base::Value::dictionary(
                {{VLDisplayCategoryPushDataActivityKey, displayType->displayTypeIdentifier()}}));
    }
    return screen;
}

// Pushes the simple screen used for taps and for restored activities. The identifier recorded here
// is what applyTransitionActivity later reads to find the type again.
std::shared_ptr<ui::ViewController>
VLHealthDataCategoryViewController::pushControllerForDisplayType(
    const healthui::PVDisplayTypePtr& displayType,
    bool animated) {
    auto screen = base::make<VLDisplayTypeStandInViewController>(displayType);
    screen->navigationItem()->setLargeTitleDisplayMode(
        ui::NavigationItemLargeTitleDisplayMode::Never);
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, animated);
    profile_->userActivityManager()->transitionActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), screen,
        base::Value::dictionary(
            {{VLDisplayCategoryPushDataActivityKey, displayType->displayTypeIdentifier()}}));
    return screen;
}

// --- The introduction video -----------------------------------------------------------

media::MediaTime VLHealthDataCategoryViewController::videoThreshold() const {
    // The point at which the video counts as watched: 80 percent of its length, or zero without a
    // player, item or asset. Just the value is scaled, so the time scale stays that of the asset:
    // a value of 600 gives about 480.000007 and is cut to 480.
    media::MediaTime duration = media::MediaTime::zero();
    if (player_ && player_->currentItem() && player_->currentItem()->asset())
        duration = player_->currentItem()->asset()->duration();
    // Single-precision 0.8, widened, then truncated toward zero.
    duration.value =
        static_cast<int64_t>(static_cast<double>(duration.value) * static_cast<double>(0.8f));
    return duration;
}

// Fetches the video's address and then presents a player. The cell is in state 1 while this goes
// on, and each way out puts it back to 0: no identifier, no address, or the player on screen.
void VLHealthDataCategoryViewController::beginVideoPlayback() {
    auto cell = videoCell();
    cell->setState(1);
    auto identifier =
        videoDataProvider_ ? videoDataProvider_->videoURLManagerIdentifier() : std::nullopt;
    if (!identifier) {
        cell->setState(0);
        return;
    }
    std::weak_ptr<VLHealthDataCategoryViewController> weak = base::sharedFrom(this);
    VLVideoURLManager::fetchURLForVideoWithIdentifier(
        *identifier, [weak](std::optional<base::URL> url, std::optional<base::Error>) {
            // The fetch may finish after the screen has gone, in which case nothing is presented.
            auto screen = weak.lock();
            if (!screen)
                return;
            logger().notice("Creating player with vdeo URL " +
                            (url ? url->absoluteString() : std::string("(null)")));
            if (!url) {
                // Without an address there is nothing to play: say so and go idle.
                screen->videoCell()->setState(0);
                auto alert = ui::AlertController::alertControllerWithTitle(
                    localized("VIDEO_UNAVAILABLE_TITLE"), localized("VIDEO_UNAVAILABLE_MESSAGE"),
                    ui::AlertControllerStyle::Alert);
                alert->addAction(ui::AlertAction::actionWithTitle(localized("OK"),
                                                                  ui::AlertActionStyle::Cancel));
                screen->presentViewController(alert, true);
                return;
            }
            screen->player_ = std::make_shared<media::Player>(*url);
            // Progress matters just until the video has been completed once; later playbacks get
            // no observer.
            if (!screen->firstTimeExperienceCompleted_) {
                media::MediaTime threshold = screen->videoThreshold();
                // A threshold below 1, as for a length of zero, would count as reached at the very
                // start, so no observer is set.
                if (threshold.value >= 1) {
                    std::weak_ptr<VLHealthDataCategoryViewController> weakScreen = screen;
                    screen->playerObserver_ = screen->player_->addBoundaryTimeObserver(
                        {threshold}, nullptr, [weakScreen] {
                            if (auto self = weakScreen.lock())
                                self->stopVideoObserver();
                        });
                }
            }
            auto playerScreen = base::make<VLHealthDataCategoryVideoPlayerViewController>();
            playerScreen->setPlayer(screen->player_);
            std::weak_ptr<VLHealthDataCategoryVideoPlayerViewController> weakPlayer = playerScreen;
            // Holds the screen until the presentation is complete, so the cell's state can be
            // reset even if nobody else keeps the screen. Playback starts here and not before the
            // player is visible.
            screen->presentViewController(playerScreen, true, [screen, weakPlayer] {
                screen->videoCell()->setState(0);
                if (auto presented = weakPlayer.lock())
                    presented->autoplay();
            });
        });
}

// Ends the watch and decides whether the video counts as completed. It is called when the
// threshold is reached and when the screen is left. The early return makes a second call harmless,
// since the first one has cleared the observer.
void VLHealthDataCategoryViewController::stopVideoObserver() {
    if (!playerObserver_)
        return;
    if (player_)
        player_->removeTimeObserver(playerObserver_);
    playerObserver_.reset();
    media::MediaTime threshold = videoThreshold();
    media::MediaTime current = player_ ? player_->currentTime() : media::MediaTime::zero();
    // Reaching the threshold exactly is enough: with a threshold of 480, a position of 480 counts
    // and 479 does not.
    if (!(current < threshold))
        userCompletedVideo();
}

// Records completion under the key that setupFirstTimeExperience reads when a screen is next
// created. In the store's demo mode nothing is recorded, so the introduction keeps its first place
// there.
void VLHealthDataCategoryViewController::userCompletedVideo() {
    if (health::PVBehavior::isRunningStoreDemoMode())
        return;
    if (!category_ || category_->categoryName().empty())
        return;
    base::UserDefaults::standardUserDefaults()->setBool(
        true, kFirstTimeExperiencedKeyPrefix + category_->categoryName());
    firstTimeExperienceCompleted_ = true;
}

// --- Hand-off --------------------------------------------------------------------------

std::vector<base::Value> VLHealthDataCategoryViewController::activitiesForLevelLocators(
    const std::vector<int64_t>& locators,
    size_t start) {
    // The second dictionary reads locators[start], so start must lie within the list; an empty
    // list fails the check for any start.
    BASE_ASSERT(start < locators.size(), "start < locators.count");
    return {base::Value::dictionary(),
            base::Value::dictionary({{VLDisplayCategoryPushDataActivityKey, locators[start]}})};
}

void VLHealthDataCategoryViewController::applyChangeActivity(const base::Value&) {}

// Restores the next screen from a saved activity. The identifier is looked up among the profile's
// types; if it is missing or unknown, the empty responder takes over and nothing is pushed. The
// push is not animated.
std::shared_ptr<VLUserActivityResponder>
VLHealthDataCategoryViewController::applyTransitionActivity(const base::Value& activity) {
    auto identifier = VLIntegerForActivityKey(activity, VLDisplayCategoryPushDataActivityKey);
    healthui::PVDisplayTypePtr displayType;
    if (identifier)
        displayType = profile_->displayTypeController()->displayTypeWithIdentifier(*identifier);
    if (!displayType)
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    auto screen = pushControllerForDisplayType(displayType, false);
    return std::dynamic_pointer_cast<VLUserActivityResponder>(screen);
}

// --- Observers -------------------------------------------------------------------------

void VLHealthDataCategoryViewController::dateCacheDidUpdate(healthui::PVDateCache&,
                                                            const std::string&) {
    std::weak_ptr<VLHealthDataCategoryViewController> weak = base::sharedFrom(this);
    // The sorting changes the table, so it is put on the main queue; the screen may have gone by
    // the time it runs.
    base::DispatchQueue::main()->async([weak] {
        if (auto screen = weak.lock())
            screen->setupSummariesAnimated(true);
    });
}

void VLHealthDataCategoryViewController::favoriteDisplayTypesControllerDidUpdate(
    VLFavoriteDisplayTypesController&) {
    std::weak_ptr<VLHealthDataCategoryViewController> weak = base::sharedFrom(this);
    base::DispatchQueue::main()->async([weak] {
        if (auto screen = weak.lock())
            screen->setupSummariesAnimated(false);
    });
}

void VLHealthDataCategoryViewController::sampleTypeDateRangeControllerDidUpdateDateRanges(
    VLSampleTypeDateRangeController&,
    const std::map<int64_t, healthui::PVDateRange>& dateRanges) {
    std::weak_ptr<VLHealthDataCategoryViewController> weak = base::sharedFrom(this);
    // New activity dates can change the reference day, so in the activity category the query has
    // to be made again.
    bool activity =
        isActivityCategory() && dateRanges.count(health::PVObjectType::activityCacheType()->code());
    base::DispatchQueue::main()->async([weak, activity] {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (activity) {
            // The sorting waits for the query, because it uses the summary date that the query
            // sets. Other types changed in the same update are sorted in that pass too. With no
            // reference day the completion runs at once, so the sorting still takes place.
            screen->setupActivitySummaryQueryWithCompletion([weak] {
                if (auto self = weak.lock())
                    self->setupSummariesAnimated(false);
            });
        } else {
            screen->setupSummariesAnimated(false);
        }
    });
}

// Takes the height a value cell asks for and stores it for heightForRowAtIndexPath. The cell may
// have left the table or its row may have changed kind by then; such reports are dropped.
void VLHealthDataCategoryViewController::updateHeight(double height,
                                                      VLCurrentValueTableViewCell& cell) {
    if (!isViewLoaded())
        return;
    auto table = tableView();
    auto indexPath = table->indexPathForCell(cell);
    if (!indexPath || rowKindAt(*indexPath) != kCurrentValueRow)
        return;
    auto unit = unitAt(*indexPath);
    if (!unit)
        return;
    auto [slot, inserted] =
        currentValueRowHeights_.try_emplace(unit->displayTypeIdentifier(), height);
    // An unchanged height ends here; otherwise the update below could make the cell report again
    // without end. With reports of 90, 90 and 104, the first and third update the table.
    if (!inserted && slot->second == height)
        return;
    slot->second = height;
    // An empty update asks the delegate for the heights again.
    table->beginUpdates();
    table->endUpdates();
}

// The item belongs to the navigation controller, so just a weak reference is kept. It lets
// willMoveToParentViewController recognise the item later.
void VLHealthDataCategoryViewController::showProfileItemOf(
    healthui::PVNavigationController& navigation) {
    auto item = navigation.commonProfileBarButtonItem();
    navigationItem()->setRightBarButtonItem(item);
    profileItem_ = item;
}

void VLHealthDataCategoryViewController::willMoveToParentViewController(
    const std::shared_ptr<ui::ViewController>& parent) {
    healthui::PVTableViewController::willMoveToParentViewController(parent);
    if (auto navigation = std::dynamic_pointer_cast<healthui::PVNavigationController>(parent)) {
        showProfileItemOf(*navigation);
    } else if (auto item = profileItem_.lock();
               parent && item && navigationItem()->rightBarButtonItem() == item) {
        navigationItem()->setRightBarButtonItem(nullptr);
    }
}

// --- Month calendar ----------------------------------------------------------------------

void VLHealthDataCategoryViewController::currentTimeViewDidTapOnDateSelector(
    healthui::PVCurrentTimeView&) {
    // The picker opens at selectedDate_, which is the time of creation until a date has been
    // picked.
    auto picker = base::make<VLTodayMonthViewController>(profile_, selectedDate_);
    picker->setDelegate(base::sharedFrom<VLTodayMonthViewControllerDelegate>(this));
    monthNavController_ = base::make<healthui::PVNavigationController>(picker);
    presentViewController(monthNavController_, true);
}

void VLHealthDataCategoryViewController::monthViewControllerDidSelectDate(
    VLTodayMonthViewController&,
    base::Date date) {
    // The picker's navigation controller is absent if the date did not come from a picker
    // presented here; the date is taken over all the same.
    if (monthNavController_)
        monthNavController_->dismissViewControllerAnimated(true);
    selectedDate_ = date;
    if (isViewLoaded())
        tableView()->reloadData();
}
