// The container's data side: the city list, its persistence, the local city
// and the updates.

#include "XEContainerViewController.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "XECardCollectionViewController.h"
#include "XECityPickerViewController.h"
#include "XEPageCollectionViewController.h"
#include "base/CrossProcessNotification.h"
#include "base/DispatchQueue.h"
#include "base/DistributedNotification.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/Timer.h"
#include "ui/lists/CollectionView.h"
#include "ui/views/View.h"
#include "weather/City.h"
#include "weather/CityWeatherUpdater.h"
#include "weather/LocationWeatherUpdater.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherError.h"
#include "weather/WeatherInternalPreferences.h"
#include "weather/WeatherLocationManager.h"
#include "weather/WeatherLog.h"
#include "weather/WeatherPreferences.h"

using weather::City;
using weather::XELogForCategory;

namespace {

// The flag is a function-local static, so every container in the process shares it. It starts as
// true, so a first report of a working network counts as no change, while a first report of a lost
// one does.
bool& lastReachability() {
    static bool reachable = true;
    return reachable;
}

// Keeps the order and leaves out the local weather city, whose weather is fetched through
// LocationWeatherUpdater in updateLocalCityWithCompletion and not through the shared city updater.
XEContainerViewController::CityList userCities(const XEContainerViewController::CityList& list) {
    XEContainerViewController::CityList result;
    for (const auto& city : list) {
        if (!city->isLocalWeatherCity())
            result.push_back(city);
    }
    return result;
}

}  // namespace

XEContainerViewController::XEContainerViewController()
    : XEContainerViewController(weather::WeatherPreferences::sharedPreferences()) {}

XEContainerViewController::XEContainerViewController(
    std::shared_ptr<weather::WeatherPreferences> preferences)
    : ui::ViewController(std::nullopt, std::nullopt), preferences_(std::move(preferences)) {}

XEContainerViewController::~XEContainerViewController() {
    // A scheduled repeating timer would otherwise go on firing after its container is gone.
    if (updateTimer_)
        updateTimer_->invalidate();
}

void XEContainerViewController::didCreate() {
    ui::ViewController::didCreate();
    // self() needs a shared_ptr that already owns the object, which does not exist while the
    // constructor runs, so the delegate is registered here. The updater then reports back through
    // cityDidUpdateWeather and cityFailedToUpdateWithError.
    weather::CityWeatherUpdater::sharedCityUpdater()->setDelegate(self());
}

std::shared_ptr<XEContainerViewController> XEContainerViewController::self() {
    return base::sharedFrom(this);
}

bool XEContainerViewController::lastKnownReachability() {
    return lastReachability();
}

void XEContainerViewController::resetLastKnownReachability() {
    lastReachability() = true;
}

// --- City list ------------------------------------------------------------------------------

void XEContainerViewController::setCitiesReloadUI(const CityList& cities, bool reloadUI) {
    if (cardController_ && cardController_->isReordering()) {
        shouldSetCardCitiesAfterReorder_ = true;
        shouldReloadCardCitiesAfterReorder_ = reloadUI;
    }
    // The container's own list is set first, then the copy held by each controller that exists.
    // The reloads come last, so both views rebuild from the new list.
    cities_ = cities;
    if (pageController_)
        pageController_->setCities(cities_);
    if (cardController_)
        cardController_->setCities(cities_);
    if (reloadUI) {
        if (pageController_)
            pageController_->reloadData();
        if (cardController_)
            cardController_->reloadData();
    }
}

// The page controller holds the active city and the container keeps no copy. Without a page
// controller this is null, activeCityIndex gives XENotFound and the two setters do nothing.
std::shared_ptr<City> XEContainerViewController::activeCity() const {
    return pageController_ ? pageController_->activeCity() : nullptr;
}

void XEContainerViewController::setActiveCity(const std::shared_ptr<City>& city) {
    if (pageController_)
        pageController_->setActiveCity(city);
}

void XEContainerViewController::setActiveCityIndex(int64_t index) {
    if (pageController_)
        pageController_->setActiveCityIndex(index);
}

int64_t XEContainerViewController::activeCityIndex() const {
    return pageController_ ? pageController_->activeCityIndex() : XENotFound;
}

