/*
 * Shows the heart category as a list of display types topped by a chart and a strip of heart rate
 * contexts. The chart reports a new time scope or visible range; that sets timeScope_ and
 * interval_ and starts a query, whose answer returns to the main queue as results_. items_ is
 * rebuilt from results_ position by position, so selectedIndex_ points into both: the item feeds
 * the strip and the result picks the chart's overlay. The chart has to be built before results are
 * set, and timeScope_ and interval_ have to be updated before a fetch, because building the items
 * reads them.
 */
#include "ViewControllers/HealthData/VLHeartRoomViewController.h"

#include <algorithm>

#include "VLProfile.h"
#include "VLSampleTypeDateRangeController.h"
#include "VLSelectedTimeScopeController.h"
#include "ViewControllers/HealthData/Heart/VLHeartRateSession.h"
#include "ViewControllers/HealthData/Heart/VLHeartRateSessionListViewController.h"
#include "base/Calendar.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "health/PVCategoryType.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVUnit.h"
#include "health/PVWorkoutType.h"
#include "healthui/PVChartColors.h"
#include "healthui/PVDateAdditions.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVNumberFormatter.h"
#include "healthui/PVUIMetricColors.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/NavigationItem.h"
#include "ui/views/View.h"

namespace {

constexpr int64_t kHeartCategory = 11;

const base::Logger& logger() {
    static const base::Logger log("Health", "Tivoran");
    return log;
}

std::string tivoran(const std::string& key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

// The category's own types come first, then 13 and 6 in that order; an identifier the catalogue
// does not know is left out.
std::vector<healthui::PVDisplayTypePtr> heartDisplayTypes(const VLProfile& profile) {
    auto controller = profile.displayTypeController();
    auto types = controller->displayTypesForCategoryIdentifier(kHeartCategory);
    for (int64_t identifier : {13, 6}) {
        if (auto type = controller->displayTypeWithIdentifier(identifier))
            types.push_back(type);
    }
    return types;
}

healthui::PVDisplayCategoryPtr heartCategory(const VLProfile& profile) {
    return profile.displayCategoryController()->categoryWithID(kHeartCategory);
}

// An unknown category yields no name instead of dereferencing null, so the constructor can pass
// the result straight to the base class.
std::optional<std::string> heartCategoryName(const VLProfile& profile) {
    auto category = heartCategory(profile);
    return category ? std::optional(category->displayName()) : std::nullopt;
}

// Statistics that carry neither a minimum nor a maximum count as no data, the same as absent
// statistics; one of the two is enough. Both the info button and the date line depend on this.
bool hasEnd(const std::optional<health::PVStatistics>& statistics) {
    return statistics && (statistics->minimumQuantity() || statistics->maximumQuantity());
}

// The display type a context's info button opens (contexts 0, 3, 4, 5).
std::optional<int64_t> detailDisplayTypeForContext(int64_t context) {
    // Contexts 1 and 2 have no display type: their info buttons open session lists and their
    // titles come from fixed strings. heartRateDisplayTypeContext maps the other way, so a changed
    // pair has to be changed there too.
    switch (context) {
        case 0:
            return 6;
        case 3:
            return 97;
        case 4:
            return 95;
        case 5:
            return 101;
        default:
            return std::nullopt;
    }
}

// The sample types whose changes can change the strip.
std::vector<int64_t> contextSampleTypeCodes() {
    using health::PVObjectType;
    // These codes are matched against the keys of a date range update. The list is wider than the
    // one in shouldShowChartSection: a new workout or mindful session refreshes the strip but does
    // not by itself bring up the chart section.
    return {
        PVObjectType::quantityTypeForIdentifier(health::PVQuantityTypeIdentifierHeartRate)->code(),
        PVObjectType::quantityTypeForIdentifier(health::PVQuantityTypeIdentifierRestingHeartRate)
            ->code(),
        PVObjectType::quantityTypeForIdentifier(
            health::PVQuantityTypeIdentifierWalkingHeartRateAverage)
            ->code(),
        PVObjectType::workoutType()->code(),
        PVObjectType::categoryTypeForIdentifier(health::PVCategoryTypeIdentifierMindfulSession)
            ->code(),
        PVObjectType::categoryTypeForIdentifier(
            health::PVCategoryTypeIdentifierStationaryDiscordanceEvent)
            ->code()};
}

}  // namespace

// The profile must not be null, since the base class arguments are read through it before the
// members exist. It is copied, not moved, into the base argument: the order in which arguments are
// evaluated is unspecified, and the others still dereference it.
VLHeartRoomViewController::VLHeartRoomViewController(std::shared_ptr<VLProfile> profile,
                                                     std::optional<base::Date> displayDate)
    : VLHealthDataCategoryViewController(heartDisplayTypes(*profile),
                                         profile,
                                         heartCategoryName(*profile),
                                         heartCategory(*profile)),
      heartProfile_(profile),
      displayDate_(displayDate) {}

// Starts from the profile's selected time scope and today's interval, so the date lines, a refetch
// and the session lists have a range to work with before the chart has reported one.
void VLHeartRoomViewController::didCreate() {
    VLHealthDataCategoryViewController::didCreate();
    timeScope_ = heartProfile_->selectedTimeScopeController()->selectedTimeScope();
    interval_ =
        healthui::pv_dateIntervalForDayFromDate(base::Date::now(), base::Calendar::current());
}

// Ends a query still running when the room goes away. An answer already on its way finds its weak
// reference expired and does nothing.
VLHeartRoomViewController::~VLHeartRoomViewController() {
    if (queryUtility_)
        queryUtility_->stop();
}

std::string VLHeartRoomViewController::description() const {
    std::string types;
    for (const auto& type : displayTypes())
        types += (types.empty() ? "" : ", ") + std::to_string(type->displayTypeIdentifier());
    return base::format("<%@:%p displayTypes: (%@) category: %@>", className(),
                        static_cast<const void*>(this), types,
                        category() ? category()->description() : std::string("(null)"));
}

// --- Chart and strip ---------------------------------------------------------------------

void VLHeartRoomViewController::viewDidLoad() {
    // The chart is built before the placeholders are set, because showChartRowIfNecessary returns
    // early without chart_ and the strip would not receive them. The placeholders stand until a
    // query delivers results.
    VLHealthDataCategoryViewController::viewDidLoad();
    setupHeartChartViewController();
    setHeartRateContextResults(defaultHeartRateContextResults());
}

// Wires the room to both sources of events: as chart observer it hears of zooms and visible range
// changes, as the strip's delegate it hears of taps. heartChart_ comes first because chart_ wraps
// it, and chart_ must exist before its context view can be given a delegate.
void VLHeartRoomViewController::setupHeartChartViewController() {
    heartChart_ =
        base::make<VLInteractiveChartHeartRateViewController>(heartProfile_, displayDate_);
    heartChart_->addChartViewObserver(base::sharedFrom<VLInteractiveChartViewObserver>(this));
    chart_ = base::make<VLContextChartViewController>(heartChart_);
    setContextChartViewController(chart_);
    chart_->contextView()->setDelegate(
        base::sharedFrom<healthui::PVDisplayTypeContextViewDelegate>(this));
    addChildViewController(chart_);
    view()->addGestureRecognizer(heartChart_->deselectionTapRecognizer());
}

std::vector<VLHeartRoomViewController::ContextResult>
VLHeartRoomViewController::defaultHeartRateContextResults() {
    std::vector<ContextResult> results;
    // This is the strip's order from first to last, so a context number is not a position: index 1
    // holds context 4 and index 4 holds context 1. Code that has an index must go through results_
    // or items_ to get the context.
    for (int64_t context : {0, 4, 3, 2, 1, 5})
        results.push_back(ContextResult::emptyResultForContext(context));
    return results;
}

void VLHeartRoomViewController::setHeartRateContextResults(std::vector<ContextResult> results) {
    // The selection follows its context into the new list, else goes to the
    // first item; a shorter list never leaves it pointing past the end.
    std::optional<int64_t> selectedContext;
    // Read before results_ is replaced, while the index still fits the old list. With the
    // placeholders, index 2 means context 3; if the new list holds contexts 0 and 3, the selection
    // moves to index 1, and if context 3 is missing it falls to 0.
    if (selectedIndex_ >= 0 && selectedIndex_ < static_cast<int64_t>(results_.size()))
        selectedContext = results_[static_cast<size_t>(selectedIndex_)].context;
    results_ = std::move(results);
    int64_t index = 0;
    for (size_t i = 0; selectedContext && i < results_.size(); ++i) {
        if (results_[i].context == *selectedContext) {
            index = static_cast<int64_t>(i);
            break;
        }
    }
    selectedIndex_ = index;
    // Rebuilt together with results_ so that one index fits both lists, and before
    // showChartRowIfNecessary, which hands items_ to the strip.
    items_ = contextItemsFromDisplayTypeContextResults(results_);
    showChartRowIfNecessary();
}

// One recorded date range among these four types is enough to show the chart. Workouts and mindful
// sessions are not consulted, although both have a context in the strip.
bool VLHeartRoomViewController::shouldShowChartSection() const {
    using health::PVObjectType;
    const auto& ranges = *heartProfile_->sampleTypeDateRangeController();
    for (const health::PVObjectTypePtr& type :
         {health::PVObjectTypePtr(
              PVObjectType::quantityTypeForIdentifier(health::PVQuantityTypeIdentifierHeartRate)),
          health::PVObjectTypePtr(PVObjectType::quantityTypeForIdentifier(
              health::PVQuantityTypeIdentifierRestingHeartRate)),
          health::PVObjectTypePtr(PVObjectType::quantityTypeForIdentifier(
              health::PVQuantityTypeIdentifierWalkingHeartRateAverage)),
          health::PVObjectTypePtr(PVObjectType::categoryTypeForIdentifier(
              health::PVCategoryTypeIdentifierStationaryDiscordanceEvent))}) {
        if (ranges.dateRangeForSampleType(type).maxValue())
            return true;
    }
    return false;
}

// The base class height stands in until viewDidLoad has created the chart.
double VLHeartRoomViewController::chartRowHeight() const {
    return chart_ ? chart_->preferredHeight()
                  : VLHealthDataCategoryViewController::chartRowHeight();
}

// Runs after new results and after relevant date range changes. Without a chart or heart data the
// strip is left alone; items_ keeps its content, so a later call can still deliver it once data
// appears.
void VLHeartRoomViewController::showChartRowIfNecessary() {
    VLHealthDataCategoryViewController::showChartRowIfNecessary();
    if (!chart_ || !shouldShowChartSection())
        return;
    chart_->contextView()->setDisplayTypeContextItems(items_);
    applyPreferredDisplayType();
}

VLHeartRoomViewController::ContextItems
VLHeartRoomViewController::contextItemsFromDisplayTypeContextResults(
    const std::vector<ContextResult>& results) const {
    ContextItems items;
    std::string unit = healthui::PVCorlithLocalizedString("BEATS_PER_MINUTE_NUMBERLESS_UNIT");
    // Works byte by byte, so in the default C locale only ASCII letters change and the bytes of
    // multi-byte UTF-8 characters stay as they are. The unsigned char parameter is needed because
    // passing a negative char to toupper is undefined behaviour.
    std::transform(unit.begin(), unit.end(), unit.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const auto& result : results) {
        auto item = std::make_shared<healthui::PVDisplayTypeContextItem>();
        item->setHeartType(result.context);
        // The info flag and the date line depend on timeScope_ as well as on the result, so items
        // built under one scope do not fit another and have to be rebuilt after a zoom.
        item->setInfoHidden(infoButtonHiddenForTimeScope(timeScope_, result));
        item->setTitle(titleForDisplayTypeContextResult(result));
        item->setValue(valueForDisplayTypeContextResult(result));
        item->setUnit(unit);
        item->setDateString(dateStringForContextResult(result));
        item->setMetricColors(healthui::PVUIMetricColors::defaultContextViewColors());
        item->setSelectedMetricColors(
            healthui::PVUIMetricColors::metricColorsForHeartRateContext(result.context));
        items.push_back(item);
    }
    return items;
}

// Contexts 1 and 2 have strings of their own; the others borrow the short name of the display type
// their info button opens. A type missing from the catalogue gives an empty title.
std::string VLHeartRoomViewController::titleForDisplayTypeContextResult(
    const ContextResult& result) const {
    switch (result.context) {
        case 1:
            return healthui::PVCorlithLocalizedString("AMBRIZE");
        case 2:
            return healthui::PVCorlithLocalizedString("WORKOUT_SINGULAR");
        default:
            break;
    }
    // Contexts outside 0–5 are named as all heart rate.
    auto identifier = detailDisplayTypeForContext(result.context).value_or(6);
    auto type = heartProfile_->displayTypeController()->displayTypeWithIdentifier(identifier);
    return type ? type->shortenedDisplayName() : std::string();
}

// Gives a range, a single number or the no-value text. A minimum of 58 and a maximum of 121 fill
// the range format; if one end is missing, the other stands alone.
std::string VLHeartRoomViewController::valueForDisplayTypeContextResult(
    const ContextResult& result) {
    const std::string none = tivoran("HEART_RATE_NO_VALUE");
    if (!result.statistics)
        return none;
    static const health::PVUnit beats = health::PVUnit::unitFromString("count/min");
    const auto formatter = healthui::pv_heartRateNumberFormatter();
    const auto text =
        [&](const std::optional<health::PVQuantity>& quantity) -> std::optional<std::string> {
        if (!quantity)
            return std::nullopt;
        return formatter->stringFromNumber(quantity->doubleValueForUnit(beats), nullptr, nullptr);
    };
    const auto minimum = text(result.statistics->minimumQuantity());
    const auto maximum = text(result.statistics->maximumQuantity());
    // Compares the formatted texts, not the quantities, so two slightly different values that
    // format alike show as one number instead of a range with equal ends.
    if (minimum && maximum && *minimum != *maximum)
        return base::format(tivoran("HEART_RATE_RANGE"), *minimum, *maximum);
    if (minimum)
        return *minimum;
    if (maximum)
        return *maximum;
    return none;
}

// Contexts other than 1 and 2 keep their button even without data. For those two it is hidden in
// scopes 0 and 1, and in the other scopes when there is neither minimum nor maximum: context 2 in
// scope 3 with a minimum shows it.
bool VLHeartRoomViewController::infoButtonHiddenForTimeScope(int64_t timeScope,
                                                             const ContextResult& result) {
    if (result.context != 1 && result.context != 2)
        return false;
    if (timeScope == 0 || timeScope == 1)
        return true;
    return !hasEnd(result.statistics);
}

// An item without data or an interval gets no date line, nor does a time scope outside 0–4. The
// text describes the queried interval_, not the time of the samples.
std::optional<std::string> VLHeartRoomViewController::dateStringForContextResult(
    const ContextResult& result) const {
    if (!hasEnd(result.statistics))
        return std::nullopt;
    if (!interval_)
        return std::nullopt;
    const auto& dateCache = *heartProfile_->dateCache();
    switch (timeScope_) {
        case 0:
        case 1:
        case 2:
            return healthui::PVLastUpdatedIntervalText(*interval_, timeScope_, dateCache, 0);
        case 3:
        case 4: {
            // In scopes 3 and 4 the last argument depends on the context: contexts 3 and 4 pass 3,
            // the rest pass 2. Scopes 0 to 2 pass 0 for every context.
            const bool daily = result.context == 3 || result.context == 4;
            return healthui::PVLastUpdatedIntervalText(*interval_, timeScope_, dateCache,
                                                       daily ? 3 : 2);
        }
        default:
            return std::nullopt;
    }
}

// Display types without a context of their own, 6 among them, fall to context 0, so a preferred
// type always leads to some context to look for in the strip.
int64_t VLHeartRoomViewController::heartRateDisplayTypeContext(
    const healthui::PVDisplayType& displayType) {
    switch (displayType.displayTypeIdentifier()) {
        case 95:
            return 4;
        case 97:
            return 3;
        case 101:
            return 5;
        default:
            return 0;
    }
}

// Contexts 0 to 5 pass unchanged; anything else, such as -1 or 6, becomes 0.
int64_t VLHeartRoomViewController::queryContextTypeFromDisplayTypeContext(int64_t context) {
    return context >= 0 && context < 6 ? context : 0;
}

// Moves the selection to the preferred type's context and redraws the overlay. If the strip has no
// such context, the selection stays where it was. The preference is not cleared here, so it is
// applied again on further calls until selectContextItemAtIndex drops it.
void VLHeartRoomViewController::applyPreferredDisplayType() {
    if (!preferredSelectedDisplayType_)
        return;
    const int64_t context = heartRateDisplayTypeContext(*preferredSelectedDisplayType_);
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->heartType() == context) {
            selectedIndex_ = static_cast<int64_t>(i);
            break;
        }
    }
    updateChartForCurrentlySelectedOverlay();
}

