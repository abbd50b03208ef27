/*
 * Runs the city search screen. Typing triggers the offline step at once and, after a pause, a
 * completer query; both result lists are merged into displayedLocations_, which the table reads by
 * index. Two validation states follow the searches and, together with the merged list, decide what
 * the placeholder label says. Picking a row turns the candidate into a weather location, geocoding
 * it when needed, then has the delegate hide the picker and receive the place afterwards. Timers,
 * geocode callbacks and notification observers hold the picker weakly, so pending work does not
 * keep it alive.
 */
#include "XECityPickerViewController.h"

#include <algorithm>

#include "XECityPickerViewDelegate.h"
#include "XELocationPickerCell.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/Timer.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationBar.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/Keyboard.h"
#include "ui/views/Screen.h"
#include "ui/views/VisualEffectView.h"
#include "weather/CountryConfiguration.h"
#include "weather/KFGeocodeRequest.h"
#include "weather/WeatherError.h"
#include "weather/WeatherLog.h"
#include "weather/WorldCityDatabase.h"

namespace {

constexpr const char* kCellIdentifier = XELocationPickerCell::kReuseIdentifier;
constexpr double kTitleHeight = 44;  // the navigation bar's row

// Asks the screen's traits at each call, so it follows a changed text size; a label given this
// font earlier keeps the old one until it is set again.
gfx::Font bodyFont() {
    return gfx::Font::preferred(
        gfx::TextStyle::Body, ui::Screen::main()->traitCollection().effectiveContentSizeCategory());
}

std::string describe(const XECityPickerViewController::Locations& locations) {
    std::string text = "(";
    // The opening bracket counts as one character, so a longer text means that an entry precedes
    // this one and a comma is due.
    for (const auto& location : locations)
        text += (text.size() > 1 ? ", " : "") + location->description();
    return text + ")";
}

}  // namespace

XECityPickerViewController::XECityPickerViewController()
    : ui::ViewController(std::nullopt, std::nullopt),
      localSearchCompleter_(std::make_shared<weather::PlaceSearchCompleter>()) {
    localSearchCompleter_->setResultType(weather::PlaceSearchCompleter::ResultType::Places);
}

// Stops whatever could still report back: both timers, the search field's delegate calls, the
// completer and a running geocode request.
XECityPickerViewController::~XECityPickerViewController() {
    if (geocoderTimer_)
        geocoderTimer_->invalidate();
    if (loadingTextTimer_)
        loadingTextTimer_->invalidate();
    if (searchField_)
        searchField_->setDelegate({});
    localSearchCompleter_->cancel();
    if (geocodeRequest_)
        geocodeRequest_->cancel();
}

void XECityPickerViewController::didCreate() {
    ui::ViewController::didCreate();
    // Done here and not in the constructor, because a shared pointer to the picker needs an owner
    // that does not exist yet at that point.
    localSearchCompleter_->setDelegate(base::sharedFrom(this));
}

std::shared_ptr<weather::WorldCityDatabase> XECityPickerViewController::offlineCityDatabase() {
    // Created on first use and shared by all pickers for the life of the process.
    static auto database = std::make_shared<weather::WorldCityDatabase>();
    return database;
}

// --- View -----------------------------------------------------------------------------------