// Changes the City objects in place. The list shares them with its callers, so the overrides show
// up wherever the same pointers are held. Outside internal installs, or with the mode off, the
// cities are left untouched, lock included.
void XEContainerViewController::applyDemoOverrides(const CityList& cities) {
    auto internal = weather::WeatherInternalPreferences::sharedInternalPreferences();
    if (!internal->isInternalInstall() || !internal->boolForKey("DemoOverrideMode"))
        return;
    auto overrides = internal->valueForKey("DemoOverrideModeValues");
    if (!overrides || !overrides->isDictionary())
        return;
    for (size_t i = 0; i < cities.size(); ++i) {
        // Entries are keyed by position in the list, written as text: the third city reads key
        // "2". Moving a city therefore gives it another entry the next time overrides are applied.
        const base::Value& entry = (*overrides)[std::to_string(i)];
        if (entry[weather::ForcedCityEnabled].asBool()) {
            // The lock comes off before the forced values are set and goes back on after the last
            // of them, so the edits are made on an unlocked city.
            cities[i]->setLockedForDemoMode(false);
            if (entry[weather::ForcedCityName].isString())
                cities[i]->setName(entry[weather::ForcedCityName].asString());
            cities[i]->setConditionCode(entry[weather::ForcedCityCondition].asInt64());
            cities[i]->setIsDay(entry[weather::ForcedCityDay].asBool());
            cities[i]->setLockedForDemoMode(true);
        } else {
            cities[i]->setLockedForDemoMode(false);
        }
    }
}

void XEContainerViewController::loadCities() {
    // A second call would replace the City objects the controllers already hold, so it logs and
    // returns. Later reloads go through reloadCities or reloadCitiesFromPrefs.
    if (performedInitialCityLoad_) {
        std::fprintf(stderr,
                     "sanity check to make sure -loadCities is only called once per launch\n");
        return;
    }
    performedInitialCityLoad_ = true;
    CityList saved = preferences_->loadSavedCities();
    applyDemoOverrides(saved);
    // discardOldData walks cities_, so the list has to be stored before that call. Old data is
    // then gone by the time setCitiesReloadUI draws the views.
    cities_ = saved;
    discardOldData();
    setCitiesReloadUI(saved, true);

    if (!saved.empty()) {
        // The stored index may no longer fit the list. With three saved cities, a stored 5 or a
        // negative value falls back to 0, the first city.
        int64_t index = preferences_->loadActiveCity();
        if (index < 0 || index >= static_cast<int64_t>(saved.size()))
            index = 0;
        bool showingCards = preferences_->readDefaultValueForKey(weather::kShowingCardListKey)
                                .value_or(base::Value(false))
                                .asBool();
        // When the split view is collapsed and the card list was the last thing shown, no page is
        // selected, so the card list is left as it is.
        if (!(_splitViewIsCollapsed() && showingCards))
            setActiveCityIndex(index);
        auto updater = weather::CityWeatherUpdater::sharedCityUpdater();
        for (const auto& city : saved) {
            if (!city->isLocalWeatherCity())
                updater->updateWeatherForCity(city);
        }
    } else {
        setActiveCity(nullptr);
        // With no cities saved, the card list is opened after a delay. The block holds the
        // container weakly, so waiting for it does not keep the container alive.
        std::weak_ptr<XEContainerViewController> weak = self();
        base::DispatchQueue::main()->asyncAfter(
            kInitialCardListDelay, base::weakBlock(weak, [](const auto& container) {
                container->showCardListFromCityAtIndex(XENotFound, true, nullptr);
            }));
    }
}

void XEContainerViewController::reloadCities() {
    CityList list = preferences_->loadSavedCities();
    setCitiesReloadUI(list, true);
    if (!list.empty())
        updateAllCities();
    else
        showLocationPickerAnimated(true);
    setActiveCity(nullptr);
}

// Brings the list in line with the preferences while keeping the present City objects where
// possible. The active city and deleteCity are matched by pointer, so swapping in equal but new
// objects would break those matches.
void XEContainerViewController::reloadCitiesFromPrefs() {
    CityList saved = preferences_->loadSavedCities();
    // Running updates are cancelled before the cities they were started for are refilled or
    // replaced.
    weather::CityWeatherUpdater::sharedCityUpdater()->cancel();
    // Same means equal length and equal location IDs in the same order. Saved B, A against a
    // present A, B is a difference and replaces the list. The size test comes first, so the loop
    // stays inside both lists.
    bool same = saved.size() == cities_.size();
    for (size_t i = 0; same && i < saved.size(); ++i)
        same = cities_[i]->locationID() == saved[i]->locationID();
    if (same) {
        for (size_t i = 0; i < saved.size(); ++i)
            cities_[i]->populateWithDataFromCity(*saved[i]);
    } else {
        setCities(saved);
    }
    if (cities_.empty()) {
        setActiveCity(nullptr);
        if (pageController_)
            pageController_->reloadData();
        if (cardController_)
            cardController_->reloadData();
        return;
    }
    // The index is brought into range before it is used to read cities_, which is known to hold at
    // least one city here.
    int64_t index = preferences_->loadActiveCity();
    if (index < 0 || index >= static_cast<int64_t>(cities_.size()))
        index = 0;
    setActiveCity(cities_[index]);
    if (pageController_)
        pageController_->reloadData();
    if (cardController_)
        cardController_->reloadData();
    updateAllCities();
}

