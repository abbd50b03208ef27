#pragma once
// Where a series gets its points: block by block, each block addressed by a path.
// A source may read blocks ahead when asked for a run of them.

#include <any>
#include <optional>

#include "healthui/PVGraphSeriesDataBlock.h"
#include "healthui/PVGraphSeriesDataBlockPath.h"

namespace healthui {

class PVGraphSeriesDataSource {
  public:
    virtual ~PVGraphSeriesDataSource() = default;

    virtual PVGraphSeriesDataBlockPath blockPathForX(double x, int64_t zoom) const {
        return PVGraphSeriesDataBlockPathContainingDate(base::Date(x), zoom);
    }
    // The graph is about to ask for the blocks from one path to the other.
    virtual void blocksRequestedFromPath(const PVGraphSeriesDataBlockPath& from,
                                         const PVGraphSeriesDataBlockPath& to) = 0;
    // The block when it is at hand; none while it is being read.
    virtual std::optional<PVGraphSeriesDataBlock> cachedBlockForPath(
        const PVGraphSeriesDataBlockPath& path,
        const std::any& context) = 0;
};

}  // namespace healthui
