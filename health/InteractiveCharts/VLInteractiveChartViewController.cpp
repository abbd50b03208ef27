/*
 * Hosts an interactive health chart: it owns the graph controller, the series configuration of
 * each stack of display types, and the header, scope control, value view and annotation placed
 * around the graph. Creation builds the series generator and the configurations, and view loading
 * then creates the graph and its surrounding views. Later changes of types go through the
 * configuration managers and end in one shared update that reloads the series and refreshes the
 * labels. Layout works downwards from the header height, so the header is measured before the
 * graph gets its frame. Several methods can run before the view exists and return early then.
 */
#include "InteractiveCharts/VLInteractiveChartViewController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "InteractiveCharts/VLTimeScopeControl.h"
#include "VLChartDataCacheController.h"
#include "VLProfile.h"
#include "VLSelectedTimeScopeController.h"
#include "ViewControllers/InteractiveCharts/VLGraphSeriesGenerator.h"
#include "base/Assert.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "healthui/PVDateAdditions.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"
#include "healthui/PVMinimumSizeView.h"
#include "healthui/PVUIUtilities.h"
#include "healthui/PVUnitPreferenceController.h"
#include "ui/app/FeedbackGenerator.h"

using namespace healthui;

namespace {

std::string chartString(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

}  // namespace

// Work that needs a shared pointer to this object is left to didCreate, since none can be had
// while the constructor runs.
VLInteractiveChartViewController::VLInteractiveChartViewController(
    Stacks stackedDisplayTypes,
    std::shared_ptr<VLProfile> profile,
    std::optional<base::Date> initialXValue,
    uint64_t options)
    : options_(options),
      profile_(std::move(profile)),
      initialXValue_(initialXValue),
      displayTypeStack_(std::move(stackedDisplayTypes)),
      majorSelectedPointFont_(gfx::Font::systemFont(16)),
      minorSelectedPointFont_(gfx::Font::systemFont(12, gfx::FontWeight::Medium)) {
    BASE_ASSERT(profile_ != nullptr);
    // One empty manager fills the list until didCreate has the generator build the real ones, so
    // primaryDisplayType finds a manager with no types rather than an empty list.
    allGraphSeriesConfigurationManagers_.push_back(
        std::make_shared<VLGraphSeriesConfigurationManager>());
}

// Puts the given types into a single stack, so they are all reached at stack offset 0.
VLInteractiveChartViewController::VLInteractiveChartViewController(
    std::vector<PVDisplayTypePtr> displayTypes,
    std::shared_ptr<VLProfile> profile,
    std::optional<base::Date> initialXValue,
    uint64_t options)
    : VLInteractiveChartViewController(Stacks{std::move(displayTypes)},
                                       std::move(profile),
                                       initialXValue,
                                       options) {}

// A fixed range switches the scope control off through the options. The stored range later decides
// the default zoom, disables the controls of the current time view and keeps viewWillAppear from
// following the app-wide scope.
VLInteractiveChartViewController::VLInteractiveChartViewController(
    std::vector<PVDisplayTypePtr> displayTypes,
    std::shared_ptr<VLProfile> profile,
    std::optional<base::Date> initialXValue,
    uint64_t options,
    PVDateRange fixedRange)
    : VLInteractiveChartViewController(std::move(displayTypes),
                                       std::move(profile),
                                       initialXValue,
                                       options | VLInteractiveChartOptionNoTimeScopeControl) {
    fixedRange_ = std::move(fixedRange);
}

VLInteractiveChartViewController::~VLInteractiveChartViewController() {
    // The token is empty when didCreate has not run, in which case there is nothing to unregister.
    if (unitObserver_)
        base::NotificationCenter::defaultCenter().removeObserver(unitObserver_);
}

// The order matters: generator() asserts that the generator exists, so it must be built before
// setVisibleDisplayTypes is called. The view may not be loaded yet, which is why the update
// methods reached from here check for their views.
void VLInteractiveChartViewController::didCreate() {
    PVViewController::didCreate();
    const auto& dates = profile_->sampleTypeDateRangeController();
    if (chartHasDateAxis() && dates)
        dates->addObserver(base::sharedFrom<VLSampleTypeDateRangeControllerObserver>(this));
    unitObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        PVUnitPreferenceControllerUnitPreferencesDidChangeNotification, nullptr, nullptr,
        base::weakBlock(this, [](const auto& self, const base::Notification& notification) {
            // The list stays empty when the notification carries no changed types, and the update
            // is still sent.
            std::vector<health::PVObjectTypePtr> types;
            if (const auto* changed =
                    notification.userInfoValue<std::vector<health::PVObjectTypePtr>>(
                        PVUnitPreferenceControllerUnitPreferenceChangedKey))
                types = *changed;
            // Posted on any thread; the chart lives on the main queue.
            base::DispatchQueue::main()->async(base::weakBlock(
                self, [types](const auto& chart) { chart->unitPreferencesDidUpdate(types); }));
        }));
    // The generator is owned by this object and keeps the lambda, so a strong pointer here would
    // form a cycle and the chart would not be freed.
    std::weak_ptr<VLInteractiveChartViewController> weak =
        base::sharedFrom<VLInteractiveChartViewController>(this);
    generator_ = std::make_unique<VLGraphSeriesGenerator>(
        profile_->unitController(), profile_->displayCategoryController(),
        [weak](const PVDisplayType& type, int64_t scope) -> PVChartCachePtr {
            auto self = weak.lock();
            if (!self || !self->profile_->dataCacheController())
                return nullptr;
            // The cache controller keeps the type; hand it the shared one.
            PVDisplayTypePtr shared;
            // The search compares addresses, not identifiers, to find the shared pointer that
            // already owns this very type. The types seen so far are searched as well, because
            // overlays and replacements are not added to the original stack. The lookup by
            // identifier is the last resort.
            for (const auto& stack : self->displayTypeStack_)
                for (const auto& candidate : stack)
                    if (candidate.get() == &type)
                        shared = candidate;
            for (const auto& candidate : self->knownDisplayTypes_)
                if (candidate.get() == &type)
                    shared = candidate;
            if (!shared && self->profile_->displayTypeController())
                shared = self->profile_->displayTypeController()->displayTypeWithIdentifier(
                    type.displayTypeIdentifier());
            return self->profile_->dataCacheController()->interactiveChartsCacheForDisplayType(
                shared, scope);
        },
        options_);
    setVisibleDisplayTypes(displayTypeStack_);
    feedbackGenerator_ =
        std::make_shared<ui::ImpactFeedbackGenerator>(ui::ImpactFeedbackGenerator::Style::Medium);
    feedbackGenerator_->prepare();
    // viewDidLoad passes this formatter to the value view's and the annotation's data sources, so
    // it has to be in place before the view is loaded.
    selectedRangeFormatter_ = std::make_shared<VLSelectedRangeFormatter>(profile_);
}