void XEContainerViewController::reloadCitiesAfterExternalAddition() {
    // Merged by identity: every city of either side stays (up to the limit),
    // so the next save keeps both processes' additions.
    CityList saved = preferences_->loadSavedCities();
    // Present cities keep their objects and order, and new ones go to the end. With A, B here and
    // A, C, D saved, the result is A, B, C, D; D, the last added, becomes active and is the one
    // city updated.
    CityList list = cities_;
    std::set<std::string> known;
    for (const auto& city : list)
        known.insert(city->locationID());
    std::shared_ptr<City> lastAdded;
    for (const auto& city : saved) {
        // The local city is managed separately by addLocalWeatherCityIfNeeded, and a city without
        // a location ID cannot be matched against the known ones.
        if (city->isLocalWeatherCity() || city->locationID().empty())
            continue;
        if (static_cast<int64_t>(list.size()) >= weather::kMaximumCityCount)
            break;
        // insert reports false in second when the ID is already in the set, which catches cities
        // present in this list as well as repeats inside the saved one.
        if (!known.insert(city->locationID()).second)
            continue;
        list.push_back(city);
        lastAdded = city;
    }
    if (!lastAdded)
        return;
    setCitiesReloadUI(list, true);
    setActiveCity(lastAdded);
    weather::CityWeatherUpdater::sharedCityUpdater()->updateWeatherForCity(lastAdded);
}

void XEContainerViewController::discardOldData() {
    for (const auto& city : cities_)
        city->discardDataIfNeeded();
}

void XEContainerViewController::purgeTransientCities() {
    // The active city is read before the list is replaced, since it comes from the page
    // controller, which is about to receive another list.
    auto active = activeCity();
    CityList list;
    for (const auto& city : cities_) {
        if (!city->isTransient())
            list.push_back(city);
    }
    // Cities are only ever left out here, so equal sizes mean nothing was transient, and both the
    // reload and the disk write are skipped.
    if (list.size() == cities_.size())
        return;
    setCitiesReloadUI(list, true);
    // The active city keeps its place by identity; when it was dropped, the first city.
    bool stays = active && std::find(list.begin(), list.end(), active) != list.end();
    if (stays)
        setActiveCity(active);
    else
        setActiveCityIndex(list.empty() ? XENotFound : 0);
    saveStateToDisk();
}

// The active index is read from the page controller at the time of saving. Callers that change the
// active city must do so first, as purgeTransientCities and the delete completion do, or the old
// index is stored.
void XEContainerViewController::saveStateToDisk() {
    preferences_->saveToDiskWithCities(cities_, activeCityIndex());
}

void XEContainerViewController::_notifyOfCityListPrefChange() {
    base::CrossProcessNotification::post(weather::kWeatherCityListPrefsChangedNotification);
}

// Appends the city, starts its update and inserts it into the views. Making it active and saving
// wait for the completion, when the views contain it. A transient city is shown but causes no save
// and no notification.
void XEContainerViewController::addAndUpdateViewsForCity(const std::shared_ptr<City>& city) {
    CityList list = cities_;
    list.push_back(city);
    city->update();
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    // The position of the new last item: three existing cities give a list of four and item 3.
    int64_t item = static_cast<int64_t>(list.size()) - 1;
    _updateCollectionViewsForChange(
        base::weakBlock(weak,
                        [list, item](const auto& container, ui::CollectionView& view) {
                            // The list changes inside the batch update because a collection view
                            // checks its item count before and after against the inserts and
                            // deletes. With more than one view this block runs once for each,
                            // setting the same list again.
                            container->setCities(list);
                            view.insertItemsAtIndexPaths({ui::IndexPath::forItem(item, 0)});
                        }),
        base::weakBlock(weak, [city](const auto& container, bool) {
            container->setActiveCity(city);
            if (!city->isTransient()) {
                container->saveStateToDisk();
                container->_notifyOfCityListPrefChange();
            }
        }));
}