// Both arguments are ignored: the strip is brought in line with selectedIndex_, without animation.
// A caller that wants another item has to set selectedIndex_ first. The strip scrolls to centre
// the item only while a preferred type is pending.
void VLHeartRoomViewController::selectContextItemAtIndex(int64_t, bool) {
    if (chart_) {
        // An empty strip selects nothing.
        const int64_t index = items_.empty() ? -1 : selectedIndex_;
        chart_->contextView()->selectItemAtIndex(
            index, false,
            preferredSelectedDisplayType_
                ? healthui::PVDisplayTypeContextScrollPositionCenteredHorizontally
                : healthui::PVDisplayTypeContextScrollPositionNone);
    }
    applyPreferredDisplayType();
    // The preference is used up after one pass; otherwise later results would pull the selection
    // back to it after the user had chosen another item.
    preferredSelectedDisplayType_ = nullptr;
}

void VLHeartRoomViewController::updateChartForCurrentlySelectedOverlay() {
    // An index outside either list, including -1, leaves the chart as it is. Both lists are
    // checked because the context is taken from results_ and the colours from items_.
    if (!chart_ || selectedIndex_ < 0 || selectedIndex_ >= static_cast<int64_t>(results_.size()) ||
        selectedIndex_ >= static_cast<int64_t>(items_.size()))
        return;
    const auto& result = results_[static_cast<size_t>(selectedIndex_)];
    const auto& item = *items_[static_cast<size_t>(selectedIndex_)];
    heartChart_->overlayHeartRateContext(queryContextTypeFromDisplayTypeContext(result.context),
                                         timeScope_, std::nullopt, std::nullopt,
                                         item.selectedMetricColors().gradientBottomColor);
    if (const auto& annotation = heartChart_->annotationDataSource())
        annotation->setMetricColors(item.selectedMetricColors());
}