// Scopes.

std::vector<int64_t> VLInteractiveChartViewController::timeScopesWithOptions(uint64_t options) {
    std::vector<int64_t> scopes;
    if (options & VLInteractiveChartOptionHourScope)
        scopes.push_back(4);
    scopes.insert(scopes.end(), {3, 2, 1});
    if (!(options & VLInteractiveChartOptionNoYearScope))
        scopes.push_back(0);
    return scopes;
}

int64_t VLInteractiveChartViewController::timeScopeForTimeScope(
    int64_t timeScope,
    const std::vector<int64_t>& availableTimeScopes) {
    BASE_ASSERT(!availableTimeScopes.empty(), "Invalid parameter not satisfying: {}",
                "[availableTimeScopes count] > 0");
    if (std::find(availableTimeScopes.begin(), availableTimeScopes.end(), timeScope) !=
        availableTimeScopes.end())
        return timeScope;
    // A scope that is not offered falls back to the last one in the list: 4 asked of {3, 2, 1, 0}
    // gives 0.
    return availableTimeScopes.back();
}

int64_t VLInteractiveChartViewController::defaultTimeScopeWithAvailableTimeScopes(
    const std::vector<int64_t>& scopes) const {
    // Week is the starting value and stands when there is neither a fixed range nor a scope
    // controller. A fixed range takes precedence over the app-wide selection, and the outcome is
    // still matched against the offered scopes.
    int64_t scope = 2;
    if (fixedRange_)
        scope = PVGraphZoomLevelConfiguration::timeScopeForDateRange(*fixedRange_);
    else if (const auto& selected = profile_->selectedTimeScopeController())
        scope = selected->selectedTimeScope();
    return timeScopeForTimeScope(scope, scopes);
}

int64_t VLInteractiveChartViewController::dateZoom() const {
    if (auto date =
            std::dynamic_pointer_cast<PVDateGraphViewController>(primaryGraphViewController_))
        return date->dateZoom();
    // A graph without a date axis has no zoom, and the 0 returned for it is the same number as the
    // year scope.
    return 0;
}

PVDateGraphView* VLInteractiveChartViewController::graphView() const {
    return primaryGraphViewController_ ? primaryGraphViewController_->graphView().get() : nullptr;
}

void VLInteractiveChartViewController::selectTimeScope(int64_t timeScope) {
    // Before the view is loaded there is no control, and the request is dropped rather than
    // remembered.
    if (!radioButtons_)
        return;
    radioButtons_->setSelectedTimeScope(timeScope);
    // Runs the handler that a change made by the user also runs, so both paths switch the graph in
    // the same way.
    radioButtonsDidUpdate();
}