void XECityPickerViewController::loadView() {
    auto view = base::make<ui::View>();
    view->setFrame(ui::Screen::main()->bounds());
    auto backdrop = base::make<ui::VisualEffectView>(
        ui::BlurEffect::effectWithStyle(ui::BlurEffectStyle::Dark));
    backdrop->setFrame(view->bounds());
    // Stretches with the view, so the blur still covers it after a size change.
    backdrop->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                  ui::ViewAutoresizingFlexibleHeight);
    view->addSubview(backdrop);
    setView(view);
    _updatePlaceholderLabel();

    completionTable_ = base::make<ui::TableView>();
    completionTable_->setBackgroundColor(gfx::Color::clear());
    completionTable_->registerCellClass<XELocationPickerCell>(kCellIdentifier);
    // The real heights come from the cells themselves; the estimate stands for rows not measured
    // yet.
    completionTable_->setEstimatedRowHeight(XELocationPickerCell::height());
    completionTable_->setRowHeight(ui::TableViewAutomaticDimension);
    completionTable_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    completionTable_->setSeparatorColor(gfx::Color(0.52, 0.52, 0.52, 1));
    view->addSubview(completionTable_);

    tablePlaceholderLabel_ = base::make<ui::Label>();
    tablePlaceholderLabel_->setBackgroundColor(gfx::Color::clear());
    tablePlaceholderLabel_->setFont(bodyFont());
    tablePlaceholderLabel_->setTextColor(gfx::Color(1, 1, 1, 0.3));
    tablePlaceholderLabel_->setAdjustsFontSizeToFitWidth(true);
    tablePlaceholderLabel_->setMinimumScaleFactor(12 / XELocationPickerCell::kLabelFontSize);
    // Added after the table, so the text is drawn above it.
    view->addSubview(tablePlaceholderLabel_);
}

std::string XECityPickerViewController::promptForCountryCode(
    const std::optional<std::string>& countryCode) {
    // A missing country compares unequal and gets the localized prompt, like every country other
    // than this one.
    if (countryCode == "GB")
        return "Enter town, city, postcode, or airport location";
    return base::localizedString("ENTER_LOCATION_PROMPT", "Localizable");
}

void XECityPickerViewController::_updatePlaceholderLabel() {
    // Worked out once per process, as the locale's country rarely changes under it.
    static const std::string prompt = promptForCountryCode(base::Locale::current().countryCode());
    navigationItem()->setPrompt(prompt);
}

void XECityPickerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = base::sharedFrom(this);
    // The table exists since loadView, but gets its data source only now. From here on it reads
    // displayedLocations_, which may still be empty.
    completionTable_->setDataSource(self);
    completionTable_->setDelegate(self);

    searchField_ = base::make<ui::SearchBar>();
    searchField_->setTranslucent(true);
    searchField_->setSearchBarStyle(ui::SearchBarStyle::Minimal);
    searchField_->setBarTintColor(std::nullopt);
    searchField_->setBackgroundImage(nullptr);
    searchField_->setAutocapitalizationType(ui::TextAutocapitalizationType::Words);
    searchField_->setKeyboardType(ui::KeyboardType::Default);
    searchField_->setKeyboardAppearance(ui::KeyboardAppearance::Dark);
    searchField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    searchField_->setReturnKeyType(ui::ReturnKeyType::Search);
    searchField_->setTextContentType("addressCityAndState");
    searchField_->setPlaceholder(base::localizedString("SEARCH_PROMPT", "Localizable"));
    searchField_->searchTextField()->setTextColor(gfx::Color::white());
    searchField_->setDelegate(self);
    // The bar's row is taller than the navigation bar: it stands centred in a
    // holder of the navigation bar's height, so the field sits inside the bar.
    auto holder = base::make<ui::View>(gfx::Rect{0, 0, 280, kTitleHeight});
    // A bar 56 points high, for example, would start at -6 and stand out by 6 points above and
    // below the 44-point holder.
    searchField_->setFrame(
        {0, (kTitleHeight - ui::SearchBar::DefaultHeight) / 2, 280, ui::SearchBar::DefaultHeight});
    searchField_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    holder->addSubview(searchField_);
    navigationItem()->setTitleView(holder);

    std::weak_ptr<XECityPickerViewController> weak = self;
    navigationItem()->setRightBarButtonItem(base::make<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel,
        base::weakBlock(weak, [](const auto& picker, ui::BarButtonItem&) { picker->cancel(); })));

    auto& center = base::NotificationCenter::defaultCenter();
    // Registers an action on the main queue, since the actions touch views and picker state. The
    // action is skipped when the picker is gone, and the returned registration is kept in
    // observers_.
    auto observe = [&](const char* name, auto action) {
        observers_.push_back(center.addObserver(name, nullptr, base::DispatchQueue::main(),
                                                [weak, action](const base::Notification&) {
                                                    if (auto picker = weak.lock())
                                                        action(*picker);
                                                }));
    };
    // Set as the keyboard starts to appear and cleared only once it has gone, so the flag stays
    // true during both animations.
    observe(ui::KeyboardWillShowNotification,
            [](XECityPickerViewController& p) { p.keyboardShowing_ = true; });
    observe(ui::KeyboardDidHideNotification,
            [](XECityPickerViewController& p) { p.keyboardShowing_ = false; });
    observe(ui::ContentSizeCategoryDidChangeNotification,
            [](XECityPickerViewController& p) { p.contentSizeCategoryDidChange(); });
    _updateCompletionTablePlaceholder();
}