// --- Queries ---------------------------------------------------------------------------------

void VLHeartRoomViewController::stopQuery() {
    if (!queryUtility_)
        return;
    // Dropping the pointer matters as much as stopping: an answer already waiting on the main
    // queue compares its utility with queryUtility_ and is discarded once that is empty or
    // replaced.
    queryUtility_->stop();
    queryUtility_.reset();
}

// Replaces a query still running, so at most one is current. The completion runs on the main queue
// after the results are in place, and also after a failure, when the old results stay. It does not
// run if the room has closed or another fetch has taken over.
void VLHeartRoomViewController::fetchContextItemsIfNeededWithDateInterval(
    const base::DateInterval& interval,
    std::function<void()> completion) {
    stopQuery();
    // The room owns the utility and the utility's handler refers to the room, so a strong
    // reference here would keep both alive in a cycle.
    std::weak_ptr<VLHeartRoomViewController> weak = base::sharedFrom(this);
    queryUtility_ = std::make_shared<health::PVHeartRateQueryUtility>(
        heartProfile_->healthStore(), interval, timeScope_,
        [weak, completion](const std::shared_ptr<health::PVHeartRateQueryUtility>& utility,
                           std::optional<std::vector<ContextResult>> results,
                           std::optional<base::Error> error) {
            if (error)
                logger().notice("Failed to get heart rate context display results with error: " +
                                error->localizedDescription());
            // Room state is touched on the main queue. The block holds the utility itself, so its
            // address cannot be reused by a newer query before the identity check below.
            base::DispatchQueue::main()->async([weak, completion, utility, results] {
                auto room = weak.lock();
                // A closed room, or an answer to a query since replaced.
                if (!room || room->queryUtility_ != utility)
                    return;
                if (results)
                    room->setHeartRateContextResults(*results);
                room->stopQuery();
                if (completion)
                    completion();
            });
        });
    queryUtility_->execute();
}

