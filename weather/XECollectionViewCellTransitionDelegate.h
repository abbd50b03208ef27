#pragma once
// What the collection controllers ask the transition manager while cards and
// pages change into each other, and what their layouts answer about a cell's
// city view during a scroll.

#include <cstdint>
#include <optional>

#include "gfx/Geometry.h"
#include "ui/lists/IndexPath.h"

class XEAbstractCollectionViewController;
class XEWeatherCollectionViewCell;

class XECollectionViewCellTransitionDelegate {
  public:
    virtual ~XECollectionViewCellTransitionDelegate() = default;
    // 0 none, 1 from the page to the card list, 2 from the card list to a page.
    virtual uint64_t transitionModeForCollectionViewController(
        XEAbstractCollectionViewController& controller) = 0;
    virtual std::optional<ui::IndexPath> transitionPivotIndexPathForCollectionViewController(
        XEAbstractCollectionViewController& controller) = 0;
    virtual void collectionViewControllerConfigureTransitionLayoutForCell(
        XEAbstractCollectionViewController& controller,
        XEWeatherCollectionViewCell& cell,
        const ui::IndexPath& indexPath) {
        (void)controller;
        (void)cell;
        (void)indexPath;
    }
};

class XECollectionViewLayoutProtocol {
  public:
    virtual ~XECollectionViewLayoutProtocol() = default;
    virtual double cityViewPanOffsetForCell(XEWeatherCollectionViewCell& cell,
                                            const ui::IndexPath& indexPath,
                                            gfx::Point contentOffset) = 0;
};