// Configuration.

const VLGraphSeriesGenerator& VLInteractiveChartViewController::generator() const {
    BASE_ASSERT(generator_ != nullptr);
    return *generator_;
}

// An offset outside the current stacks is a caller's error and trips the assertion; the index
// below relies on that check.
VLGraphSeriesConfigurationManager& VLInteractiveChartViewController::managerAt(
    int64_t stackOffset) const {
    BASE_ASSERT(stackOffset >= 0 && stackOffset < stackOffsetCount());
    return *allGraphSeriesConfigurationManagers_[static_cast<size_t>(stackOffset)];
}

// Replaces the managers of all stacks at once, so references obtained earlier from managerAt must
// not be kept across this call.
void VLInteractiveChartViewController::setVisibleDisplayTypes(const Stacks& stacks) {
    // The types are recorded before the generator runs, so that its cache callback can find the
    // shared pointer for a type it is given by reference.
    for (const auto& stack : stacks)
        knownDisplayTypes_.insert(knownDisplayTypes_.end(), stack.begin(), stack.end());
    allGraphSeriesConfigurationManagers_ = generator().setVisibleDisplayTypes(stacks);
    updateAfterConfigurationChange(true);
}

// Common last step after the configuration changes. Pass false to leave the visible date range
// where the user has it, as the overlay methods do. The null type makes the header describe the
// types shown together rather than a selected one.
void VLInteractiveChartViewController::updateAfterConfigurationChange(bool includeDateAxis) {
    if (includeDateAxis && chartHasDateAxis())
        updateGraphViewAxisDateRange();
    if (auto* graph = graphView())
        graph->setNeedsReloadSeries();
    showHideNoGraphSeriesLabels();
    updateSelectedSeriesLabel(nullptr);
}

void VLInteractiveChartViewController::replaceCurrentDisplayTypesWithTypes(
    const std::vector<PVDisplayTypePtr>& types,
    int64_t stackOffset,
    bool resetDateRange) {
    auto& manager = managerAt(stackOffset);
    // The stack is emptied first, so a type that is in both the old and the new list is configured
    // afresh instead of being kept.
    for (const auto& type : manager.allDisplayTypes())
        manager.removeConfigurationsForDisplayType(*type);
    for (const auto& type : types) {
        knownDisplayTypes_.push_back(type);
        generator().addDisplayTypeToConfiguration(type, {type}, manager);
    }
    // The new configuration has to be in place before scaling, since autoscaling is meant to work
    // on the new series. The annotation is reset last because it described a point of the replaced
    // ones.
    updateAfterConfigurationChange(resetDateRange);
    automaticAutoScale();
    resetAnnotationViewState();
}

// Adds a type next to those already in the stack and leaves the date range alone, so the user
// keeps their place while the scale adapts.
void VLInteractiveChartViewController::addOverlayDisplayType(const PVDisplayTypePtr& displayType,
                                                             int64_t stackOffset) {
    auto& manager = managerAt(stackOffset);
    knownDisplayTypes_.push_back(displayType);
    generator().addDisplayTypeToConfiguration(displayType, {displayType}, manager);
    updateAfterConfigurationChange(false);
    automaticAutoScale();
}

void VLInteractiveChartViewController::removeOverlayDisplayType(const PVDisplayTypePtr& displayType,
                                                                int64_t stackOffset) {
    managerAt(stackOffset).removeConfigurationsForDisplayType(*displayType);
    updateAfterConfigurationChange(false);
    automaticAutoScale();
}

// Makes one of several overlaid series the selectable one and shows their axes together. With a
// single type, selection is turned on and the axes are left as they are.
void VLInteractiveChartViewController::configureSelectionOfDisplayTypes(
    const std::vector<PVDisplayTypePtr>& displayTypes,
    int64_t timeScope,
    int64_t stackOffset,
    const PVDisplayTypePtr& selectable) {
    if (displayTypes.size() == 1) {
        if (auto series = graphSeriesForDisplayType(*displayTypes.front(), timeScope, stackOffset))
            series->setAllowsSelection(true);
        return;
    }
    std::vector<PVGraphSeriesPtr> withAxes;
    for (const auto& type : displayTypes) {
        auto series = type ? graphSeriesForDisplayType(*type, timeScope, stackOffset) : nullptr;
        if (!series)
            continue;
        // A series without its own y axis is left out of the axes to show, but its selection is
        // still turned off below unless it is the selectable type.
        if (series->yAxis())
            withAxes.push_back(series);
        // The selectable series is merely left alone here; this branch does not turn its selection
        // on.
        if (type != selectable)
            series->setAllowsSelection(false);
    }
    if (auto* graph = graphView())
        graph->setAxesToShowSimultaneously(withAxes, stackOffset);
}

