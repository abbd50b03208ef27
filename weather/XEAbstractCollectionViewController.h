#pragma once
// The base of the page view and the card list: the city list a collection
// shows (item i of section 0 is the i-th city), one cell class, and the
// operations the container calls on both. A plain stand-in for the full
// collection base: no parallax, stagger or shared backgrounds.

#include <memory>
#include <vector>

#include "XEWeatherConstants.h"
#include "ui/controllers/CollectionViewController.h"

namespace weather {
class City;
}
class XEWeatherCollectionViewCell;

class XEAbstractCollectionViewController : public ui::CollectionViewController {
  public:
    static constexpr const char* kCellIdentifier = "XEWeatherCollectionViewCellID";

    explicit XEAbstractCollectionViewController(std::shared_ptr<ui::CollectionViewLayout> layout);

    const std::vector<std::shared_ptr<weather::City>>& cities() const { return cities_; }
    virtual void setCities(const std::vector<std::shared_ptr<weather::City>>& cities);

    virtual void reloadData();
    void updateUIForCity(const std::shared_ptr<weather::City>& city);
    std::shared_ptr<XEWeatherCollectionViewCell> visibleCellForCity(
        const std::shared_ptr<weather::City>& city);

    virtual int64_t weatherModeForCellAtIndexPath(const ui::IndexPath& indexPath);
    virtual void didUpdateWeather() {}
    // Room a city view keeps free at its bottom for this controller's bar.
    virtual double cityViewToolbarHeight() { return 0; }
    virtual void prepareForReuse() {}
    virtual bool canStartTransitionToMode(uint64_t mode) {
        (void)mode;
        return true;
    }

    // ui::ViewController:
    void viewDidLoad() override;
    ui::StatusBarStyle preferredStatusBarStyle() const override {
        return ui::StatusBarStyle::LightContent;
    }

    // ui::CollectionViewDataSource:
    int64_t numberOfItemsInSection(ui::CollectionView& collectionView, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& collectionView,
        const ui::IndexPath& indexPath) override;

  protected:
    virtual void configureCollectionView();

  private:
    std::vector<std::shared_ptr<weather::City>> cities_;
};