// Once the answer is in, the strip's selection is set again because its items may have been
// replaced. updateOverlay additionally redraws the chart's overlay: a zoom needs it for the new
// time scope, while scrolling and data changes pass false.
void VLHeartRoomViewController::fetchWithSelectionPass(const base::DateInterval& interval,
                                                       bool updateOverlay) {
    std::weak_ptr<VLHeartRoomViewController> weak = base::sharedFrom(this);
    fetchContextItemsIfNeededWithDateInterval(interval, [weak, updateOverlay] {
        auto room = weak.lock();
        if (!room)
            return;
        room->selectContextItemAtIndex(room->selectedIndex_, false);
        if (updateOverlay)
            room->updateChartForCurrentlySelectedOverlay();
    });
}

void VLHeartRoomViewController::didUpdateFromDateZoom(
    int64_t,
    int64_t toTimeScope,
    const healthui::PVDateRange& newVisibleRange) {
    // Both are set before the fetch: the query is created with the new scope, and the items built
    // from its answer read the scope and the interval.
    timeScope_ = toTimeScope;
    interval_ = healthui::pv_dateIntervalWithValueRange(newVisibleRange);
    fetchWithSelectionPass(*interval_, true);
}

void VLHeartRoomViewController::didUpdateVisibleValueRange(const healthui::PVDateRange& range,
                                                           int64_t changeContext) {
    // Ranges reported with another change context are ignored and start no query.
    if (changeContext != 2)
        return;
    const base::DateInterval interval = healthui::pv_dateIntervalWithValueRange(range);
    // A range equal in start and duration to the current one would repeat the same query, for
    // example when the chart reports the range that a zoom has just set.
    if (interval_ && interval_->start == interval.start && interval_->duration == interval.duration)
        return;
    interval_ = interval;
    fetchWithSelectionPass(interval, false);
}