std::vector<PVDisplayTypePtr> VLInteractiveChartViewController::currentDisplayTypesForStackOffset(
    int64_t stackOffset) const {
    return managerAt(stackOffset).allDisplayTypes();
}

// Configurations are kept per scope, so a type can have a series at one scope and give null at
// another.
PVGraphSeriesPtr VLInteractiveChartViewController::graphSeriesForDisplayType(
    const PVDisplayType& displayType,
    int64_t timeScope,
    int64_t stackOffset) const {
    auto configuration = managerAt(stackOffset).configurationForDisplayType(displayType, timeScope);
    return configuration ? configuration->graphSeries() : nullptr;
}

void VLInteractiveChartViewController::setDetailView(std::shared_ptr<ui::View> view) {
    // Without a primary graph the view is discarded, so call this after the graph has been
    // created.
    if (primaryGraphViewController_)
        primaryGraphViewController_->setDetailView(std::move(view));
}

std::vector<PVDisplayTypePtr> VLInteractiveChartViewController::allDisplayTypes() const {
    std::vector<PVDisplayTypePtr> all;
    for (const auto& manager : allGraphSeriesConfigurationManagers_) {
        auto types = manager->allDisplayTypes();
        all.insert(all.end(), types.begin(), types.end());
    }
    return all;
}

// The first type of the first stack counts as primary; the result is null when that stack is
// empty, even if a later stack has types.
PVDisplayTypePtr VLInteractiveChartViewController::primaryDisplayType() const {
    if (allGraphSeriesConfigurationManagers_.empty())
        return nullptr;
    auto types = allGraphSeriesConfigurationManagers_.front()->allDisplayTypes();
    return types.empty() ? nullptr : types.front();
}

// Observers.

void VLInteractiveChartViewController::addChartViewObserver(
    const std::shared_ptr<VLInteractiveChartViewObserver>& observer) {
    // Entries whose observer has gone away are cleared whenever a new one is added, which keeps
    // the list from filling up with dead wrappers. Adding the same observer twice has no further
    // effect, so it is told once.
    std::erase_if(observers_, [](const auto& wrapper) { return !wrapper.observer(); });
    for (const auto& wrapper : observers_)
        if (wrapper.observer() == observer)
            return;
    observers_.emplace_back(observer);
}

void VLInteractiveChartViewController::removeChartViewObserver(
    const std::shared_ptr<VLInteractiveChartViewObserver>& observer) {
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [&](const auto& wrapper) { return wrapper.observer() == observer; });
    if (it != observers_.end())
        observers_.erase(it);
}

void VLInteractiveChartViewController::forEachObserver(
    const std::function<void(VLInteractiveChartViewObserver&)>& call) {
    // A snapshot: an observer may add or remove observers while it is told.
    const auto wrappers = observers_;
    // An observer removed during the walk is still told in this round, and one added is told from
    // the next round on. Wrappers whose observer no longer exists are skipped.
    for (const auto& wrapper : wrappers)
        if (auto observer = wrapper.observer())
            call(*observer);
}

// Hooks.

PVDisplayTypePtr VLInteractiveChartViewController::calendarQueryDisplayType() const {
    if (displayTypeStack_.empty() || displayTypeStack_.front().empty())
        return nullptr;
    return displayTypeStack_.front().front();
}

health::PVObjectTypePtr VLInteractiveChartViewController::calendarQuerySampleType() const {
    auto type = calendarQueryDisplayType();
    return type ? type->sampleType() : nullptr;
}

std::optional<gfx::Color> VLInteractiveChartViewController::calendarDaySamplePresentColor() const {
    auto type = calendarQueryDisplayType();
    return type ? colorForDisplayType(*type) : std::nullopt;
}

std::optional<gfx::Color> VLInteractiveChartViewController::seriesSelectionLineColorForGraphView(
    PVDateGraphView&) const {
    auto all = allDisplayTypes();
    // With several types no single colour would fit the line, so the choice is left open with
    // nullopt.
    if (all.size() != 1)
        return std::nullopt;
    return colorForDisplayType(*all.front());
}

// With names switched off every type yields the same empty name, so in updateSelectedSeriesLabel
// the units alone decide whether the types agree.
std::string VLInteractiveChartViewController::displayNameForDisplayType(
    const PVDisplayType& displayType) const {
    return (options_ & VLInteractiveChartOptionNoDisplayNames) ? std::string()
                                                               : displayType.displayName();
}

std::string VLInteractiveChartViewController::displayUnitForDisplayType(
    const PVDisplayType& displayType) const {
    if (!profile_->unitController())
        return {};
    return displayType.unitNameForValue(std::nullopt, *profile_->unitController());
}