void XEContainerViewController::deleteCity(const std::shared_ptr<City>& city) {
    deleteCity(city, true, nullptr);
}

void XEContainerViewController::deleteCity(const std::shared_ptr<City>& city,
                                           bool animate,
                                           std::function<void()> completion) {
    // Found by pointer, not by location ID. A city that is not in the list returns without calling
    // the completion.
    auto it = std::find(cities_.begin(), cities_.end(), city);
    if (it == cities_.end())
        return;
    _deleteCityAtIndex(it - cities_.begin(), animate, std::move(completion));
}

void XEContainerViewController::deleteCityAtIndex(int64_t index) {
    _deleteCityAtIndex(index, true, nullptr);
}

// Works on a copy of the list and picks the next active city before anything changes. An index out
// of range removes nothing, yet still takes the reload path below, saves and runs the completion.
void XEContainerViewController::_deleteCityAtIndex(int64_t index,
                                                   bool animate,
                                                   std::function<void()> completion) {
    auto n = static_cast<int64_t>(cities_.size());
    CityList list = cities_;
    auto newActive = activeCity();
    bool removed = false;
    // The sole city is handled apart because the neighbour choice below would read list[-1] from
    // an empty list.
    if (n == 1 && index == 0) {
        list.clear();
        newActive = nullptr;
        removed = true;
    } else if (index >= 0 && index < n) {
        bool wasActive = cities_[index] == newActive;
        list.erase(list.begin() + index);
        removed = true;
        // The city that slides into the gap becomes active, or the new last one if the end was
        // removed. From A, B, C, removing an active B at 1 picks C, and removing an active C at 2
        // picks B.
        if (wasActive)
            newActive = index < static_cast<int64_t>(list.size()) ? list[index] : list[index - 1];
    }
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    // Shared by both paths. The active city is set first because saveStateToDisk reads its index,
    // and other processes are notified after the save so that they read the new list.
    auto finish = base::weakBlock(weak, [newActive, completion](const auto& container) {
        container->setActiveCity(newActive);
        container->saveStateToDisk();
        container->_notifyOfCityListPrefChange();
        if (completion)
            completion();
    });
    if (animate && removed) {
        _updateCollectionViewsForChange(
            base::weakBlock(weak,
                            [list, index](const auto& container, ui::CollectionView& view) {
                                container->setCities(list);
                                view.deleteItemsAtIndexPaths({ui::IndexPath::forItem(index, 0)});
                            }),
            [finish](bool) { finish(); });
    } else {
        // Without animation the reload and finish run before this method returns, whereas the
        // animated path finishes later on the main queue.
        setCitiesReloadUI(list, true);
        finish();
    }
}

void XEContainerViewController::exchangeCityAtIndex(int64_t a, int64_t b) {
    _exchangeCityAtIndex(a, b, true);
}

void XEContainerViewController::_exchangeCityAtIndex(int64_t a, int64_t b, bool saveImmediately) {
    auto n = static_cast<int64_t>(cities_.size());
    if (a < 0 || a >= n || b < 0 || b >= n)
        return;
    CityList list = cities_;
    std::swap(list[a], list[b]);
    bool activeMoved = cities_[a] == activeCity();
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    auto cardView = cardController_ && cardController_->isViewLoaded()
                        ? cardController_->collectionView().get()
                        : nullptr;
    _updateCollectionViewsForChange(
        base::weakBlock(weak,
                        [list, a, b](const auto& container, ui::CollectionView& view) {
                            container->setCities(list);
                            view.moveItemAtIndexPath(ui::IndexPath::forItem(a, 0),
                                                     ui::IndexPath::forItem(b, 0));
                        }),
        [cardView](ui::CollectionView& view) { return &view == cardView; },
        [weak, saveImmediately](bool) {
            auto container = weak.lock();
            if (container && saveImmediately) {
                container->saveStateToDisk();
                container->_notifyOfCityListPrefChange();
            }
        });
    // The active position stays; the city that moved into it is shown.
    if (activeMoved)
        setActiveCity(list[a]);
}

void XEContainerViewController::_updateCollectionViewsForChange(
    ChangeBlock change,
    std::function<void(bool)> completion) {
    _updateCollectionViewsForChange(std::move(change), nullptr, std::move(completion));
}

