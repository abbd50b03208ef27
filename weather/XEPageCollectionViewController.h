#pragma once
// The main screen: one city a full-screen page, paged horizontally, over one
// shared animated background of the shown city's weather that follows the
// scrolling. On top: the page dots, the toolbar (a hairline, the data
// provider's logo and the list button) and a bottom tap zone that turns
// pages. Keeps the active city (the page shown, the only one auto-updating)
// and lends its chrome and background to a cell during card transitions.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XEAbstractCollectionViewController.h"
#include "base/Error.h"
#include "ui/gestures/GestureRecognizer.h"
#include "weather/GeoLocation.h"
#include "weatherui/BQXAsynchronousAssetLoader.h"

namespace base {
class ObserverToken;
}
namespace ui {
class DisplayLink;
class Label;
class TapGestureRecognizer;
class View;
}  // namespace ui
namespace weatherui {
class BQXWeatherConditionBackgroundView;
}

class TabScrollIndicatorView;
class XEPagedFlowLayout;
class XEPageCollectionViewControllerDelegate;
class XETouchButton;

// Posted by the hourly belt on internal installs; the object is a
// std::shared_ptr<double>, the belt's scroll fraction.
inline constexpr const char* kXEDebugUpdateBackgroundSunHeight = "UpdateBackgroundSunHeight";

// The condition names the diagnostics cycle through: a code, optionally with
// "_night" or "_day".
const std::vector<std::string>& _XEDebugSupportedQuilletConditions();

