/*
 * Ties the card list, the page view, the city picker and the split view together as their common
 * delegate: children report taps, drags and pinches through the delegate overrides, and the
 * container answers by calling the child controllers directly. Both layouts share the member
 * cities_, and both are registered with one transition manager that carries out the switch between
 * them. viewDidLoad builds the children first, then adds observers, and only then loads the cities
 * and starts the timer, so a load finds its receivers in place. Most presentation methods branch
 * on whether the split view is collapsed, because one navigation stack then holds both screens.
 */
#pragma once
// The root view controller of the app and the only owner of the city list in
// memory: it loads the list from WeatherPreferences, saves it, keeps the
// local weather city first, applies additions, deletions and reorders to the
// page view and the card list, and schedules updates through the shared
// updaters (at launch, hourly, on reachability and in the background). Its
// presentation side builds the split view (card list in a navigation
// controller beside the page view), switches between the two and presents the
// city picker. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XECardCollectionViewControllerDelegate.h"
#include "XECityPickerViewDelegate.h"
#include "XECollectionViewTransitionDelegate.h"
#include "XEPageCollectionViewControllerDelegate.h"
#include "XEWeatherConstants.h"
#include "base/Error.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/SplitViewController.h"
#include "ui/controllers/ViewController.h"
#include "weather/WeatherOpenURLHelper.h"
#include "weather/WeatherUpdaterDelegate.h"

namespace base {
class ObserverToken;
class Reachability;
class Timer;
}  // namespace base
namespace ui {
class CollectionView;
}
namespace weather {
class City;
class WeatherPreferences;
}  // namespace weather

class XECardCollectionViewController;
class XECityPickerViewController;
class XECollectionViewTransitionManager;
class XEContainerViewControllerDelegate;
class XEPageCollectionViewController;