// Applies one change to every collection view in use, then runs the completion once, on the main
// queue, after all batches have ended. Views that cannot take the change in place are marked here
// and reloaded with cities_ just before the completion.
void XEContainerViewController::_updateCollectionViewsForChange(
    ChangeBlock change,
    ShouldAnimateBlock shouldAnimate,
    std::function<void(bool)> completion) {
    struct Pending {
        int remaining = 0;
        bool finished = true;
        bool reloadCard = false;
        bool reloadPage = false;
    };
    // Shared by the callbacks of all batches, which can end after this function has returned.
    // finished starts as true and a single unfinished batch turns it to false.
    auto pending = std::make_shared<Pending>();
    std::vector<std::shared_ptr<ui::CollectionView>> views;
    std::shared_ptr<ui::CollectionView> cardView =
        cardController_ ? cardController_->collectionView() : nullptr;
    if (cardView)
        views.push_back(cardView);
    if (pageController_ && pageController_->isViewLoaded()) {
        auto pageView = pageController_->collectionView();
        // Both controllers can use one collection view. It must be changed once, since a second
        // insert or delete on it would no longer agree with the item count.
        if (pageView == cardView) {
            // Compared before the change runs. addLocalWeatherCityIfNeeded has already stored its
            // new list in cities_ by then, so a card controller still holding the old one is
            // marked for a reload.
            if (cardController_->cities() != cities_)
                pending->reloadCard = true;
        } else if (pageController_->parentViewController()) {
            views.push_back(pageView);
        } else {
            // Off screen the pages take the new list by a reload afterwards: the
            // change gives the page controller the list too, so comparing the
            // lists now would miss it and leave the page view showing none.
            pending->reloadPage = true;
        }
    }
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    auto allDone = [weak, pending, completion] {
        base::DispatchQueue::main()->async(
            base::weakBlock(weak, [pending, completion](const auto& container) {
                if (pending->reloadCard && container->cardController_) {
                    container->cardController_->setCities(container->cities_);
                    container->cardController_->reloadData();
                }
                if (pending->reloadPage && container->pageController_) {
                    container->pageController_->setCities(container->cities_);
                    container->pageController_->reloadData();
                }
                if (completion)
                    completion(pending->finished);
            }));
    };
    // Set to the full count before the loop starts. Counting up inside it would let a batch that
    // ends at once reach zero while other views are still waiting.
    pending->remaining = static_cast<int>(views.size());
    if (views.empty()) {
        // Nothing on screen: the change still sets the list.
        auto scratch = cardController_ ? cardController_->collectionView() : nullptr;
        if (scratch)
            change(*scratch);
        allDone();
        return;
    }
    for (const auto& view : views) {
        auto batchDone = [pending, allDone](bool finished) {
            if (!finished)
                pending->finished = false;
            if (--pending->remaining == 0)
                allDone();
        };
        ui::CollectionView* raw = view.get();
        bool animate = !shouldAnimate || shouldAnimate(*view);
        if (animate) {
            // The change is captured by reference, so the view has to run the update block before
            // performBatchUpdates returns. The end callback may come later and therefore captures
            // its state by value.
            view->performBatchUpdates([&change, raw] { change(*raw); }, batchDone);
        } else {
            ui::View::performWithoutAnimation(
                [&] { view->performBatchUpdates([&change, raw] { change(*raw); }, batchDone); });
        }
    }
}

std::shared_ptr<ui::ViewController> XEContainerViewController::controllerForCollectionView(
    const ui::CollectionView& collectionView) const {
    // A collection view is matched to its controller through its data source. The casts turn each
    // controller into its data source base, because with several bases that part can have another
    // address than the whole object.
    auto source = collectionView.dataSource();
    if (pageController_ &&
        source.get() == static_cast<ui::CollectionViewDataSource*>(pageController_.get()))
        return pageController_;
    if (cardController_ &&
        source.get() == static_cast<ui::CollectionViewDataSource*>(cardController_.get()))
        return cardController_;
    return nullptr;
}

// --- Local weather -----------------------------------------------------------------------------

std::shared_ptr<City> XEContainerViewController::displayedLocalWeatherCity() {
    if (!preferences_->isLocalWeatherEnabled() || cities_.empty())
        return nullptr;
    return cities_.front()->isLocalWeatherCity() ? cities_.front() : nullptr;
}