std::optional<gfx::Color> VLInteractiveChartViewController::colorForDisplayType(
    const PVDisplayType& displayType) const {
    const auto& categories = profile_->displayCategoryController();
    if (!categories)
        return std::nullopt;
    if (auto category = categories->categoryWithID(displayType.categoryIdentifier()))
        return category->seriesColor();
    return std::nullopt;
}

// Views.

void VLInteractiveChartViewController::loadView() {
    auto root = base::make<PVMinimumSizeView>(gfx::Rect{0, 0, 320, 100});
    root->setMinimumHeight(minimumHeightForChart());
    setView(root);
}

// Creation order matters here. The wrapper must exist before the graph is made, and the graph
// before the scope control, whose selection is read back from the graph. The labels come last and
// are filled straight away, because the earlier updates returned without them.
void VLInteractiveChartViewController::viewDidLoad() {
    PVViewController::viewDidLoad();
    const auto root = view();
    root->setBackgroundColor(gfx::Color::systemBackground());

    currentTimeView_ = base::make<PVCurrentTimeView>(false);
    currentTimeView_->setDisableControls(fixedRange_.has_value());
    currentTimeView_->setDelegate(base::sharedFrom<PVCurrentTimeViewDelegate>(this));
    root->addSubview(currentTimeView_);

    currentValueView_ = base::make<VLInteractiveChartCurrentValueView>();
    root->addSubview(currentValueView_);
    currentValueViewDataSource_ =
        std::make_shared<VLCurrentValueViewDataSource>(profile_, selectedRangeFormatter_);
    currentValueView_->setDataSource(currentValueViewDataSource_);
    currentValueViewDataSource_->setValueRangeFormatter(
        base::sharedFrom<VLCurrentValueViewDataSourceValueRangeFormatter>(this));

    graphWrapper_ = base::make<ui::View>();
    graphWrapper_->setClipsToBounds(true);
    graphWrapper_->setBackgroundColor(gfx::Color::systemBackground());
    root->addSubview(graphWrapper_);

    const auto scopes = timeScopesWithOptions(options_);
    if (chartHasDateAxis())
        replacePrimaryGraphViewControllerWithTimeScope(
            defaultTimeScopeWithAvailableTimeScopes(scopes), initialXValue_, false);
    else
        replacePrimaryGraphViewControllerWithScalarController();

    radioButtons_ = VLTimeScopeControl::controlWithFrame({}, 0, scopes, true);
    radioButtons_->addTarget(
        base::weakBlock(this,
                        [](const auto& self, ui::Control&) { self->radioButtonsDidUpdate(); }),
        ui::ControlEventValueChanged);
    root->addSubview(radioButtons_);
    // Taken from the graph rather than from the requested default, so the control shows the scope
    // the graph really has.
    radioButtons_->setSelectedTimeScope(dateZoom());

    if (!chartHasDateAxis())
        currentTimeView_->setAlpha(0);

    topDivider_ = base::make<ui::View>();
    bottomDivider_ = base::make<ui::View>();
    for (const auto& divider : {topDivider_, bottomDivider_}) {
        divider->setBackgroundColor(gfx::Color::separator());
        root->addSubview(divider);
    }

    annotationDataSource_ = std::make_shared<VLInteractiveChartAnnotationViewDataSource>(
        selectedRangeFormatter_, std::nullopt);
    annotationView_ = createAnnotationView();
    // The annotation starts both hidden and transparent, so it takes no part in the screen until a
    // selection shows it.
    annotationView_->setHidden(true);
    annotationView_->setAlpha(0);
    root->addSubview(annotationView_);
    installAnnotationDataSourceForAnnotationView(*annotationView_);
    setupAnnotationViewExtensionWithCount(2);

    selectedPointDateLabel_ = base::make<PVUIDateLabel>();
    selectedPointDateLabel_->setTextColor(gfx::Color::label());
    selectedPointDateLabel_->setFont(gfx::Font::systemFont(20));
    selectedPointDateLabel_->setUseUppercase(false);
    selectedPointDateLabel_->setAdjustsFontSizeToFitWidth(true);
    selectedPointDateLabel_->setTextAlignment(ui::TextAlignment::Right);
    selectedPointDateLabel_->setAlpha(0);
    selectedSeriesLabel_ = base::make<ui::Label>();
    selectedSeriesLabel_->setTextColor(gfx::Color::label());
    selectedSeriesLabel_->setFont(gfx::Font::boldSystemFont(20));
    // Zero lifts the line limit, so a long series name can wrap; layoutHeader then makes the
    // header taller to fit it.
    selectedSeriesLabel_->setNumberOfLines(0);
    selectedSeriesLabel_->setTextAlignment(ui::TextAlignment::Left);
    selectedSeriesUnitLabel_ = base::make<ui::Label>();
    selectedSeriesUnitLabel_->setTextColor(gfx::Color::label());
    selectedSeriesUnitLabel_->setFont(gfx::Font::boldSystemFont(20));
    selectedSeriesUnitLabel_->setAdjustsFontSizeToFitWidth(true);
    root->addSubview(selectedPointDateLabel_);
    root->addSubview(selectedSeriesLabel_);
    root->addSubview(selectedSeriesUnitLabel_);

    updateSelectedSeriesLabel(nullptr);
    // Height of a one-line header, used until the first layout pass measures the real one.
    bannerBottom_ = 32;
    showHideNoGraphSeriesLabels();
}

