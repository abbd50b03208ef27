#pragma once
// The city picker: a search field, the places the service's search finds and
// a status line (searching, no results, network unavailable). Choosing a place
// hides the picker and then hands the place to the delegate. A stand-in for
// the full city search: one source (the geocoding request), no offline
// database, no typing timer or highlighting.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/controllers/ViewController.h"
#include "ui/lists/TableView.h"
#include "ui/text/TextField.h"
#include "weather/KFLocation.h"

namespace ui {
class BarButtonItem;
class Label;
}  // namespace ui
namespace weather {
class KFGeocodeRequest;
}
class XECityPickerViewDelegate;

class XECityPickerViewController : public ui::ViewController,
                                   public ui::TextFieldDelegate,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    XECityPickerViewController();
    std::string className() const override { return "XECityPickerViewController"; }

    std::shared_ptr<XECityPickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<XECityPickerViewDelegate> d) { delegate_ = std::move(d); }

    bool isShowing() const { return isShowing_; }
    void didShow() { isShowing_ = true; }
    void willHide();
    bool networkReachable() const { return networkReachable_; }
    void setNetworkReachable(bool reachable);

    // The prompt over the search field for a country: British English words
    // for "GB", the table's text elsewhere.
    static std::string promptForCountryCode(const std::optional<std::string>& countryCode);

    // Runs a search for the text (what the return key does).
    void search(const std::string& text);
    const std::vector<weather::KFLocation>& displayedLocations() const { return locations_; }
    void pickLocationAtIndex(size_t index);
    void cancel();

    // ui::ViewController:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotate() const override { return false; }

    // ui::TextFieldDelegate:
    bool textFieldShouldReturn(ui::TextField& textField) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    void updatePlaceholder();

    std::weak_ptr<XECityPickerViewDelegate> delegate_;
    bool isShowing_ = false;
    bool networkReachable_ = true;
    bool searching_ = false;
    bool searched_ = false;
    std::shared_ptr<ui::TextField> searchField_;
    std::shared_ptr<ui::TableView> completionTable_;
    std::shared_ptr<ui::Label> tablePlaceholderLabel_;
    std::shared_ptr<weather::KFGeocodeRequest> request_;
    std::vector<weather::KFLocation> locations_;
};
