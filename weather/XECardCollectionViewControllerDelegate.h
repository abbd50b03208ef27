/*
 * A set of callbacks through which a card list hands decisions to its owner. Every call but the
 * last passes the list itself, so one delegate can tell several lists apart, and positions travel
 * as plain 64-bit indexes. Nothing is returned, so the list cannot learn from a call whether it
 * was carried out.
 */
#pragma once
// What the card list reports to the container: every user decision about the
// list (it never changes the list itself).

#include <cstdint>

class XECardCollectionViewController;

class XECardCollectionViewControllerDelegate {
  public:
    // Virtual, so that an implementer can be destroyed through a pointer to this interface.
    virtual ~XECardCollectionViewControllerDelegate() = default;
    virtual void cardCollectionViewControllerShowCityAtIndex(XECardCollectionViewController& c,
                                                             int64_t index) = 0;
    virtual void cardCollectionViewControllerShowCityAtIndexAnimated(
        XECardCollectionViewController& c,
        int64_t index,
        bool animated) = 0;
    virtual void cardCollectionViewControllerShowCityPickerAnimated(
        XECardCollectionViewController& c,
        bool animated) = 0;
    virtual void cardCollectionViewControllerExchangeCityAtIndex(XECardCollectionViewController& c,
                                                                 int64_t from,
                                                                 int64_t to) = 0;
    virtual void cardCollectionViewControllerDidFinishReorder(
        XECardCollectionViewController& c) = 0;
    virtual void cardCollectionViewControllerDeleteCityAtIndex(XECardCollectionViewController& c,
                                                               int64_t index) = 0;
    virtual void cardCollectionViewControllerPreviewDidDismiss() = 0;
};