void VLInteractiveChartViewController::viewWillAppear(bool animated) {
    PVViewController::viewWillAppear(animated);
    // A chart with a fixed range keeps its zoom, and one without dates has none to bring up to
    // date.
    if (!chartHasDateAxis() || fixedRange_)
        return;
    const int64_t scope = defaultTimeScopeWithAvailableTimeScopes(timeScopesWithOptions(options_));
    if (scope == dateZoom())
        return;
    // The app-wide scope changed elsewhere while this chart was off screen.
    replacePrimaryGraphViewControllerWithTimeScope(scope, initialXValue_, false);
    // The control is set without running its handler from here, since the graph has already been
    // replaced above.
    radioButtons_->setSelectedTimeScope(scope);
    Stacks stacks;
    // The types are collected from the old managers before setVisibleDisplayTypes puts new ones in
    // their place. It runs after the graph has been replaced, so that the reload reaches the new
    // graph.
    for (const auto& manager : allGraphSeriesConfigurationManagers_)
        stacks.push_back(manager->allDisplayTypesForZoom(scope));
    setVisibleDisplayTypes(stacks);
}

void VLInteractiveChartViewController::viewWillLayoutSubviews() {
    PVViewController::viewWillLayoutSubviews();
    // Inside the safe area, so that a chart shown full screen clears the
    // sensor housing and the home indicator.
    const gfx::EdgeInsets insets = view()->safeAreaInsets();
    const gfx::Rect bounds = view()->bounds();
    const double W = bounds.width();
    const double H = bounds.height() - insets.top - insets.bottom;
    originY_ = insets.top;
    // The first graph is laid out while the view loads, before the other views exist.
    const bool loaded = radioButtons_ && topDivider_ && selectedSeriesLabel_;
    if (loaded) {
        // Either branch sets bannerBottom_, which the positions below depend on, so the header has
        // to come first.
        if (headerLineEnabled())
            layoutHeader();
        else
            omitLayoutHeader();
    }
    const double s = timeScopeEnabled() ? 42 : 0;
    const double v = currentValueEnabled() ? 52 : 0;
    // With a height of 600, insets of 20 and 10, a 32-point header and both optional rows on, H is
    // 570, top is 110 and the graph gets 570 - 110 - 52 = 408. It then spans 130 to 538, where the
    // value view begins.
    const double top = bannerBottom_ + s + 36;
    // On a very short view the sum would turn negative, so the graph height stops at zero.
    const double graphHeight = std::max(0.0, H - top - v);
    graphWrapper_->setFrame({0, originY_ + top, W, graphHeight});
    if (primaryGraphViewController_)
        primaryGraphViewController_->view()->setFrame({0, 0, W, graphHeight});
    if (!loaded)
        return;
    radioButtons_->setHidden(!timeScopeEnabled());
    if (timeScopeEnabled())
        radioButtons_->setFrame({12, originY_ + bannerBottom_, W - 24, 42});
    currentTimeView_->setFrame({12, originY_ + bannerBottom_ + s, W - 24, 36});
    currentValueView_->setHidden(!currentValueEnabled());
    if (currentValueEnabled())
        currentValueView_->setFrame({0, originY_ + H - v, W, v});
    // The dividers follow the wrapper's frame and the empty-chart labels follow the dividers, so
    // these two calls must stay in this order and after the wrapper is placed.
    layoutDividerViews();
    layoutDashboardEmptyLabelsIfNecessary();
    if (annotationView_) {
        // Width is kept from the current frame; position and height are set anew, since the header
        // above may have grown or shrunk.
        gfx::Rect frame = annotationView_->frame();
        frame.origin = {annotationViewOriginX_, annotationViewTop()};
        frame.size.height = VLInteractiveChartAnnotationView::kHeight;
        annotationView_->setFrame(frame);
        placeAnnotationExtensions();
    }
}