void XEContainerViewController::reloadLocalCity() {
    if (!preferences_->isLocalWeatherEnabled())
        return;
    auto displayed = displayedLocalWeatherCity();
    auto stored = preferences_->localWeatherCity();
    if (!displayed || !stored)
        return;
    // Stored data is copied into the shown object instead of replacing it, so the controllers and
    // the active city keep pointing at the same City.
    displayed->populateWithDataFromCity(*stored);
    if (pageController_)
        pageController_->updateUIForCity(displayed);
    if (cardController_)
        cardController_->updateUIForCity(displayed);
}

void XEContainerViewController::setLocalWeatherEnabled(bool enabled) {
    // Read before the add or delete below, as both change cities_. The comparison further down
    // needs the earlier state to tell whether anything was switched.
    bool wasLocal = !cities_.empty() && cities_.front()->isLocalWeatherCity();
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    auto completion = [weak] {
        if (auto container = weak.lock(); container && container->pageController_) {
            container->pageController_->reloadData();
            container->pageController_->resetTabScrollIndicator();
        }
    };
    if (enabled)
        addLocalWeatherCityIfNeeded(completion);
    else if (wasLocal)
        deleteCity(cities_.front(), false, completion);
    if (enabled != wasLocal) {
        saveStateToDisk();
        base::DistributedNotification::post(weather::kWeatherPrefAppToPrefsDidUpdate,
                                            base::DistributedNotification::currentProcessName());
    }
}

void XEContainerViewController::addLocalWeatherCityIfNeeded(std::function<void()> completion) {
    if (!cities_.empty() && cities_.front()->isLocalWeatherCity())
        return;
    auto city = std::make_shared<City>();
    city->setIsLocalWeatherCity(true);
    // Data stored from before fills the new city, so it has something to show until the update
    // started next brings fresh weather.
    if (auto stored = preferences_->localWeatherCity())
        city->populateWithDataFromCity(*stored);
    city->update();
    auto previous = activeCity();
    // Before its first layout the page view only remembers the index asked for.
    if (!previous && pageController_) {
        int64_t pending = pageController_->initialActiveCityIndex();
        if (pending >= 0 && pending < static_cast<int64_t>(cities_.size()))
            previous = cities_[static_cast<size_t>(pending)];
    }
    CityList list = cities_;
    list.insert(list.begin(), city);
    bool dropped = false;
    // The new front city has priority over the limit, so the last city gives way. With a limit of
    // 3, A, B, C becomes L, A, B, where L is the local city.
    if (static_cast<int64_t>(list.size()) > weather::kMaximumCityCount) {
        list.pop_back();
        dropped = true;
    }
    // Stored before the views change, because the block below hands the list to a controller and
    // not to the container. setLocalWeatherEnabled also saves cities_ right after this method
    // returns.
    cities_ = list;
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    _updateCollectionViewsForChange(
        base::weakBlock(weak,
                        [list, dropped](const auto& container, ui::CollectionView& view) {
                            auto controller =
                                std::dynamic_pointer_cast<XEAbstractCollectionViewController>(
                                    container->controllerForCollectionView(view));
                            // Only the controller behind this view gets the list now. Giving it to
                            // the other one early would change that view's item count before its
                            // own batch begins.
                            if (controller)
                                controller->setCities(list);
                            view.insertItemsAtIndexPaths({ui::IndexPath::forItem(0, 0)});
                            // Deletes in a batch use positions from before the update. In the
                            // example with a limit of 3, index 2 is C in the old list, although it
                            // is B in the new one.
                            if (dropped)
                                view.deleteItemsAtIndexPaths({ui::IndexPath::forItem(
                                    static_cast<int64_t>(list.size()) - 1, 0)});
                        }),
        base::weakBlock(
            weak, [previous, completion](
                      const auto& container,
                      bool) {  // Controllers that were not changed in place take the list now.
                container->setCities(container->cities_);
                // The earlier active city may be the one dropped at the limit. It is restored only
                // if still listed; otherwise the first city is chosen, and only when nothing is
                // active.
                if (previous && std::find(container->cities_.begin(), container->cities_.end(),
                                          previous) != container->cities_.end())
                    container->setActiveCity(previous);
                else if (!container->activeCity())
                    container->setActiveCityIndex(0);
                if (completion)
                    completion();
            }));
}

void XEContainerViewController::_updateLocalWeather() {
    if (auto city = displayedLocalWeatherCity())
        city->localWeatherDidBeginUpdate();
}