bool XECityPickerViewController::isRightToLeft() {
    return view()->effectiveUserInterfaceLayoutDirection() ==
           ui::UserInterfaceLayoutDirection::RightToLeft;
}

double XECityPickerViewController::placeholderTextLength() const {
    // Measures the loading text whatever the label currently shows, on a separate label so the
    // visible one is not disturbed.
    ui::Label probe;
    probe.setFont(bodyFont());
    probe.setText(base::localizedString("VALIDATING_CITY", "Localizable"));
    return probe.sizeThatFits({1e6, 1e6}).width;
}

void XECityPickerViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    auto b = view()->bounds();
    double top = view()->safeAreaInsets().top;
    completionTable_->setFrame({0, top, b.size.width, std::max(0.0, b.size.height - top)});
    // Without a field in a window there is nothing to align with, and the full bounds stand in for
    // the text area, which makes the padding 0 in both directions.
    gfx::Rect editing = b;
    if (searchField_ && searchField_->window()) {
        // The navigation bar places the title view in its own layout pass.
        if (auto navigation = navigationController())
            navigation->navigationBar()->layoutIfNeeded();
        auto field = searchField_->searchTextField();
        editing =
            field->convertRectToView(field->editingRectForBounds(field->bounds()), view().get());
    }
    // Row text starts where the search field's text does.
    bool rtl = isRightToLeft();
    // The distance from the leading edge to the field's text. In a view 375 wide, text from 60 to
    // 315 gives 60 either way: its left edge directly, or 375 - 315 when mirrored.
    double padding = rtl ? b.size.width - editing.maxX() : editing.minX();
    // The padding is set on the cell class, not on one cell, so all rows share it. The clamp keeps
    // it within the view's width while the field is still being placed.
    XELocationPickerCell::setCellLeadingPadding(std::clamp(padding, 0.0, b.size.width));
    auto frame = tablePlaceholderLabel_->frame();
    frame.origin.y = top;
    frame.origin.x = rtl ? b.size.width - editing.minX() - placeholderTextLength()
                         : XELocationPickerCell::cellLeadingPadding();
    tablePlaceholderLabel_->setFrame(frame);
    // Comes last because the room left for the text depends on the origin just set.
    shrinkPlaceholderLabelIfNeeded();
}

void XECityPickerViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (searchField_)
        searchField_->becomeFirstResponder();
}

void XECityPickerViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Presented over a list that held the first responder, the field may have lost it.
    if (searchField_ && !searchField_->isEditing())
        searchField_->becomeFirstResponder();
    // Another layout pass once the view is on screen, so that rows and placeholder line up with
    // the field where it now stands.
    view()->setNeedsLayout();
}

ui::InterfaceOrientationMask XECityPickerViewController::supportedInterfaceOrientations() const {
    bool regular = ui::Screen::main()->traitCollection().horizontalSizeClass() ==
                   ui::UserInterfaceSizeClass::Regular;
    // Regular widths may rotate freely; others stay upright.
    return regular ? ui::InterfaceOrientationMaskAll : ui::InterfaceOrientationMaskPortrait;
}

std::optional<ui::InterfaceOrientationMask>
XECityPickerViewController::supportedInterfaceOrientations(ui::NavigationController&) {
    return supportedInterfaceOrientations();
}