void VLInteractiveChartViewController::viewSafeAreaInsetsDidChange() {
    PVViewController::viewSafeAreaInsetsDidChange();
    view()->setNeedsLayout();
}

void VLInteractiveChartViewController::layoutDividerViews() {
    const double W = view()->bounds().width();
    const double px = PVUIOnePixel();
    const gfx::Rect wrapper = graphWrapper_->frame();
    topDivider_->setFrame({0, wrapper.minY(), W, px});
    // The lower line is drawn above the band of dates, so it closes the plot area and not the
    // whole graph view.
    bottomDivider_->setFrame({0, wrapper.maxY() - PVDateGraphView::kDateBandHeight, W, px});
    view()->bringSubviewToFront(topDivider_);
    view()->bringSubviewToFront(bottomDivider_);
}

void VLInteractiveChartViewController::omitLayoutHeader() {
    selectedSeriesLabel_->setHidden(true);
    selectedSeriesUnitLabel_->setHidden(true);
    selectedPointDateLabel_->setHidden(true);
    // Gives the header's room back: everything below moves up and the graph becomes taller by the
    // same amount.
    bannerBottom_ = 0;
}

// Places the labels in one row and finds the row height, growing it in steps of 32 until the
// left-hand text fits. That height becomes bannerBottom_, from which the views below are placed.
void VLInteractiveChartViewController::layoutHeader() {
    const double W = view()->bounds().width();
    selectedSeriesLabel_->setHidden(false);
    selectedSeriesUnitLabel_->setHidden(false);
    selectedPointDateLabel_->setHidden(false);
    std::vector<std::shared_ptr<ui::Label>> leading{selectedSeriesLabel_};
    std::vector<std::shared_ptr<ui::Label>> trailing;
    if (selectedDateRangeLabelEnabled())
        trailing.push_back(selectedPointDateLabel_);
    trailing.push_back(selectedSeriesUnitLabel_);
    // In right-to-left layouts the groups change sides, so the date and unit labels are then the
    // ones measured for height.
    if (view()->effectiveUserInterfaceLayoutDirection() ==
        ui::UserInterfaceLayoutDirection::RightToLeft)
        std::swap(leading, trailing);
    // The single-precision 0.8 of the layout this mirrors.
    const double maxWidth = static_cast<double>(0.8f) * W;
    double h = 32;
    // The bound by the view's width ends the loop even when the text does not fit at any height.
    while (h < W) {
        double maxHeight = 0;
        double leadingRight = 0;
        for (const auto& label : leading) {
            // Sizes are taken afresh on each pass, because the pass before has overwritten the
            // frames.
            label->sizeToFit();
            gfx::Rect frame = label->frame();
            frame.size.width = std::min(frame.width(), maxWidth);
            label->setFrame(frame);
            const gfx::Size fitted = label->sizeThatFits({frame.width(), 1e6});
            const double width = std::min(fitted.width, maxWidth);
            maxHeight = std::max(maxHeight, fitted.height);
            leadingRight = std::max(leadingRight, width + 12);
            label->setFrame({12, originY_, width, h});
        }
        for (const auto& label : trailing) {
            label->sizeToFit();
            // A right-hand label hugs the right margin but gives way to the left-hand text. In a
            // width of 320, a left label 200 wide ends at 212; a right label 120 wide would start
            // at 188, so it is moved to 212 and narrowed to 96.
            const double x = std::max(leadingRight, W - 12 - label->frame().width());
            label->setFrame({x, originY_, W - 12 - x, h});
        }
        // The comparison is strict: text 48 high takes a row of 64, and text exactly 32 high also
        // moves on to 64.
        if (maxHeight < h)
            break;
        h += 32;
    }
    bannerBottom_ = h;
}

void VLInteractiveChartViewController::createDashboardEmptyLabelsIfNecessary() {
    // The labels are made once, the first time the chart is empty, and after that they are just
    // shown or hidden.
    if (emptyHeader_)
        return;
    emptyHeader_ = base::make<ui::Label>();
    emptyHeader_->setFont(gfx::Font::systemFont(27));
    emptyHeader_->setText(chartString("NO_SERIES_HEADER"));
    emptyDescription_ = base::make<ui::Label>();
    emptyDescription_->setFont(gfx::Font::systemFont(17));
    emptyDescription_->setNumberOfLines(0);
    emptyDescription_->setTextAlignment(ui::TextAlignment::Center);
    emptyDescription_->setText(chartString("NO_SERIES_DESCRIPTION"));
    for (const auto& label : {emptyHeader_, emptyDescription_}) {
        label->setBackgroundColor(gfx::Color::systemBackground());
        label->setTextColor(gfx::Color::secondaryLabel());
        view()->addSubview(label);
    }
    view()->setNeedsLayout();
}

