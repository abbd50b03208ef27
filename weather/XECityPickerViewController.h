#pragma once
// The city search: a search bar as the navigation title, a table of
// candidates under it and a status line (searching, no results, network
// unavailable). Every keystroke searches the offline city list (where the
// country offers no global search); the online completer is asked once
// typing pauses for 1.5 s, or at once by the search key. Both sources merge
// into one list, offline cities first, without places within 5 m of one
// already listed. Choosing a candidate turns it into a KFLocation (geocoding
// a completion when needed), hides the picker and then hands the place to
// the delegate.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XECityPickerLocation.h"
#include "base/Error.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/SearchBar.h"
#include "ui/lists/TableView.h"
#include "weather/KFLocation.h"
#include "weather/PlaceSearchCompleter.h"

namespace base {
class ObserverToken;
class Timer;
}  // namespace base
namespace ui {
class Label;
}
namespace weather {
class KFGeocodeRequest;
class WorldCityDatabase;
}  // namespace weather
class XECityPickerViewDelegate;

class XECityPickerViewController : public ui::ViewController,
                                   public ui::SearchBarDelegate,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::NavigationControllerDelegate,
                                   public weather::PlaceSearchCompleterDelegate {
  public:
    using Locations = std::vector<std::shared_ptr<XECityPickerLocation>>;
    enum ValidationState : unsigned { Idle = 0, Searching = 1, Finished = 2 };
    // Seconds typing must pause before the online search runs.
    static constexpr double kTypingPause = 1.5;
    // Seconds before the searching text shows.
    static constexpr double kLoadingTextDelay = 0.5;
    // Candidates closer than this (metres) are one place.
    static constexpr double kDuplicateDistance = 5;

    XECityPickerViewController();
    ~XECityPickerViewController() override;
    void didCreate() override;
    std::string className() const override { return "XECityPickerViewController"; }

    std::shared_ptr<XECityPickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<XECityPickerViewDelegate> d) { delegate_ = std::move(d); }

    bool isShowing() const { return isShowing_; }
    void didShow() { isShowing_ = true; }
    void willHide();
    bool networkReachable() const { return networkReachable_; }
    void setNetworkReachable(bool reachable);
    bool keyboardShowing() const { return keyboardShowing_; }

    unsigned autocompleteValidationState() const { return autocompleteValidationState_; }
    unsigned geocodeValidationState() const { return geocodeValidationState_; }
    bool isLoading() const {
        return autocompleteValidationState_ == Searching || geocodeValidationState_ == Searching;
    }
    const std::shared_ptr<base::Timer>& geocoderTimer() const { return geocoderTimer_; }
    void cancelTimer();

    const std::shared_ptr<ui::SearchBar>& searchField() const { return searchField_; }
    const std::shared_ptr<ui::TableView>& completionTable() const { return completionTable_; }
    const std::shared_ptr<ui::Label>& tablePlaceholderLabel() const {
        return tablePlaceholderLabel_;
    }
    const std::shared_ptr<weather::PlaceSearchCompleter>& localSearchCompleter() const {
        return localSearchCompleter_;
    }
    const Locations& displayedLocations() const { return displayedLocations_; }
    const std::shared_ptr<const Locations>& autocompletedLocations() const {
        return autocompletedLocations_;
    }
    const std::shared_ptr<const Locations>& offlineLocations() const { return offlineLocations_; }
    // Stores the list (when it is another one) and rebuilds the rows; the
    // online search is finished either way.
    void setAutocompletedLocations(std::shared_ptr<const Locations> locations);

    // The offline city list, read at first use and shared by every picker.
    static std::shared_ptr<weather::WorldCityDatabase> offlineCityDatabase();
    // The prompt over the search field for a country: British English words
    // for "GB", the table's text elsewhere.
    static std::string promptForCountryCode(const std::optional<std::string>& countryCode);

    // Chooses the row's candidate (what a tap on the row does).
    void pickLocationAtIndex(size_t index);
    void cancel();

    // ui::ViewController:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    // ui::NavigationControllerDelegate:
    std::optional<ui::InterfaceOrientationMask> supportedInterfaceOrientations(
        ui::NavigationController& navigationController) override;

    // ui::SearchBarDelegate:
    bool searchBarShouldBeginEditing(ui::SearchBar& searchBar) override;
    void textDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::TableView& tableView,
                         ui::TableViewCell& cell,
                         const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    // weather::PlaceSearchCompleterDelegate:
    void completerDidUpdateResults(weather::PlaceSearchCompleter& completer,
                                   bool finished) override;
    void completerDidFailWithError(weather::PlaceSearchCompleter& completer,
                                   const base::Error& error) override;

  private:
    std::string searchText() const;
    void geocoderTimerFired();
    void _executeAutocompleteLocation();
    void _executeOfflineCitySearch();
    void _cancelValidation();
    void _updateDisplayedLocations();
    void _updateCompletionTablePlaceholder();
    void _updatePlaceholderLabel();
    void _showLoadingPlaceholderText();
    void _cancelLoadingPlaceholderText();
    void shrinkPlaceholderLabelIfNeeded();
    void sizePlaceholderLabel();
    double placeholderTextLength() const;
    void contentSizeCategoryDidChange();
    void pickSucceeded(const weather::KFLocation& location, const ui::IndexPath& indexPath);
    void pickFailed(const base::Error& error,
                    const std::shared_ptr<XECityPickerLocation>& candidate,
                    const ui::IndexPath& indexPath);
    // Runs the look-up; the handler gets its first place or an error (none found is one).
    void startGeocode(std::shared_ptr<weather::KFGeocodeRequest> request,
                      std::function<void(XECityPickerViewController&,
                                         base::Result<weather::KFLocation>)> handler);
    void geocodeCoordinate(const weather::GeoLocation& coordinate,
                           const std::shared_ptr<XECityPickerLocation>& candidate,
                           const ui::IndexPath& indexPath);
    void setAutocompleteValidationState(unsigned state);
    void setGeocodeValidationState(unsigned state);
    bool isRightToLeft();

    std::weak_ptr<XECityPickerViewDelegate> delegate_;
    bool isShowing_ = false;
    bool networkReachable_ = true;
    bool keyboardShowing_ = false;
    unsigned autocompleteValidationState_ = Idle;
    unsigned geocodeValidationState_ = Idle;
    std::shared_ptr<base::Timer> geocoderTimer_;
    std::shared_ptr<base::Timer> loadingTextTimer_;
    std::shared_ptr<ui::SearchBar> searchField_;
    std::shared_ptr<ui::TableView> completionTable_;
    std::shared_ptr<ui::Label> tablePlaceholderLabel_;
    std::shared_ptr<weather::PlaceSearchCompleter> localSearchCompleter_;
    Locations displayedLocations_;
    std::shared_ptr<const Locations> autocompletedLocations_;
    std::shared_ptr<const Locations> offlineLocations_;
    std::shared_ptr<weather::KFGeocodeRequest> geocodeRequest_;
    std::vector<std::shared_ptr<base::ObserverToken>> observers_;
};
