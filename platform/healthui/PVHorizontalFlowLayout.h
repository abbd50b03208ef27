#pragma once
// A one-row flow layout that scrolls sideways and, when scrolling stops,
// comes to rest with an item's leading edge at the section's leading inset
// (snapping to item boundaries): a strip of tiles never stops half-way
// through a tile.

#include "gfx/Geometry.h"
#include "ui/lists/CollectionViewFlowLayout.h"

namespace healthui {

class PVHorizontalFlowLayout : public ui::CollectionViewFlowLayout {
  public:
    PVHorizontalFlowLayout();

    // ui::CollectionViewLayout:
    gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed,
                                                           gfx::Point velocity) override;
    using ui::CollectionViewFlowLayout::targetContentOffsetForProposedContentOffset;
};

}  // namespace healthui