void VLInteractiveChartViewController::layoutDashboardEmptyLabelsIfNecessary() {
    if (!emptyHeader_)
        return;
    const gfx::Rect bounds = view()->bounds();
    emptyHeader_->sizeToFit();
    // Leaves 12 points on either side and caps the text at 380, so that lines stay readable on
    // wide screens.
    const double width = std::min(bounds.width() - 24, 380.0);
    emptyDescription_->setFrame({0, 0, width, std::numeric_limits<double>::max()});
    const gfx::Size fitted = emptyDescription_->sizeThatFits({width, 1e6});
    emptyDescription_->setFrame({0, 0, width, fitted.height});
    const double hH = emptyHeader_->frame().height();
    const double dH = emptyDescription_->frame().height();
    const double total = hH + dH + 12;
    const double mid = (topDivider_->frame().minY() + bottomDivider_->frame().maxY()) / 2;
    const double midX = bounds.midX();
    const auto centre = [](const std::shared_ptr<ui::Label>& label, double x, double y) {
        gfx::Rect frame = label->frame();
        frame.origin = {x - frame.width() / 2, y - frame.height() / 2};
        label->setFrame({std::round(frame.x()), std::round(frame.y()), std::round(frame.width()),
                         std::round(frame.height())});
    };
    // The two labels are centred as one block with a gap of 12. With heights 32 and 60 around a
    // middle of 300, the block is 104 high: the header covers 248 to 280 and the description 292
    // to 352.
    centre(emptyHeader_, midX, mid - total / 2 + hH / 2);
    centre(emptyDescription_, midX, mid + total / 2 - dH / 2);
}

// Switches between the graph and the empty-chart message. The dividers frame the message, so they
// appear when the graph is hidden, and the scope control stops responding because there is nothing
// to rescale.
void VLInteractiveChartViewController::showHideNoGraphSeriesLabels() {
    if (!isViewLoaded() || !graphWrapper_)
        return;
    const bool empty = allDisplayTypes().empty();
    if (empty)
        createDashboardEmptyLabelsIfNecessary();
    if (primaryGraphViewController_)
        primaryGraphViewController_->view()->setHidden(empty);
    topDivider_->setHidden(!empty);
    bottomDivider_->setHidden(!empty);
    if (emptyHeader_) {
        emptyHeader_->setHidden(!empty);
        emptyDescription_->setHidden(!empty);
    }
    radioButtons_->setUserInteractionEnabled(!empty);
}

// Shows the given type in the header, or with null whatever the displayed types have in common.
// Each part is applied on its own, so a type without a colour leaves the previous colour in place.
void VLInteractiveChartViewController::updateSelectedSeriesLabel(
    const PVDisplayTypePtr& displayType) {
    if (!selectedSeriesLabel_)
        return;
    std::optional<std::string> name;
    std::optional<std::string> unit;
    std::optional<gfx::Color> color;
    if (displayType) {
        name = displayNameForDisplayType(*displayType);
        color = colorForDisplayType(*displayType);
        unit = displayUnitForDisplayType(*displayType);
    } else {
        std::set<std::string> names;
        std::set<std::string> units;
        std::vector<gfx::Color> colors;
        for (const auto& type : allDisplayTypes()) {
            names.insert(displayNameForDisplayType(*type));
            units.insert(displayUnitForDisplayType(*type));
            if (auto c = colorForDisplayType(*type))
                colors.push_back(*c);
        }
        // The sets drop duplicates, so a size of one means agreement. Two types with the same name
        // but different units leave the header as it was, and so does a chart with no types.
        if (names.size() != 1 || units.size() != 1)
            return;
        name = *names.begin();
        unit = *units.begin();
        if (!colors.empty())
            color = colors.front();
    }
    if (name) {
        selectedSeriesLabel_->setText(*name);
        // The length of the name can change the number of lines and with it the header height, so
        // everything below has to be laid out again.
        view()->setNeedsLayout();
    }
    if (color) {
        selectedSeriesLabel_->setTextColor(*color);
        selectedSeriesUnitLabel_->setTextColor(*color);
    }
    if (unit)
        selectedSeriesUnitLabel_->setText(*unit);
}

// A missing date cache gives the same empty answer as an open range, and the time scope is passed
// on so that the wording can suit the zoom.
std::string VLInteractiveChartViewController::stringForValueRange(const PVDateRange& range,
                                                                  int64_t timeScope) const {
    // An open range names nothing; the navigator keeps its text.
    if (!profile_->dateCache() || !range.startDate() || !range.endDate())
        return {};
    return PVLastUpdatedIntervalText(pv_dateIntervalWithValueRange(range), timeScope,
                                     *profile_->dateCache(),
                                     PVLastUpdatedIntervalOptionRelativeDay);
}
