#pragma once
// Drives the change between the card list and the pages. A stand-in for the
// interpolating transition: it keeps the pivot, mode, type and completion the
// container sets, counts as transitioning until the navigation controller
// has shown the destination, and then runs the completion once.

#include <functional>
#include <memory>

#include "XEWeatherConstants.h"

namespace ui {
class CollectionView;
}
class XECardCollectionViewController;
class XECollectionViewTransitionDelegate;
class XEPageCollectionViewController;

class XECollectionViewTransitionManager {
  public:
    XECollectionViewTransitionManager() = default;

    std::shared_ptr<XECollectionViewTransitionDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<XECollectionViewTransitionDelegate> d) {
        delegate_ = std::move(d);
    }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    void setCollectionView(std::shared_ptr<ui::CollectionView> view) {
        collectionView_ = std::move(view);
    }
    const std::shared_ptr<XEPageCollectionViewController>& pageController() const {
        return pageController_;
    }
    void setPageController(std::shared_ptr<XEPageCollectionViewController> c) {
        pageController_ = std::move(c);
    }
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

    // The navigation controller showed the destination: the transition is over.
    void transitionDidEnd();

  private:
    std::weak_ptr<XECollectionViewTransitionDelegate> delegate_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<XEPageCollectionViewController> pageController_;
    std::shared_ptr<XECardCollectionViewController> cardController_;
    int64_t pivotCityIndex_ = XENotFound;
    uint64_t transitionMode_ = XETransitionModeNone;
    int64_t transitionType_ = XETransitionTypeImmediate;
    std::function<void()> transitionCompletion_;
};