void XECityPickerViewController::contentSizeCategoryDidChange() {
    if (!completionTable_)
        return;
    // The top row is noted before the reload and scrolled back to afterwards, because new text
    // sizes change the row heights and would shift the list. The row is checked against the
    // current list before it is used.
    auto visible = completionTable_->indexPathsForVisibleRows();
    completionTable_->reloadData();
    if (!visible.empty() && visible.front().row < static_cast<int64_t>(displayedLocations_.size()))
        completionTable_->scrollToRowAtIndexPath(visible.front(), ui::TableViewScrollPosition::Top,
                                                 false);
}

// --- Lifecycle --------------------------------------------------------------------------------

void XECityPickerViewController::willHide() {
    // Cleared first, since _cancelValidation empties the completer results only while the picker
    // is showing. This way the rows are not taken away while the picker is going off screen.
    isShowing_ = false;
    _cancelValidation();
    setAutocompleteValidationState(Idle);
    setGeocodeValidationState(Idle);
    if (searchField_)
        searchField_->resignFirstResponder();
}

void XECityPickerViewController::cancel() {
    if (auto d = delegate_.lock())
        d->cityPickerViewControllerHideLocationPickerAnimated(*this, true, nullptr);
    // Stops a pending typing pause, so no search starts after the user has cancelled.
    cancelTimer();
}

void XECityPickerViewController::cancelTimer() {
    if (geocoderTimer_)
        geocoderTimer_->invalidate();
    geocoderTimer_.reset();
}

// --- Searching ---------------------------------------------------------------------------------

std::string XECityPickerViewController::searchText() const {
    return searchField_ ? searchField_->text() : std::string();
}

bool XECityPickerViewController::searchBarShouldBeginEditing(ui::SearchBar&) {
    // Refuses the keyboard while a finger is on the table, so a touch meant for scrolling does not
    // start editing.
    return !(completionTable_ && completionTable_->isTracking());
}

void XECityPickerViewController::textDidChange(ui::SearchBar&, const std::string& text) {
    // Changes that arrive while the list is being dragged start no search.
    if (completionTable_ && completionTable_->isDragging())
        return;
    // Each keystroke drops the previous timer, so the completer is asked only after typing has
    // paused for kTypingPause.
    cancelTimer();
    if (text.empty()) {
        _cancelValidation();
        setAutocompleteValidationState(Idle);
        setGeocodeValidationState(Idle);
        return;
    }
    // The offline step does not wait for the pause, as it needs no answer from the completer.
    _executeOfflineCitySearch();
    std::weak_ptr<XECityPickerViewController> weak = base::sharedFrom(this);
    geocoderTimer_ =
        base::Timer::scheduledTimerWithTimeInterval(kTypingPause, false, [weak](base::Timer&) {
            if (auto picker = weak.lock())
                picker->geocoderTimerFired();
        });
}

void XECityPickerViewController::geocoderTimerFired() {
    // Drops the timer that has just fired, so geocoderTimer_ is set only while a pause is running.
    cancelTimer();
    _executeOfflineCitySearch();
    _executeAutocompleteLocation();
}

void XECityPickerViewController::searchBarSearchButtonClicked(ui::SearchBar&) {
    // The search key does the same work as the timer, without waiting for the pause to end.
    cancelTimer();
    _executeOfflineCitySearch();
    _executeAutocompleteLocation();
}

void XECityPickerViewController::_executeAutocompleteLocation() {
    // Set before the completer is asked, so a quick answer that marks the search Finished is not
    // overwritten.
    setAutocompleteValidationState(Searching);
    // A fragment the completer already has is asked again (the network came back).
    if (localSearchCompleter_->queryFragment() == searchText())
        localSearchCompleter_->refresh();
    else
        localSearchCompleter_->setQueryFragment(searchText());
}