// --- Updates -------------------------------------------------------------------------------------

void XEContainerViewController::_startUpdateTimer() {
    // Stopping first keeps a single timer alive, so this can be called again at any time to start
    // the interval afresh.
    _stopUpdateTimer();
    auto weak = std::weak_ptr<XEContainerViewController>(self());
    updateTimer_ = base::Timer::scheduledTimerWithTimeInterval(
        kUpdateInterval, true,
        base::weakBlock(weak, [](const auto& c, base::Timer&) { c->updateAllCitiesFromTimer(); }));
}

void XEContainerViewController::_stopUpdateTimer() {
    if (updateTimer_)
        updateTimer_->invalidate();
    updateTimer_.reset();
}

void XEContainerViewController::updateAllCitiesFromTimer() {
    updateAllCities();
}

// The local city is left out of both requests, the bulk one and the extra one for the active city.
// Callers that need it fresh handle it themselves, as resume does with reloadLocalCity.
void XEContainerViewController::updateAllCities() {
    weather::CityWeatherUpdater::sharedCityUpdater()->updateWeatherForCities(userCities(cities_));
    auto active = activeCity();
    if (active && !active->isLocalWeatherCity())
        active->update();
}

void XEContainerViewController::reloadFailedCities() {
    updateAllCities();
}

void XEContainerViewController::refreshForLocaleChange() {
    weather::CityWeatherUpdater::sharedCityUpdater()->cancel();
    if (pageController_)
        pageController_->reloadData();
    if (cardController_)
        cardController_->reloadData();
    // The update times are cleared before updateAllCities, so no city still carries the time of a
    // fetch made under the previous locale when the new requests start.
    for (const auto& city : cities_)
        city->setUpdateTime(std::nullopt);
    updateAllCities();
    _startUpdateTimer();
}

void XEContainerViewController::suspend() {
    hideLocationPickerAnimated(false, nullptr);
    _stopUpdateTimer();
}

// Undoes suspend, which stopped the timer. The local city is refilled from the preferences first
// because updateAllCities skips it.
void XEContainerViewController::resume() {
    reloadLocalCity();
    updateAllCities();
    _startUpdateTimer();
}

void XEContainerViewController::_reachabilityChanged(bool reachable) {
    // Acts on changes, not on every report. Going from offline to online updates the cities and,
    // if local weather is usable, forces a new location; repeated online reports do nothing here.
    // The picker below is told each time.
    if (reachable != lastReachability()) {
        lastReachability() = reachable;
        if (reachable) {
            reloadFailedCities();
            auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
            if (manager->locationServicesEnabled() && preferences_->isLocalWeatherEnabled())
                manager->forceLocationUpdate();
        }
    }
    if (cityPickerViewController_)
        cityPickerViewController_->setNetworkReachable(reachable);
}

void XEContainerViewController::updateUserCitiesWithCompletion(CitiesCompletion completion) {
    auto updater = weather::CityWeatherUpdater::sharedCityUpdater();
    updater->cancel();
    updater->updateWeatherForCitiesWithCompletionHandler(
        userCities(cities_),
        [completion](const CityList& list, const std::optional<base::Error>& error) {
            // Calling an empty std::function throws, so a caller that passes no completion is
            // covered by this test.
            if (completion)
                completion(list, error);
        });
}

// Ends in finish on every path, with an error, with no news or with new data. The checks go from
// permission to freshness to a usable place, so location tracking starts only when a fetch is
// needed.
void XEContainerViewController::updateLocalCityWithCompletion(ErrorCompletion completion) {
    auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
    // The one exit: it turns location tracking off again before reporting. The second value is
    // true only if a fetch ran and gave no error.
    auto finish = [manager, completion](const std::optional<base::Error>& error, bool updated) {
        manager->setLocationTrackingActive(false);
        if (completion)
            completion(error, updated && !error);
    };
    auto locationUpdater = weather::LocationWeatherUpdater::sharedLocationUpdater();
    if (!manager->localWeatherAuthorized()) {
        std::map<std::string, std::string> info;
        if (auto city = locationUpdater->currentCity())
            info["city"] = city->description();
        finish(weather::XEErrorWithCode(weather::kWeatherErrorNotAuthorized, info), false);
        return;
    }
    if (!manager->isLocalStaleOrOutOfDate()) {
        // Data that is still fresh is no failure: the caller gets no error and false for updated.
        finish(std::nullopt, false);
        return;
    }
    locationUpdater->cancel();
    manager->setLocationTrackingReady(true, true, false);
    manager->forceLocationUpdate();
    auto displayed = displayedLocalWeatherCity();
    // A city the updater already knows is preferred. Otherwise the raw location is used, which
    // also needs a displayed local city to receive the weather. With neither, the result is the
    // no-location error.
    if (auto current = locationUpdater->currentCity()) {
        locationUpdater->updateWeatherForCitiesWithCompletionHandler(
            {current}, [finish](const CityList&, const std::optional<base::Error>& error) {
                finish(error, true);
            });
    } else if (manager->location() && displayed) {
        locationUpdater->updateWeatherForLocationWithCompletionHandler(
            *manager->location(), displayed,
            [finish](const std::shared_ptr<City>&, const std::optional<base::Error>& error) {
                finish(error, true);
            });
    } else {
        finish(weather::XEErrorWithCode(weather::kWeatherErrorNoLocation), false);
    }
}