class XEPageCollectionViewController : public XEAbstractCollectionViewController,
                                       public weatherui::XEAssetLoaderDelegate,
                                       public ui::GestureRecognizerDelegate {
  public:
    static constexpr double kToolbarHeight = 44;
    // A tap this close to the bottom turns the page.
    static constexpr double kPageSwitchZoneHeight = 44;
    // A page turn: two steps of this many seconds, the first to 55 %.
    static constexpr double kPageTurnStepDuration = 0.15;

    XEPageCollectionViewController();
    explicit XEPageCollectionViewController(int64_t initialActiveCityIndex);
    ~XEPageCollectionViewController() override;
    std::string className() const override { return "XEPageCollectionViewController"; }

    static std::shared_ptr<XEPagedFlowLayout> setupNewPageLayout();
    std::shared_ptr<XEPagedFlowLayout> pageLayout();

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
    int64_t activeCityIndex() const override;
    void setActiveCityIndex(int64_t index);
    // The index of the city at the coordinate (the local city when asked for),
    // stored as the preferences' active city; XENotFound when none contains it.
    int64_t setActiveCityWithCoordinate(double latitude, double longitude, bool localCity);
    int64_t initialActiveCityIndex() const { return initialActiveCityIndex_; }
    bool hasPerformedInitialLayout() const { return hasPerformedInitialLayout_; }
    void updateAndDisplayActiveCity();

    // --- Pages -----------------------------------------------------------------------------
    // The page an offset shows (−1 when there is no page width yet).
    int32_t _documentForOffset(double x) const;
    double _offsetForDocument(int64_t index) const;
    // An animated turn to the previous (true) or next page.
    void _animateSlideLeft(bool previous);
    // The bottom tap zone at a point of the view.
    void switchPagesAtPoint(gfx::Point location);
    void indicatorSelectionChanged(int page);

    // --- Chrome ----------------------------------------------------------------------------
    void resetAssetLoaderDelegate();
    void resetTabScrollIndicator();
    void reloadIndicatorView(std::optional<ui::IndexPath> indexPath);
    const std::shared_ptr<TabScrollIndicatorView>& tabScrollIndicatorView() const {
        return tabScrollIndicatorView_;
    }
    const std::shared_ptr<XETouchButton>& infoButton() const { return infoButton_; }
    const std::shared_ptr<XETouchButton>& attributionButton() const { return attributionButton_; }
    const std::shared_ptr<ui::View>& bottomDivider() const { return bottomDivider_; }
    const std::shared_ptr<weatherui::BQXWeatherConditionBackgroundView>& conditionBackgroundView()
        const {
        return conditionBackgroundView_;
    }
    void cityViewPressedInfoButton();
    void infoButtonPressed();
    void attributionButtonPressed();
    void updateBackground();
    void updateExtendedWeatherOnVisibleCells();

    // --- Transition hooks ----------------------------------------------------------------
    void addExtraViewsToCell(XEWeatherCollectionViewCell& cell,
                             const ui::IndexPath& indexPath,
                             uint64_t transitionMode);
    void removeExtraViewsFromCell(XEWeatherCollectionViewCell& cell);
    void putBackConditionViewFromCell(XEWeatherCollectionViewCell& cell);
    void setChromeAlphaWithProgress(double progress, uint64_t transitionMode);
    const std::shared_ptr<XEWeatherCollectionViewCell>& transitionCell() const {
        return transitionCell_;
    }

    // Recorded only: this page view slides its own view in rather than sharing one.
    bool usesLayoutToLayoutNavigationTransitions() const { return layoutToLayout_; }
    void setUseLayoutToLayoutNavigationTransitions(bool use) { layoutToLayout_ = use; }

    // --- Diagnostics -----------------------------------------------------------------------
    // The debug overlay (internal installs, a two-finger tap): made when absent
    // with the three-finger tap that shows the debug location, else removed.
    void updateLocInformation();
    const std::shared_ptr<ui::Label>& debugLabel() const { return debugLabel_; }
    // The overlay's text for the city of the page shown.
    std::string _debugString();
    // Takes the location manager's location as the debug location and
    // refreshes the overlay.
    void _updateDebugDisplay();
    void _setLocationState();
    void _setNetworkState();
    void _setRestState();
    const std::string& debugState() const { return debugState_; }
    // Opens the debug location in the maps app; nothing at 0, 0.
    void _showLocation();
    void _nextCondition();
    void _previousCondition();
    // Logs (category 5) and keeps the background update status; 2 "Failed",
    // 0 "Found New Data", else "No New Data".
    void updatePivraDebugMessage(int64_t result,
                                 const std::optional<base::Error>& userCitiesUpdateError,
                                 const std::optional<base::Error>& localWeatherUpdateError);
    const std::string& pivraDebugMessage() const { return pivraDebugMessage_; }
    // Steps through _XEDebugSupportedQuilletConditions (from the first on the
    // first call) and forces that condition; answers the entry's name.
    std::string _iterateConditions(bool forward);
    // Back to the first entry (the cycling position is process-wide).
    static void resetConditionCycling();
    // Forces a condition on the shared background and the visible cities.
    void setDebugConditionCode(int64_t code, bool isNight);
    // A sun height from the hourly belt: 0 … 1 maps to −20° … 20°.
    void _updateBackgroundForSunHeightChange(double value);
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<ui::Label>& conditionLabel() const { return conditionLabel_; }
    const std::optional<weather::GeoLocation>& debugLocation() const { return debugLocation_; }

    // XEAbstractCollectionViewController:
    void setCities(const std::vector<std::shared_ptr<weather::City>>& cities) override;
    void reloadData() override;
    void didUpdateWeather() override;
    void prepareForReuse() override;
    void orderSubviews() override;
    int64_t weatherModeForCellAtIndexPath(const ui::IndexPath& indexPath) override;
    double cityViewToolbarHeight() override;
    void configureCollectionView() override;

    // weatherui::XEAssetLoaderDelegate:
    const std::vector<std::shared_ptr<weather::City>>& cities() const override {
        return XEAbstractCollectionViewController::cities();
    }

    // ui::ViewController:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<ui::TransitionCoordinator>& coordinator) override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // ui::CollectionViewDataSource:
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& collectionView,
        const ui::IndexPath& indexPath) override;

    // ui::ScrollViewDelegate:
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    // ui::GestureRecognizerDelegate:
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(ui::GestureRecognizer& recognizer,
                                                            ui::GestureRecognizer& other) override;

  private:
    bool isRightToLeft() const;
    void setUpTabScrollIndicator();
    void _relayoutIndicatorView();
    void _tileWithFrame(const gfx::Rect& frame);
    void _setScrollPointToActiveCity();
    void keepActivePageShown();
    void _resetActiveCityPanOffset();
    void _updateScrollerViews();
    void _updateScrollerViewsLater();
    double safeAreaBottom() const;
    std::vector<std::shared_ptr<ui::View>> chromeViews() const;

    bool pageControlUsed_ = false;
    bool hasPerformedInitialLayout_ = false;
    bool layoutToLayout_ = false;
    std::weak_ptr<XEPageCollectionViewControllerDelegate> delegate_;
    std::shared_ptr<weather::City> activeCity_;
    std::shared_ptr<weatherui::BQXWeatherConditionBackgroundView> conditionBackgroundView_;
    std::shared_ptr<TabScrollIndicatorView> tabScrollIndicatorView_;
    std::shared_ptr<ui::Label> conditionLabel_;
    std::shared_ptr<ui::Label> descriptionLabel_;
    std::shared_ptr<weather::City> nextCity_;
    std::shared_ptr<ui::DisplayLink> pageTurnLink_;
    std::shared_ptr<ui::TapGestureRecognizer> pageSwitchRecognizer_;
    std::shared_ptr<XETouchButton> infoButton_;
    std::shared_ptr<XETouchButton> attributionButton_;
    std::shared_ptr<ui::View> bottomDivider_;
    std::shared_ptr<XEWeatherCollectionViewCell> transitionCell_;
    int64_t initialActiveCityIndex_ = XENotFound;
    // Diagnostics.
    void _setUpDebugHooks();
    void _layoutDebugViews();
    // A one-tap recogniser of `touches` fingers on the view calling `action`.
    std::shared_ptr<ui::TapGestureRecognizer> _makeDebugTap(
        size_t touches,
        void (XEPageCollectionViewController::*action)());
    std::shared_ptr<ui::TapGestureRecognizer> debugModeRecognizer_;
    std::optional<weather::GeoLocation> debugLocation_;
    std::shared_ptr<ui::Label> debugLabel_;
    std::string debugState_;
    std::shared_ptr<ui::TapGestureRecognizer> debugShowInCartolaRecognizer_;
    std::vector<std::shared_ptr<base::ObserverToken>> debugObservers_;
    std::string pivraDebugMessage_;
};