void XECityPickerViewController::completerDidUpdateResults(weather::PlaceSearchCompleter& completer,
                                                           bool) {
    // A new list is built for each update, so the pointer comparison in setAutocompletedLocations
    // sees a change even when the results are the same. Completions without a title are left out,
    // as their row would be blank.
    auto locations = std::make_shared<Locations>();
    for (const auto& completion : completer.results()) {
        if (!completion.title.empty())
            locations->push_back(XECityPickerLocation::locationWithSearchCompletion(completion));
    }
    setAutocompletedLocations(std::move(locations));
}

void XECityPickerViewController::completerDidFailWithError(weather::PlaceSearchCompleter&,
                                                           const base::Error& error) {
    weather::XELogForCategory(weather::kLogCategoryUpdate)
        .error(
            base::format("Search completer failed with error: %@", error.localizedDescription()));
    // Earlier results stay on display. Marking the search Finished lets the placeholder leave its
    // loading state.
    setAutocompleteValidationState(Finished);
}

void XECityPickerViewController::setAutocompletedLocations(
    std::shared_ptr<const Locations> locations) {
    // Compares pointers, not contents: a new list always rebuilds the rows, while clearing an
    // already cleared one does nothing. The state changes after the rows, because the placeholder
    // depends on whether there are any.
    if (locations != autocompletedLocations_) {
        autocompletedLocations_ = std::move(locations);
        _updateDisplayedLocations();
    }
    setAutocompleteValidationState(Finished);
}

void XECityPickerViewController::_executeOfflineCitySearch() {
    // The search runs to its end within this call, so this state lasts only until the Finished
    // below. Where global search is supported the database is not asked and offlineLocations_
    // stays as it was.
    setGeocodeValidationState(Searching);
    if (!weather::SupportsGlobalSearchInWeather()) {
        weather::XELogForCategory(weather::kLogCategorySearch)
            .notice("Global search is not supported here; using the offline city database");
        auto locations = std::make_shared<Locations>();
        for (auto& city : offlineCityDatabase()->citiesMatching(searchText()))
            locations->push_back(XECityPickerLocation::locationWithOfflineCity(std::move(city)));
        offlineLocations_ = std::move(locations);
    }
    setGeocodeValidationState(Finished);
    // Setting the state above refreshed the placeholder while the old rows still counted, so it is
    // worked out once more after the merge.
    _updateDisplayedLocations();
    _updateCompletionTablePlaceholder();
}

void XECityPickerViewController::_cancelValidation() {
    cancelTimer();
    localSearchCompleter_->cancel();
    // Clearing the list rebuilds the table, which is skipped once willHide has lowered the flag.
    if (isShowing_)
        setAutocompletedLocations(nullptr);
    offlineLocations_.reset();
}

// Rebuilds the rows from both lists, leaving out places too close to one already taken. Completer
// results are taken first and so win over a nearby offline city, yet offline cities are shown
// above them.
void XECityPickerViewController::_updateDisplayedLocations() {
    displayedLocations_.clear();
    // Looks through the rows accepted so far, from either list. Rows with a missing or invalid
    // coordinate never count as near.
    auto nearOne = [&](const weather::GeoLocation& at) {
        return std::any_of(
            displayedLocations_.begin(), displayedLocations_.end(), [&](const auto& shown) {
                auto there = shown->geoLocation();
                return there && there->isValid() && there->distanceFrom(at) < kDuplicateDistance;
            });
    };
    if (autocompletedLocations_) {
        for (const auto& candidate : *autocompletedLocations_) {
            auto at = candidate->geoLocation();
            // A candidate without a location is dropped. One with an invalid location is kept, but
            // not compared, as a distance to it would mean nothing.
            if (!at || (at->isValid() && nearOne(*at)))
                continue;
            displayedLocations_.push_back(candidate);
        }
    }
    if (offlineLocations_) {
        size_t next = 0;
        for (const auto& candidate : *offlineLocations_) {
            // The source can be read unchecked because this list is filled only by
            // locationWithOfflineCity.
            auto at = XECityPickerLocation::geoLocationForOfflineCity(*candidate->offlineCity());
            if (!at.isValid()) {
                weather::XELogForCategory(weather::kLogCategorySearch)
                    .notice(base::format("Offline City %@ has invalid coordinate %@",
                                         candidate->description(),
                                         base::format("%f,%f", at.latitude, at.longitude)));
                continue;
            }
            if (nearOne(at))
                continue;
            // Inserted at a growing position, which puts offline cities in front in their own
            // order: with completer rows A, B and offline cities X, Y the list goes from A B to X
            // A B and then X Y A B.
            displayedLocations_.insert(displayedLocations_.begin() + static_cast<ptrdiff_t>(next++),
                                       candidate);
        }
    }
    weather::XELogForCategory(weather::kLogCategorySearch)
        .notice(base::format("Displayed locations: %@", describe(displayedLocations_)));
    // Reloaded only once the list is complete, since the table asks for rows by index.
    if (completionTable_)
        completionTable_->reloadData();
}

