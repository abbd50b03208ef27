#pragma once
// The base of the page view and the card list: the city list a collection
// shows (item i of section 0 is the i-th city), one cell class it configures
// and lays out, the scroll's offsets routed into the cells (parallax,
// stagger, pan), a status-bar shadow and the card-name stacking test.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XEWeatherCollectionViewCell.h"
#include "XEWeatherConstants.h"
#include "ui/controllers/CollectionViewController.h"

namespace weather {
class City;
}
namespace ui {
class ImageView;
}
class XECollectionViewCellTransitionDelegate;
class XEWeatherCollectionFooterViewCell;

class XEAbstractCollectionViewController : public ui::CollectionViewController,
                                           public XEWeatherCollectionViewCellLayoutDelegate {
  public:
    static constexpr const char* kCellIdentifier = "XEWeatherCollectionViewCellID";
    static constexpr const char* kFooterIdentifier = "XEWeatherCollectionViewFooterCellID";
    static constexpr const char* kFooterCellIdentifier = "XEWeatherCollectionViewFooterCellID";

    explicit XEAbstractCollectionViewController(std::shared_ptr<ui::CollectionViewLayout> layout);
    ~XEAbstractCollectionViewController() override;

    const std::vector<std::shared_ptr<weather::City>>& cities() const { return cities_; }
    virtual void setCities(const std::vector<std::shared_ptr<weather::City>>& cities);
    bool shouldStackCityInCard() const { return shouldStackCityInCard_; }
    bool shouldStackViewInCardLayout() const;
    bool isTransitioningSizes() const { return isTransitioningSizes_; }

    std::shared_ptr<XECollectionViewCellTransitionDelegate> transitionDelegate() const {
        return transitionDelegate_.lock();
    }
    void setTransitionDelegate(std::weak_ptr<XECollectionViewCellTransitionDelegate> d) {
        transitionDelegate_ = std::move(d);
    }
    // The transition delegate's mode for this controller (0 without one).
    uint64_t transitionMode() override;

    virtual void reloadData();
    void updateUIForCity(const std::shared_ptr<weather::City>& city);
    std::shared_ptr<XEWeatherCollectionViewCell> visibleCellForCity(
        const std::shared_ptr<weather::City>& city);
    std::shared_ptr<XEWeatherCollectionViewCell> weatherCellForItemAtIndexPath(
        const ui::IndexPath& indexPath);

    void configureCell(const std::shared_ptr<XEWeatherCollectionViewCell>& cell,
                       const ui::IndexPath& indexPath);
    void updateContentOffsetForCell(XEWeatherCollectionViewCell& cell,
                                    const ui::IndexPath& indexPath);
    // The footer most recently handed to the collection view, until it ends displaying.
    const std::shared_ptr<XEWeatherCollectionFooterViewCell>& footerCell() const {
        return footerCell_;
    }
    void showStatusBarShadow(bool show, bool animate);
    const std::shared_ptr<ui::ImageView>& statusBarShadow() const { return statusBarShadow_; }

    virtual int64_t weatherModeForCellAtIndexPath(const ui::IndexPath& indexPath);
    virtual void didUpdateWeather() {}
    virtual void orderSubviews() {}
    // Room a city view keeps free at its bottom for this controller's bar.
    virtual double cityViewToolbarHeight() { return 0; }
    virtual void prepareForReuse() {}
    virtual bool canStartTransitionToMode(uint64_t mode) {
        (void)mode;
        return true;
    }

    // The widest temperature text the cards show, measured once.
    static gfx::Size temperatureStringSize();

    // XEWeatherCollectionViewCellLayoutDelegate:
    void configureCellWithLayoutAttributes(
        XEWeatherCollectionViewCell& cell,
        const ui::CollectionViewLayoutAttributes& attributes) override;

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<ui::TransitionCoordinator>& coordinator) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override {
        return ui::StatusBarStyle::LightContent;
    }

    // ui::CollectionViewDataSource:
    int64_t numberOfItemsInSection(ui::CollectionView& collectionView, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& collectionView,
        const ui::IndexPath& indexPath) override;
    // The footer kind dequeues a footer under kFooterIdentifier; other kinds give none.
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        ui::CollectionView& collectionView,
        const std::string& kind,
        const ui::IndexPath& indexPath) override;

    // ui::CollectionViewDelegate:
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    std::shared_ptr<ui::CollectionViewTransitionLayout> transitionLayoutForOldLayout(
        ui::CollectionView& collectionView,
        const std::shared_ptr<ui::CollectionViewLayout>& fromLayout,
        const std::shared_ptr<ui::CollectionViewLayout>& toLayout) override;
    void didEndDisplayingSupplementaryView(ui::CollectionView& collectionView,
                                           ui::CollectionReusableView& view,
                                           const std::string& kind,
                                           const ui::IndexPath& indexPath) override;
    std::optional<ui::IndexPath> pivotIndexPathForLayoutTransition(
        ui::CollectionView& collectionView,
        const std::shared_ptr<ui::CollectionViewLayout>& fromLayout,
        const std::shared_ptr<ui::CollectionViewLayout>& toLayout) override;

  protected:
    virtual void configureCollectionView();

  private:
    bool statusBarIsHidden() const;

    std::vector<std::shared_ptr<weather::City>> cities_;
    bool isTransitioningSizes_ = false;
    bool shouldStackCityInCard_ = false;
    std::weak_ptr<XECollectionViewCellTransitionDelegate> transitionDelegate_;
    std::shared_ptr<ui::ImageView> statusBarShadow_;
    std::shared_ptr<XEWeatherCollectionFooterViewCell> footerCell_;
};