void VLHeartRoomViewController::sampleTypeDateRangeControllerDidUpdateDateRanges(
    VLSampleTypeDateRangeController& controller,
    const std::map<int64_t, healthui::PVDateRange>& dateRanges) {
    VLHealthDataCategoryViewController::sampleTypeDateRangeControllerDidUpdateDateRanges(
        controller, dateRanges);
    // The codes are copied because the block runs later, when the map passed by reference may be
    // gone.
    std::vector<int64_t> codes;
    for (const auto& [code, range] : dateRanges)
        codes.push_back(code);
    std::weak_ptr<VLHeartRoomViewController> weak = base::sharedFrom(this);
    base::DispatchQueue::main()->async([weak, codes] {
        auto room = weak.lock();
        if (!room || !room->interval_)
            return;
        // One matching code is enough: an update that names just workouts still refetches, while
        // one without a listed type does nothing more here.
        const auto relevant = contextSampleTypeCodes();
        const bool matters = std::any_of(codes.begin(), codes.end(), [&](int64_t code) {
            return std::find(relevant.begin(), relevant.end(), code) != relevant.end();
        });
        if (matters) {
            // The chart section may come or go with the data.
            room->showChartRowIfNecessary();
            // The interval is unchanged, so this goes directly to the fetch;
            // didUpdateVisibleValueRange would treat it as a repeat and skip it.
            room->fetchWithSelectionPass(*room->interval_, false);
        }
    });
}