// --- Status text ---------------------------------------------------------------------------

void XECityPickerViewController::setAutocompleteValidationState(unsigned state) {
    autocompleteValidationState_ = state;
    _updateCompletionTablePlaceholder();
}

void XECityPickerViewController::setGeocodeValidationState(unsigned state) {
    geocodeValidationState_ = state;
    _updateCompletionTablePlaceholder();
}

void XECityPickerViewController::sizePlaceholderLabel() {
    // Its own size, not one limited by the text it showed before.
    auto frame = tablePlaceholderLabel_->frame();
    frame.size = tablePlaceholderLabel_->sizeThatFits({0, 0});
    tablePlaceholderLabel_->setFrame(frame);
    // Trimmed after sizing, because the natural width may run past the view's edge.
    shrinkPlaceholderLabelIfNeeded();
}

void XECityPickerViewController::shrinkPlaceholderLabelIfNeeded() {
    // The view is checked first because asking for it could otherwise load it.
    if (!tablePlaceholderLabel_ || !isViewLoaded())
        return;
    auto frame = tablePlaceholderLabel_->frame();
    double width = view()->bounds().size.width;
    // Left to right, the right edge is cut: at x = 60 in a view of 375, a width of 400 becomes
    // 315. Right to left, the left edge is cut and the right one stays: x = -30 with a width of
    // 200 becomes x = 0 with 170. The label's font then shrinks to fit.
    if (!isRightToLeft()) {
        if (frame.maxX() > width)
            frame.size.width = std::max(0.0, width - frame.origin.x);
    } else if (frame.origin.x < 0) {
        frame.size.width = std::max(0.0, frame.size.width + frame.origin.x);
        frame.origin.x = 0;
    }
    tablePlaceholderLabel_->setFrame(frame);
}

// Chooses the text by priority: no network, then no results or still loading, then nothing. It
// runs after every state change, so it must give the same outcome when repeated.
void XECityPickerViewController::_updateCompletionTablePlaceholder() {
    if (!tablePlaceholderLabel_)
        return;
    bool scheduled = false;
    if (!networkReachable_) {
        tablePlaceholderLabel_->setText(
            base::localizedString("NETWORK_UNAVAILABLE", "Localizable"));
        sizePlaceholderLabel();
    } else if (!searchText().empty() && displayedLocations_.empty()) {
        if (autocompleteValidationState_ == Finished && geocodeValidationState_ == Finished) {
            tablePlaceholderLabel_->setText(
                base::localizedString("NO_RESULTS_FOUND", "Localizable"));
            sizePlaceholderLabel();
        } else {
            sizePlaceholderLabel();
            scheduled = true;
            // The old text stays until the delay ends, so quick searches never flash the loading
            // text. A running timer is left alone, so further keystrokes do not push it back.
            if (!loadingTextTimer_) {
                std::weak_ptr<XECityPickerViewController> weak = base::sharedFrom(this);
                loadingTextTimer_ = base::Timer::scheduledTimerWithTimeInterval(
                    kLoadingTextDelay, false, [weak](base::Timer&) {
                        if (auto picker = weak.lock())
                            picker->_showLoadingPlaceholderText();
                    });
            }
        }
    } else {
        tablePlaceholderLabel_->setText("");
    }
    // Every outcome other than loading stops the timer, which would otherwise replace the text
    // chosen above.
    if (!scheduled)
        _cancelLoadingPlaceholderText();
    // Rows win over any text, even the network message, since the label lies over the table.
    tablePlaceholderLabel_->setHidden(tablePlaceholderLabel_->text().empty() ||
                                      !displayedLocations_.empty());
}