class XEContainerViewController : public ui::ViewController,
                                  public XECardCollectionViewControllerDelegate,
                                  public XEPageCollectionViewControllerDelegate,
                                  public XECityPickerViewDelegate,
                                  public XECollectionViewTransitionDelegate,
                                  public weather::WeatherUpdaterDelegate,
                                  public weather::WeatherOpenURLTarget,
                                  public ui::SplitViewControllerDelegate,
                                  public ui::NavigationControllerDelegate {
  public:
    using CityList = std::vector<std::shared_ptr<weather::City>>;
    using ChangeBlock = std::function<void(ui::CollectionView& collectionView)>;
    using ShouldAnimateBlock = std::function<bool(ui::CollectionView& collectionView)>;
    using CitiesCompletion =
        std::function<void(const CityList& cities, const std::optional<base::Error>& error)>;
    // updated: the local city was fetched without error.
    using ErrorCompletion =
        std::function<void(const std::optional<base::Error>& error, bool updated)>;

    // In seconds: 3600 is the hourly schedule.
    static constexpr double kUpdateInterval = 3600;
    static constexpr double kInitialCardListDelay = 0.1;

    // With the shared preferences.
    XEContainerViewController();
    // The pointer must not be null: the split view and navigation callbacks dereference the
    // preferences without a check.
    explicit XEContainerViewController(std::shared_ptr<weather::WeatherPreferences> preferences);
    ~XEContainerViewController() override;
    void didCreate() override;
    std::string className() const override { return "XEContainerViewController"; }

    std::shared_ptr<XEContainerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly, so the caller must keep the delegate alive. Once it is gone delegate() returns
    // null and rebuild requests are dropped without an error.
    void setDelegate(std::weak_ptr<XEContainerViewControllerDelegate> d) {
        delegate_ = std::move(d);
    }
    const std::shared_ptr<weather::WeatherPreferences>& preferences() const { return preferences_; }

    // --- City list ------------------------------------------------------------------------
    const CityList& cities() const override { return cities_; }
    // Passes reloadUI as false; a caller that wants the interface reloaded must use
    // setCitiesReloadUI directly.
    void setCities(const CityList& cities) { setCitiesReloadUI(cities, false); }
    void setCitiesReloadUI(const CityList& cities, bool reloadUI);
    std::shared_ptr<weather::City> activeCity() const;
    void setActiveCity(const std::shared_ptr<weather::City>& city);
    void setActiveCityIndex(int64_t index);
    // showPageForCityAtIndex compares against this value to avoid setting the same city again when
    // the pages are already visible.
    int64_t activeCityIndex() const;

    void loadCities();
    void reloadCities();
    void reloadCitiesFromPrefs();
    void reloadCitiesAfterExternalAddition();
    void discardOldData();
    void purgeTransientCities();
    void saveStateToDisk();
    // Follows saveStateToDisk when a drag ends, so the list is saved before the change is
    // announced.
    void _notifyOfCityListPrefChange();
    void addAndUpdateViewsForCity(const std::shared_ptr<weather::City>& city);
    void deleteCity(const std::shared_ptr<weather::City>& city);
    void deleteCity(const std::shared_ptr<weather::City>& city,
                    bool animate,
                    std::function<void()> completion);
    void deleteCityAtIndex(int64_t index);
    void _deleteCityAtIndex(int64_t index, bool animate, std::function<void()> completion);
    void exchangeCityAtIndex(int64_t a, int64_t b);
    // A drag passes saveImmediately as false for its exchanges, and the save then happens once in
    // cardCollectionViewControllerDidFinishReorder. A caller passing false takes on the duty of
    // saving later.
    void _exchangeCityAtIndex(int64_t a, int64_t b, bool saveImmediately);
    void _updateCollectionViewsForChange(ChangeBlock change, std::function<void(bool)> completion);
    void _updateCollectionViewsForChange(ChangeBlock change,
                                         ShouldAnimateBlock shouldAnimate,
                                         std::function<void(bool)> completion);
    std::shared_ptr<ui::ViewController> controllerForCollectionView(
        const ui::CollectionView& collectionView) const;

    // --- Local weather --------------------------------------------------------------------
    std::shared_ptr<weather::City> displayedLocalWeatherCity();
    void reloadLocalCity();
    void setLocalWeatherEnabled(bool enabled);
    void addLocalWeatherCityIfNeeded(std::function<void()> completion);
    // Also run by the observer of the location tracking notification that viewDidLoad registers.
    void _updateLocalWeather();

    // --- Updates ------------------------------------------------------------------------------
    void _startUpdateTimer();
    void _stopUpdateTimer();
    // The timer pointer doubles as the running flag: null means that no timer is held.
    bool hasUpdateTimer() const { return updateTimer_ != nullptr; }
    void updateAllCitiesFromTimer();
    void updateAllCities();
    void reloadFailedCities();
    void refreshForLocaleChange();
    void suspend();
    void resume();
    // Called by the observer set up in registerForReachability, which exists only if the forecast
    // URL has a host.
    void _reachabilityChanged(bool reachable);
    void updateUserCitiesWithCompletion(CitiesCompletion completion);
    void updateLocalCityWithCompletion(ErrorCompletion completion);
    // The process-wide last known reachability (starts reachable).
    static bool lastKnownReachability();
    static void resetLastKnownReachability();

    // weather::WeatherUpdaterDelegate:
    void cityDidUpdateWeather(const std::shared_ptr<weather::City>& city) override;
    void cityFailedToUpdateWithError(const std::shared_ptr<weather::City>& city,
                                     const base::Error& error) override;

    // --- Presentation ---------------------------------------------------------------------
    const std::shared_ptr<XEPageCollectionViewController>& pageController() const {
        return pageController_;
    }
    // Can be called again with a new controller, as happens when a collapsed split view separates.
    // A null argument clears the member and does nothing else.
    void setPageController(const std::shared_ptr<XEPageCollectionViewController>& controller);
    const std::shared_ptr<XECardCollectionViewController>& cardController() const {
        return cardController_;
    }
    // Put the controller inside its navigation controller before calling this; otherwise the
    // container does not become the navigation delegate and misses the transition callbacks.
    void setCardController(const std::shared_ptr<XECardCollectionViewController>& controller);
    const std::shared_ptr<ui::SplitViewController>& splitViewController() const {
        return splitViewController_;
    }
    void setSplitViewController(const std::shared_ptr<ui::SplitViewController>& controller);
    const std::shared_ptr<XECollectionViewTransitionManager>& transitionManager() const {
        return transitionManager_;
    }
    const std::shared_ptr<XECityPickerViewController>& cityPickerViewController() const {
        return cityPickerViewController_;
    }
    // Null until viewDidLoad has created it, so callers must check.
    std::shared_ptr<ui::NavigationController> cardNavigationController() const;

    // When a collapsed stack has to pop back to the list, completion goes to the transition
    // manager. In the other cases it runs before this call returns, so callers must cope with both
    // timings.
    void showCardListFromCityAtIndex(int64_t index,
                                     bool animated,
                                     std::function<void()> completion);
    // Has the same two timings for completion: handed to the transition manager for a collapsed
    // switch after the first appearance, otherwise run before returning.
    void showPageForCityAtIndex(int64_t index,
                                bool animated,
                                std::function<void()> completion) override;
    // Does nothing when the list is full or a picker is already open.
    void showLocationPickerAnimated(bool animated);
    // Completion runs after the picker members are cleared, so a new picker can be presented from
    // inside it.
    void hideLocationPickerAnimated(bool animated, std::function<void()> completion);
    // Also true when there is no split view, which lets callers use splitViewController_ without a
    // null check after a false result.
    bool _splitViewIsCollapsed() const;
    // Not the opposite of isShowingPages: in an expanded split view both can be true. Test both to
    // learn whether the list is alone on screen.
    bool isShowingCardList() const;
    bool isShowingPages() const;

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    // False while the transition manager is moving between layouts.
    bool shouldAutorotate() const override;
    ui::StatusBarStyle preferredStatusBarStyle() const override {
        return ui::StatusBarStyle::LightContent;
    }
    void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<ui::TransitionCoordinator>& coordinator) override;
    // A new text size or reduce-motion setting: the application rebuilds everything.
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;
    using ui::ViewController::showDetailViewController;
    using ui::ViewController::showViewController;

    // XECardCollectionViewControllerDelegate:
    void cardCollectionViewControllerShowCityAtIndex(XECardCollectionViewController& c,
                                                     int64_t index) override;
    void cardCollectionViewControllerShowCityAtIndexAnimated(XECardCollectionViewController& c,
                                                             int64_t index,
                                                             bool animated) override;
    void cardCollectionViewControllerShowCityPickerAnimated(XECardCollectionViewController& c,
                                                            bool animated) override;
    // Called for moves within a drag; the new order is not saved until the matching
    // DidFinishReorder call.
    void cardCollectionViewControllerExchangeCityAtIndex(XECardCollectionViewController& c,
                                                         int64_t from,
                                                         int64_t to) override;
    // Ends the reorder: saves, announces the change and applies card list updates that were held
    // back by the two reorder flags.
    void cardCollectionViewControllerDidFinishReorder(XECardCollectionViewController& c) override;
    void cardCollectionViewControllerDeleteCityAtIndex(XECardCollectionViewController& c,
                                                       int64_t index) override;
    void cardCollectionViewControllerPreviewDidDismiss() override;

    // XEPageCollectionViewControllerDelegate:
    void pageCollectionViewControllerShowCardListFromCityAtIndex(XEPageCollectionViewController& c,
                                                                 int64_t index) override;

    // XECityPickerViewDelegate:
    void cityPickerViewControllerDidPickLocation(XECityPickerViewController& picker,
                                                 const weather::KFLocation& location) override;
    void cityPickerViewControllerHideLocationPickerAnimated(
        XECityPickerViewController& picker,
        bool animated,
        std::function<void()> completion) override;

    // XECollectionViewTransitionDelegate:
    bool collectionViewTransitionManagerCanStartPinchingCityAtIndex(
        XECollectionViewTransitionManager& manager,
        int64_t index,
        double pinchVelocity) override;

    // ui::SplitViewControllerDelegate:
    ui::SplitViewControllerDisplayMode targetDisplayModeForActionInSplitViewController(
        ui::SplitViewController& splitViewController) override;
    // Takes over only the first push of the page view on a collapsed split view, before the
    // container has appeared.
    bool showDetailViewController(ui::SplitViewController& splitViewController,
                                  const std::shared_ptr<ui::ViewController>& viewController,
                                  const std::shared_ptr<ui::Responder>& sender) override;
    // Uses the stored card list flag to decide which screen is left on top after the collapse.
    bool collapseSecondaryViewController(
        ui::SplitViewController& splitViewController,
        const std::shared_ptr<ui::ViewController>& secondaryViewController,
        const std::shared_ptr<ui::ViewController>& primaryViewController) override;
    // Replaces the page controller, so a pointer to the old one kept elsewhere no longer refers to
    // the one on screen.
    std::shared_ptr<ui::ViewController> separateSecondaryViewControllerFromPrimaryViewController(
        ui::SplitViewController& splitViewController,
        const std::shared_ptr<ui::ViewController>& primaryViewController) override;

    // ui::NavigationControllerDelegate (its overload stays visible beside the
    // view controller's):
    using ui::NavigationControllerDelegate::supportedInterfaceOrientations;
    // Writes the flag that collapseSecondaryViewController reads, so the last shown screen can be
    // restored.
    void didShowViewController(ui::NavigationController& navigationController,
                               const std::shared_ptr<ui::ViewController>& viewController,
                               bool animated) override;
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animationControllerForOperation(
        ui::NavigationController& navigationController,
        ui::NavigationControllerOperation operation,
        const std::shared_ptr<ui::ViewController>& fromViewController,
        const std::shared_ptr<ui::ViewController>& toViewController) override;
    std::shared_ptr<ui::ViewControllerInteractiveTransitioning>
    interactionControllerForAnimationController(
        ui::NavigationController& navigationController,
        const std::shared_ptr<ui::ViewControllerAnimatedTransitioning>& animationController)
        override;

  private:
    // A shared pointer to this object, needed for setting delegates and for making the weak
    // captures used in callbacks that may run after the container is gone.
    std::shared_ptr<XEContainerViewController> self();
    void presentLocationPicker(bool animated);
    // Prepares the page controller for layout-to-layout navigation without starting a transition;
    // used by the launch path and by a collapse that keeps the pages.
    void _prepareToShowPageViewControllerForInitialAppSetup();
    // Takes the size as an argument because during a rotation the coming size matters, not the
    // current bounds.
    void _updateOverrideTraitCollectionWithSize(gfx::Size size);
    void _updateSplitViewPreferredDisplayMode();
    void applyDemoOverrides(const CityList& cities);
    void registerForReachability();

    // Both reorder flags are read and cleared when a drag ends. If both are set, the cities are
    // assigned before the reload, so the reload works on the new list.
    bool shouldReloadCardCitiesAfterReorder_ = false;
    bool shouldSetCardCitiesAfterReorder_ = false;
    bool performedInitialCityLoad_ = false;
    // Separates launch from later use: while false, a collapsed split view gets the pages by a
    // plain push without animation.
    bool viewDidAppear_ = false;
    std::weak_ptr<XEContainerViewControllerDelegate> delegate_;
    std::shared_ptr<ui::SplitViewController> splitViewController_;
    // Replaced, not reused, when the split view separates; read the member afresh instead of
    // caching it across a size change.
    std::shared_ptr<XEPageCollectionViewController> pageController_;
    std::shared_ptr<XECardCollectionViewController> cardController_;
    // Has the card list at its root. On a collapsed split view the page controller is pushed on
    // top of it, and the top controller tells which screen is showing.
    std::shared_ptr<ui::NavigationController> cardNavigationController_;
    // Passed to the card and page controllers when they are attached; indexes exchanged with them
    // refer to positions in this list.
    CityList cities_;
    // Created by whichever of setPageController and setCardController runs first, then shared by
    // both.
    std::shared_ptr<XECollectionViewTransitionManager> transitionManager_;
    std::shared_ptr<base::Timer> updateTimer_;
    // Non-null from presentation until dismissal has finished, which blocks a second picker in
    // between.
    std::shared_ptr<XECityPickerViewController> cityPickerViewController_;
    // Wraps the picker and is the controller actually presented, so it is the one to dismiss. Set
    // and cleared together with cityPickerViewController_.
    std::shared_ptr<ui::NavigationController> cityPickerNavigationController_;
    std::shared_ptr<weather::WeatherPreferences> preferences_;
    // Stays null when the forecast URL has no host or no observer could be obtained.
    std::shared_ptr<base::Reachability> reachability_;
    // Keeps the registrations for location tracking and reachability for as long as the container
    // lives.
    std::vector<std::shared_ptr<base::ObserverToken>> tokens_;
};
