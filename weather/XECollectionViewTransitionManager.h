#pragma once
// Drives the change between the card list and the pages when they share one
// collection view: the navigation transition's animation controller and, for
// pinches, its interaction controller. It interpolates the card layout and a
// page-tall card layout by a progress (a pinch's, or a spring's), lends the
// page's chrome and background to the pivot card, and cleans everything up
// and tells the container when the transition ends.

#include <functional>
#include <memory>
#include <optional>

#include "XEAnimation.h"
#include "XECardLayout.h"
#include "XECollectionViewCellTransitionDelegate.h"
#include "XEWeatherConstants.h"
#include "ui/controllers/ViewControllerTransitioning.h"

namespace ui {
class CollectionView;
class GestureRecognizer;
class PinchGestureRecognizer;
}  // namespace ui
class XECardCollectionViewController;
class XECollectionViewTransitionDelegate;
class XECollectionViewTransitionLayout;
class XEPageCollectionViewController;
class XETransitionCardLayout;

// No parallax offset: the largest single-precision value.
inline constexpr double XEParallaxOffsetInvalid = 3.4028234663852886e38;

class XECollectionViewTransitionManager
    : public std::enable_shared_from_this<XECollectionViewTransitionManager>,
      public ui::ViewControllerAnimatedTransitioning,
      public ui::ViewControllerInteractiveTransitioning,
      public XECollectionViewCellTransitionDelegate,
      public XECardLayoutDelegate,
      public XEAnimationDelegate {
  public:
    static constexpr double kTransitionDuration = 0.5;

    XECollectionViewTransitionManager();
    void didCreate();
    ~XECollectionViewTransitionManager() override;

    std::shared_ptr<XECollectionViewTransitionDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<XECollectionViewTransitionDelegate> d) {
        delegate_ = std::move(d);
    }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    void setCollectionView(std::shared_ptr<ui::CollectionView> view);
    const std::shared_ptr<XEPageCollectionViewController>& pageController() const {
        return pageController_;
    }
    void setPageController(std::shared_ptr<XEPageCollectionViewController> c);
    const std::shared_ptr<XECardCollectionViewController>& cardController() const {
        return cardController_;
    }
    void setCardController(std::shared_ptr<XECardCollectionViewController> c) {
        cardController_ = std::move(c);
    }

    int64_t pivotCityIndex() const { return pivotCityIndex_; }
    void setPivotCityIndex(int64_t index) { pivotCityIndex_ = index; }
    uint64_t transitionMode() const { return transitionMode_; }
    void setTransitionMode(uint64_t mode) { transitionMode_ = mode; }
    int64_t transitionType() const { return transitionType_; }
    void setTransitionType(int64_t type) { transitionType_ = type; }
    void setTransitionCompletion(std::function<void()> completion) {
        transitionCompletion_ = std::move(completion);
    }
    bool isTransitioning() const { return transitionMode_ != XETransitionModeNone; }
    const std::shared_ptr<ui::PinchGestureRecognizer>& pinchRecognizer() const {
        return pinchRecognizer_;
    }
    const std::shared_ptr<XECollectionViewTransitionLayout>& transitionLayout() const {
        return transitionLayout_;
    }
    const std::shared_ptr<XETransitionCardLayout>& transitionCardLayout() const {
        return transitionCardLayout_;
    }
    double transitionStartOffset() const { return transitionStartOffset_; }
    double transitionEndOffset() const { return transitionEndOffset_; }

    // The navigation controller showed a controller without asking this
    // manager to animate (the screen was not showing): a set-up transition
    // that never ran ends here, so the next one can start.
    void navigationDidShowWithoutTransition();

    double transitionalParallaxOffsetForCellAtItemIndex(int64_t item);
    // Also for the pinch and tests: the progress of the running transition.
    void setTransitionProgress(double progress);
    // Finish (F) or cancel; immediately (I) skips the collection view's own
    // final animation.
    void endTransition(bool finish, bool immediately);
    void handlePinch(ui::GestureRecognizer& recognizer);

    // ui::ViewControllerAnimatedTransitioning:
    double transitionDuration(const ui::ContextTransitioningPtr& context) override;
    void animateTransition(const ui::ContextTransitioningPtr& context) override;
    // ui::ViewControllerInteractiveTransitioning:
    void startInteractiveTransition(const ui::ContextTransitioningPtr& context) override;

    // XECollectionViewCellTransitionDelegate:
    uint64_t transitionModeForCollectionViewController(
        XEAbstractCollectionViewController& controller) override;
    std::optional<ui::IndexPath> transitionPivotIndexPathForCollectionViewController(
        XEAbstractCollectionViewController& controller) override;
    void collectionViewControllerConfigureTransitionLayoutForCell(
        XEAbstractCollectionViewController& controller,
        XEWeatherCollectionViewCell& cell,
        const ui::IndexPath& indexPath) override;
    // XECardLayoutDelegate:
    std::shared_ptr<ui::CollectionView> collectionViewForLayout(XECardLayout& layout) override;
    // XEAnimationDelegate:
    void animationDidUpdateProgress(XEAnimation& animation, double progress) override;

  private:
    bool prepareTransition();
    bool pageSharesCollectionView() const;
    std::shared_ptr<ui::PinchGestureRecognizer> makePinchRecognizer();
    void preparePageForTransitionFromOverview();
    void prepareOverviewForTransitionFromPage();
    void cleanUpTransition(bool completed, int64_t endMode);
    std::shared_ptr<ui::ViewController> destinationController() const;

    std::weak_ptr<XECollectionViewTransitionDelegate> delegate_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<XEPageCollectionViewController> pageController_;
    std::shared_ptr<XECardCollectionViewController> cardController_;
    int64_t pivotCityIndex_ = XENotFound;
    uint64_t transitionMode_ = XETransitionModeNone;
    int64_t transitionType_ = XETransitionTypeImmediate;
    std::function<void()> transitionCompletion_;
    std::shared_ptr<ui::PinchGestureRecognizer> pinchRecognizer_;
    std::shared_ptr<XECollectionViewTransitionLayout> transitionLayout_;
    std::shared_ptr<XETransitionCardLayout> transitionCardLayout_;
    double transitionStartOffset_ = 0;
    double transitionEndOffset_ = 0;
    double initialScale_ = 1;
    ui::ContextTransitioningPtr transitionContext_;
    std::shared_ptr<XEWeatherCollectionViewCell> pivotCell_;
    std::optional<gfx::Color> savedEndViewControllerBackgroundColor_;
    std::shared_ptr<XEAnimation> animation_;
    // A page view with a collection view of its own (loaded before it was
    // first shown) takes pinches too, and hides while the cards animate.
    std::shared_ptr<ui::PinchGestureRecognizer> pagePinchRecognizer_;
    std::shared_ptr<ui::View> hiddenPageView_;
    bool ignoringInteraction_ = false;
};