void XECityPickerViewController::_cancelLoadingPlaceholderText() {
    if (loadingTextTimer_)
        loadingTextTimer_->invalidate();
    loadingTextTimer_.reset();
}

void XECityPickerViewController::_showLoadingPlaceholderText() {
    // Forgets the fired timer, so that a later search can schedule a new one.
    _cancelLoadingPlaceholderText();
    tablePlaceholderLabel_->setText(base::localizedString("VALIDATING_CITY", "Localizable"));
    sizePlaceholderLabel();
    tablePlaceholderLabel_->setHidden(!displayedLocations_.empty());
}

void XECityPickerViewController::setNetworkReachable(bool reachable) {
    if (reachable == networkReachable_)
        return;
    networkReachable_ = reachable;
    // While hidden only the flag is recorded, without touching views or starting a search.
    if (!isShowing_)
        return;
    _updateCompletionTablePlaceholder();
    // The text has usually been asked before, in which case _executeAutocompleteLocation refreshes
    // the same query.
    if (reachable && !searchText().empty())
        _executeAutocompleteLocation();
}

// --- Table ----------------------------------------------------------------------------------

int64_t XECityPickerViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(displayedLocations_.size());
}

std::shared_ptr<ui::TableViewCell> XECityPickerViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    // The cast relies on loadView having registered this cell class under the identifier.
    auto cell = std::dynamic_pointer_cast<XELocationPickerCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    // The row is not checked here: the table must be reloaded whenever the list changes, as
    // _updateDisplayedLocations does.
    const auto& location = displayedLocations_[static_cast<size_t>(indexPath.row)];
    cell->setText(location->fullName(), searchText());
    return cell;
}

void XECityPickerViewController::willDisplayCell(ui::TableView&,
                                                 ui::TableViewCell& cell,
                                                 const ui::IndexPath&) {
    // Clear cells let the blurred backdrop show through.
    cell.setBackgroundColor(gfx::Color::clear());
}

void XECityPickerViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    // Scrolling puts the keyboard away, but only when there are rows to uncover.
    if (keyboardShowing_ && !displayedLocations_.empty() && searchField_)
        searchField_->resignFirstResponder();
}

void XECityPickerViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                         const ui::IndexPath& indexPath) {
    pickLocationAtIndex(static_cast<size_t>(indexPath.row));
}

// --- Choosing ------------------------------------------------------------------------------

void XECityPickerViewController::pickLocationAtIndex(size_t index) {
    // An index past the end, for instance from a list that has since shrunk, is ignored.
    if (index >= displayedLocations_.size())
        return;
    // A shared copy, which keeps the candidate alive for the geocode callback even if new results
    // replace the list meanwhile.
    auto candidate = displayedLocations_[index];
    ui::IndexPath indexPath{0, static_cast<int64_t>(index)};
    // Tested before the completion, because a completion with a map item sets both, and the map
    // item gives the place without a geocode request.
    if (candidate->searchMapItem()) {
        pickSucceeded(weather::KFLocation::withMapItem(*candidate->searchMapItem()), indexPath);
    } else if (candidate->searchCompletion()) {
        // Looks the completion up first. If that fails but it carries a valid coordinate, the
        // coordinate is geocoded instead; only without one does the pick fail here.
        startGeocode(std::make_shared<weather::KFGeocodeRequest>(*candidate->searchCompletion()),
                     [candidate, indexPath](XECityPickerViewController& self, auto result) {
                         auto coordinate = candidate->searchCompletion()->coordinate;
                         if (result.ok())
                             self.pickSucceeded(*result, indexPath);
                         else if (coordinate && coordinate->isValid())
                             self.geocodeCoordinate(*coordinate, candidate, indexPath);
                         else
                             self.pickFailed(result.error(), candidate, indexPath);
                     });
    } else if (candidate->weatherLocation()) {
        pickSucceeded(*candidate->weatherLocation(), indexPath);
    } else if (candidate->offlineCity()) {
        pickSucceeded(
            XECityPickerLocation::weatherLocationForOfflineCity(*candidate->offlineCity()),
            indexPath);
    }
}

