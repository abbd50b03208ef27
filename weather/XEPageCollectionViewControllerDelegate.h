#pragma once
// What the page view asks of the container: open the card list.

#include <cstdint>

class XEPageCollectionViewController;

class XEPageCollectionViewControllerDelegate {
  public:
    virtual ~XEPageCollectionViewControllerDelegate() = default;
    virtual void pageCollectionViewControllerShowCardListFromCityAtIndex(
        XEPageCollectionViewController& controller,
        int64_t index) = 0;
};