void XEContainerViewController::cityDidUpdateWeather(const std::shared_ptr<City>& city) {
    // Restarting the timer counts the interval from the latest successful update, so a periodic
    // refresh does not follow right behind one that just arrived.
    _startUpdateTimer();
    if (pageController_)
        pageController_->updateUIForCity(city);
    if (cardController_)
        cardController_->updateUIForCity(city);
}

// A failure is logged and nothing else changes: the shown data stays and the timer keeps its
// schedule.
void XEContainerViewController::cityFailedToUpdateWithError(const std::shared_ptr<City>& city,
                                                            const base::Error& error) {
    XELogForCategory(weather::kLogCategoryUpdate)
        .error(base::format("Error updating '%@': %@", city->name(), error.localizedDescription()));
}

// --- Adding a picked city ------------------------------------------------------------------------

void XEContainerViewController::cityPickerViewControllerDidPickLocation(
    XECityPickerViewController&,
    const weather::KFLocation& location) {
    const auto& log = XELogForCategory(weather::kLogCategoryInterface);
    // A temporary city built from the pick, used to compare it with the list and to test its
    // location ID before anything is added.
    auto probe = std::make_shared<City>();
    probe->setWfLocation(location);
    probe->setLocation(location.geoLocation());
    probe->setName(location.displayName());
    log.notice(base::format("weatherLocation.displayName: %@", location.displayName()));
    for (size_t i = 0; i < cities_.size(); ++i) {
        // Duplicates are looked for before the ID and limit tests, so picking a listed city still
        // leads to it when the list is full.
        if (cities_[i]->isDuplicateOfCity(*probe)) {
            log.notice(
                "Added a city that already exists in the list. Showing existing city "
                "instead of creating duplicate.");
            auto existing = cities_[i];
            auto item = static_cast<int64_t>(i);
            for (const auto& controller :
                 std::initializer_list<std::shared_ptr<XEAbstractCollectionViewController>>{
                     cardController_, pageController_}) {
                // Only a view that is loaded and in a window is scrolled. The loaded test comes
                // first, so that asking for the view does not create it.
                if (controller && controller->isViewLoaded() && controller->view()->window())
                    controller->collectionView()->scrollToItemAtIndexPath(
                        ui::IndexPath::forItem(item, 0),
                        ui::CollectionViewScrollPositionCenteredVertically, true);
            }
            setActiveCity(existing);
            return;
        }
    }
    // The location ID is what reloadCitiesFromPrefs and reloadCitiesAfterExternalAddition match
    // cities by, so a city without one is turned away.
    if (probe->locationID().empty()) {
        log.notice("Cannot add city. City does not have location ID and is not valid");
        return;
    }
    if (static_cast<int64_t>(cities_.size()) >= weather::kMaximumCityCount) {
        log.notice(base::format(
            "Cannot add city, Nimbrel already contains the maximum allowed number of cities, "
            "(Max %ld)",
            weather::kMaximumCityCount));
        return;
    }
    // The city that joins the list is a new object. Its coordinates are read from the probe, whose
    // location was set above, and the time zone, which the probe lacks, comes from the picked
    // location.
    auto city = std::make_shared<City>();
    city->setName(location.displayName());
    city->setLatitude(probe->latitude());
    city->setLongitude(probe->longitude());
    city->setLocation(probe->location());
    city->setTimeZone(location.timeZone());
    city->setWfLocation(location);
    addAndUpdateViewsForCity(city);
}
