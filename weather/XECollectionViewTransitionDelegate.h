#pragma once
// What the transition manager asks the container before a pinch starts.

#include <cstdint>

class XECollectionViewTransitionManager;

class XECollectionViewTransitionDelegate {
  public:
    virtual ~XECollectionViewTransitionDelegate() = default;
    // The container sets pivot, type and mode before answering true.
    virtual bool collectionViewTransitionManagerCanStartPinchingCityAtIndex(
        XECollectionViewTransitionManager& manager,
        int64_t index,
        double pinchVelocity) = 0;
};