// --- Strip taps -----------------------------------------------------------------------------

void VLHeartRoomViewController::contextViewDidSelectItemAtIndex(healthui::PVDisplayTypeContextView&,
                                                                int64_t index) {
    if (index == selectedIndex_)
        return;
    // Set before the redraw, which takes the item from selectedIndex_ and also does the bounds
    // check for it.
    selectedIndex_ = index;
    updateChartForCurrentlySelectedOverlay();
}

void VLHeartRoomViewController::contextViewDidTapOnInfoButtonAtIndex(
    healthui::PVDisplayTypeContextView& view,
    int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(results_.size()))
        return;
    selectedIndex_ = index;
    const auto& result = results_[static_cast<size_t>(index)];
    std::optional<std::string> title;
    const auto& viewItems = view.displayTypeContextItems();
    // The date line is read from the view's own items and checked against their count, because the
    // strip is not given items_ while the chart section is hidden and the two lists can differ. It
    // serves as the title of a session list.
    if (index < static_cast<int64_t>(viewItems.size()))
        title = viewItems[static_cast<size_t>(index)]->dateString();
    // Contexts 0, 3, 4 and 5 open their display type's screen, at the start date of the statistics
    // if there are some; a type the catalogue lacks opens nothing. Contexts 1 and 2 open the
    // session lists below.
    if (auto identifier = detailDisplayTypeForContext(result.context)) {
        auto type = heartProfile_->displayTypeController()->displayTypeWithIdentifier(*identifier);
        if (type)
            pushControllerForDisplayType(
                type,
                result.statistics ? std::optional(result.statistics->startDate()) : std::nullopt,
                true);
    } else if (result.context == 1) {
        pushControllerForSessionType(VLHeartRateSessionTypeBreathing, title);
    } else if (result.context == 2) {
        pushControllerForSessionType(VLHeartRateSessionTypeWorkout, title);
    }
}

// Lists the sessions of the interval shown in the strip, or of today if none is set. The title may
// be absent, and without a navigation controller the new list is simply released.
void VLHeartRoomViewController::pushControllerForSessionType(
    int64_t sessionType,
    const std::optional<std::string>& title) {
    const base::DateInterval interval = interval_.value_or(
        healthui::pv_dateIntervalForDayFromDate(base::Date::now(), base::Calendar::current()));
    auto list =
        base::make<VLHeartRateSessionListViewController>(sessionType, interval, heartProfile_);
    list->navigationItem()->setLargeTitleDisplayMode(
        ui::NavigationItemLargeTitleDisplayMode::Never);
    list->setTitle(title);
    if (auto navigation = navigationController())
        navigation->pushViewController(list, true);
}
