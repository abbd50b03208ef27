#pragma once
// The main screen: one city a full-screen page, paged horizontally, with page
// dots and a bottom bar holding the data provider's attribution and the list
// button that opens the card list. Keeps the active city (the page shown).
// A stand-in for the full page view: no animated background, transitions
// lending or size-transition cell; the debug display keeps only its state.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XEAbstractCollectionViewController.h"
#include "base/Error.h"
#include "weather/GeoLocation.h"

namespace ui {
class Button;
class CollectionViewFlowLayout;
class PageControl;
class View;
}  // namespace ui

class XEPageCollectionViewControllerDelegate;

class XEPageCollectionViewController : public XEAbstractCollectionViewController {
  public:
    static constexpr double kToolbarHeight = 44;

    XEPageCollectionViewController();
    explicit XEPageCollectionViewController(int64_t initialActiveCityIndex);
    std::string className() const override { return "XEPageCollectionViewController"; }

    static std::shared_ptr<ui::CollectionViewFlowLayout> setupNewPageLayout();

    std::shared_ptr<XEPageCollectionViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<XEPageCollectionViewControllerDelegate> d) {
        delegate_ = std::move(d);
    }

    // --- Active city ---------------------------------------------------------------------
    const std::shared_ptr<weather::City>& activeCity() const { return activeCity_; }
    void setActiveCity(const std::shared_ptr<weather::City>& city);
    void setActiveCity(const std::shared_ptr<weather::City>& city, bool shouldScroll);
    // XENotFound: none.
    int64_t activeCityIndex() const;
    void setActiveCityIndex(int64_t index);
    // The index of the city at the coordinate (the local city when asked for); XENotFound.
    int64_t setActiveCityWithCoordinate(double latitude, double longitude, bool localCity);
    int64_t initialActiveCityIndex() const { return initialActiveCityIndex_; }

    void resetAssetLoaderDelegate() {}
    void resetTabScrollIndicator();
    std::shared_ptr<ui::CollectionViewFlowLayout> pageLayout();
    void cityViewPressedInfoButton();

    // Recorded only: this stand-in slides its own view in rather than sharing one.
    bool usesLayoutToLayoutNavigationTransitions() const { return layoutToLayout_; }
    void setUseLayoutToLayoutNavigationTransitions(bool use) { layoutToLayout_ = use; }

    // --- Diagnostics -----------------------------------------------------------------------
    void _updateDebugDisplay();
    // Logs (category 5) and keeps the background update status; 2 "Failed",
    // 0 "Found New Data", else "No New Data".
    void updatePivraDebugMessage(int64_t result,
                                 const std::optional<base::Error>& userCitiesUpdateError,
                                 const std::optional<base::Error>& localWeatherUpdateError);
    const std::string& pivraDebugMessage() const { return pivraDebugMessage_; }
    const std::optional<weather::GeoLocation>& debugLocation() const { return debugLocation_; }

    // XEAbstractCollectionViewController:
    void setCities(const std::vector<std::shared_ptr<weather::City>>& cities) override;
    void reloadData() override;
    void didUpdateWeather() override;
    void prepareForReuse() override;
    int64_t weatherModeForCellAtIndexPath(const ui::IndexPath& indexPath) override;
    double cityViewToolbarHeight() override;

    // ui::ViewController:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // ui::CollectionViewDelegateFlowLayout:
    std::optional<gfx::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                    ui::CollectionViewLayout& layout,
                                                    const ui::IndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  private:
    void scrollToActiveCity();
    void layoutChrome();
    void updatePageControl();

    std::weak_ptr<XEPageCollectionViewControllerDelegate> delegate_;
    std::shared_ptr<weather::City> activeCity_;
    int64_t initialActiveCityIndex_ = XENotFound;
    bool hasPerformedInitialLayout_ = false;
    bool layoutToLayout_ = false;
    std::shared_ptr<ui::PageControl> tabScrollIndicatorView_;
    std::shared_ptr<ui::Button> infoButton_;
    std::shared_ptr<ui::Button> attributionButton_;
    std::shared_ptr<ui::View> bottomDivider_;
    std::optional<weather::GeoLocation> debugLocation_;
    std::string pivraDebugMessage_;
};
