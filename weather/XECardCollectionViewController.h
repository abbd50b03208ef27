#pragma once
// The card list: every city as a card with its own background, then the
// footer with the unit toggle and the add button. A tap opens a city, a long
// press drags a card to another slot, a sideways swipe reveals its delete
// button, a firm press peeks at its page; a one-second clock keeps the cards'
// local times current. Every decision goes to the delegate (the container),
// which changes the list; this controller never does.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XEAbstractCollectionViewController.h"
#include "XECardLayout.h"
#include "XEWeatherCollectionFooterViewCell.h"
#include "ui/controllers/PreviewingDelegate.h"
#include "ui/gestures/GestureRecognizer.h"

namespace base {
class ObserverToken;
class Timer;
}  // namespace base
namespace ui {
class LongPressGestureRecognizer;
class PanGestureRecognizer;
class PreviewingContext;
class TapGestureRecognizer;
}  // namespace ui
class XECardCollectionViewControllerDelegate;
class XEPageCollectionViewController;
class XEPlaceholderCell;
class XEReorderableCardLayout;

class XECardCollectionViewController : public XEAbstractCollectionViewController,
                                       public XECardLayoutDelegate,
                                       public XEWeatherCollectionFooterViewCellDelegate,
                                       public XEWeatherCollectionViewCellDelegate,
                                       public ui::GestureRecognizerDelegate,
                                       public ui::PreviewingDelegate {
  public:
    // Scroll offset from which the key line under the status bar shows.
    static constexpr double kKeyLineThreshold = 20;
    // Distance from an edge of the list within which a dragged card scrolls it.
    static constexpr double kAutoscrollMargin = 50;

    XECardCollectionViewController();
    ~XECardCollectionViewController() override;
    std::string className() const override { return "XECardCollectionViewController"; }

    std::shared_ptr<XECardCollectionViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<XECardCollectionViewControllerDelegate> d) {
        delegate_ = std::move(d);
    }

    const std::shared_ptr<XEReorderableCardLayout>& cardLayout() const { return cardLayout_; }
    bool isReordering() const;
    void showKeyLine(bool show);
    const std::shared_ptr<ui::View>& multiCityKeyLine() const { return multiCityKeyLine_; }
    // The footer's add button: on below the city limit.
    void updateAddButtonState();
    void beginClockUpdates();
    void endClockUpdates();
    bool isClockRunning() const { return timeHeartbeat_ != nullptr; }
    bool isAutoscrolling() const { return autoscrollTimer_ != nullptr; }
    // Points the list scrolls per autoscroll step for a finger at y (in the
    // list's superview); 0 when it should stop.
    double autoscrollSpeedForLocationY(double y);
    const std::shared_ptr<XEPlaceholderCell>& draggedView() const { return draggedView_; }
    const std::shared_ptr<ui::LongPressGestureRecognizer>& longPressRecognizer() const {
        return longPressRecognizer_;
    }
    const std::shared_ptr<ui::PanGestureRecognizer>& deleteSwipeRecognizer() const {
        return deleteSwipeRecognizer_;
    }
    const std::shared_ptr<XEPageCollectionViewController>& previewViewController() const {
        return previewViewController_;
    }

    // XEAbstractCollectionViewController:
    void setCities(const std::vector<std::shared_ptr<weather::City>>& cities) override;
    int64_t weatherModeForCellAtIndexPath(const ui::IndexPath& indexPath) override;
    void orderSubviews() override;
    bool canStartTransitionToMode(uint64_t mode) override;
    void configureCellWithLayoutAttributes(
        XEWeatherCollectionViewCell& cell,
        const ui::CollectionViewLayoutAttributes& attributes) override;

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<ui::TransitionCoordinator>& coordinator) override;

    // ui::CollectionViewDataSource / delegate:
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& collectionView,
        const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        ui::CollectionView& collectionView,
        const std::string& kind,
        const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // XECardLayoutDelegate:
    std::shared_ptr<ui::CollectionView> collectionViewForLayout(XECardLayout& layout) override;
    // XEWeatherCollectionFooterViewCellDelegate:
    void animateShowingLocationPicker() override;
    // XEWeatherCollectionViewCellDelegate:
    void animateDeletionOfRowWithCell(XEWeatherCollectionViewCell& cell) override;
    // ui::GestureRecognizerDelegate:
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                             const ui::Touch& touch) override;
    // ui::PreviewingDelegate:
    std::shared_ptr<ui::ViewController> previewViewControllerForLocation(
        ui::PreviewingContext& context,
        gfx::Point location) override;
    void commitViewController(ui::PreviewingContext& context,
                              const std::shared_ptr<ui::ViewController>& viewController) override;
    void willPresentViewController(ui::PreviewingContext& context,
                                   const std::shared_ptr<ui::ViewController>& viewController,
                                   ui::TransitionCoordinator& coordinator) override;
    void willDismissViewController(ui::PreviewingContext& context,
                                   const std::shared_ptr<ui::ViewController>& viewController,
                                   ui::TransitionCoordinator& coordinator) override;

  protected:
    void configureCollectionView() override;

  private:
    std::shared_ptr<XEWeatherCollectionFooterViewCell> footer() const;
    bool isEditing();
    bool isLocalWeatherRow(int64_t row) const;
    void updateCollectionViewInsets();
    void updateTimeLabels();
    void updateKeyLine();
    void tappedOverviewCell(ui::GestureRecognizer& recognizer);
    void deleteSwiping(ui::GestureRecognizer& recognizer);
    void cancelDeletion();
    void longTapped(ui::GestureRecognizer& recognizer);
    void swapCellsIfNecessary();
    void autoscroll();
    void stopAutoscroll();
    void endDragGesture(ui::GestureRecognizer& recognizer, bool animated);
    void screenLocked();
    void setBackgroundsPaused(bool paused);
    gfx::Point floatingCardCenterForPanPoint();

    bool longPressWasCancelled_ = false;
    bool shouldStackCityInCell_ = false;
    std::weak_ptr<XECardCollectionViewControllerDelegate> delegate_;
    std::shared_ptr<XEReorderableCardLayout> cardLayout_;
    std::shared_ptr<ui::PreviewingContext> previewing_;
    std::shared_ptr<XEPageCollectionViewController> previewViewController_;
    std::shared_ptr<base::Timer> timeHeartbeat_;
    std::shared_ptr<ui::View> multiCityKeyLine_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPressRecognizer_;
    std::shared_ptr<ui::TapGestureRecognizer> tapRecognizer_;
    std::shared_ptr<ui::PanGestureRecognizer> deleteSwipeRecognizer_;
    std::shared_ptr<ui::PanGestureRecognizer> cancelDeleteRecognizer_;
    std::optional<ui::IndexPath> swipingIndexPath_;
    std::shared_ptr<XEPlaceholderCell> draggedView_;
    std::shared_ptr<base::Timer> autoscrollTimer_;
    int64_t initialDragIndex_ = XENotFound;
    gfx::Point swipePoint_;
    gfx::Point panPoint_;
    std::shared_ptr<base::ObserverToken> resignActiveObserver_;
};