void XECityPickerViewController::startGeocode(
    std::shared_ptr<weather::KFGeocodeRequest> request,
    std::function<void(XECityPickerViewController&, base::Result<weather::KFLocation>)> handler) {
    // One request at a time: a new pick cancels the one still running.
    if (geocodeRequest_)
        geocodeRequest_->cancel();
    geocodeRequest_ = std::move(request);
    std::weak_ptr<XECityPickerViewController> weak = base::sharedFrom(this);
    geocodeRequest_->start([weak, handler](auto result) {
        auto self = weak.lock();
        if (!self)
            return;
        // Released before the handler runs, because the handler may start the coordinate lookup
        // through startGeocode. Releasing afterwards would drop that new request.
        self->geocodeRequest_.reset();
        // Handlers see one place or an error: an empty answer becomes a no-results error, and of
        // several places the first is taken.
        if (!result.ok())
            handler(*self, result.error());
        else if (result->empty())
            handler(*self, weather::XEErrorWithCode(weather::kWeatherErrorNoResults));
        else
            handler(*self, result->front());
    });
}

void XECityPickerViewController::geocodeCoordinate(
    const weather::GeoLocation& coordinate,
    const std::shared_ptr<XECityPickerLocation>& candidate,
    const ui::IndexPath& indexPath) {
    // The last attempt for a pick: a failure here is final and not tried in another way.
    startGeocode(
        std::make_shared<weather::KFGeocodeRequest>(coordinate),
        [candidate, indexPath](XECityPickerViewController& self, auto result) {
            if (result.ok()) {
                self.pickSucceeded(*result, indexPath);
                return;
            }
            weather::XELogForCategory(weather::kLogCategoryInterface)
                .error(base::format("Geocode Error: %@", result.error().localizedDescription()));
            self.pickFailed(result.error(), candidate, indexPath);
        });
}

void XECityPickerViewController::pickSucceeded(const weather::KFLocation& location,
                                               const ui::IndexPath& indexPath) {
    std::weak_ptr<XECityPickerViewController> weak = base::sharedFrom(this);
    if (auto d = delegate_.lock()) {
        // The callback may run after this method has returned, so it keeps its own copy of the
        // location and only weak references. If picker or delegate is gone by then, no city is
        // added.
        std::weak_ptr<XECityPickerViewDelegate> weakDelegate = d;
        // Hidden first; the container adds the city once the picker is gone.
        d->cityPickerViewControllerHideLocationPickerAnimated(
            *this, true, [weak, weakDelegate, location] {
                auto self = weak.lock();
                auto delegate = weakDelegate.lock();
                if (self && delegate)
                    delegate->cityPickerViewControllerDidPickLocation(*self, location);
            });
    }
    weather::XELogForCategory(weather::kLogCategorySearch)
        .notice(base::format("Selected location %@", location.displayName()));
    // Clears the highlight whether or not a delegate took the place.
    if (completionTable_)
        completionTable_->deselectRowAtIndexPath(indexPath, true);
}

void XECityPickerViewController::pickFailed(const base::Error& error,
                                            const std::shared_ptr<XECityPickerLocation>& candidate,
                                            const ui::IndexPath& indexPath) {
    // A failed pick is only logged. The picker stays open and the row is deselected, so another
    // can be chosen.
    weather::XELogForCategory(weather::kLogCategorySearch)
        .error(base::format("Failed to add location %@ with error: %@", candidate->description(),
                            error.localizedDescription()));
    if (completionTable_)
        completionTable_->deselectRowAtIndexPath(indexPath, true);
}
