#include "XECollectionViewTransitionManager.h"

void XECollectionViewTransitionManager::transitionDidEnd() {
    transitionMode_ = XETransitionModeNone;
    pivotCityIndex_ = XENotFound;
    if (auto completion = std::move(transitionCompletion_)) {
        transitionCompletion_ = nullptr;
        completion();
    }
}
