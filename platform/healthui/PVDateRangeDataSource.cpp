/*
 * Answers requests for series blocks by asking the delegate for the data of the block's dates, and
 * passes update notices on to updated_.
 */
#include "healthui/PVDateRangeDataSource.h"

namespace healthui {

PVDateRangeDataSource::PVDateRangeDataSource(
    std::shared_ptr<PVDateRangeDataSourceDelegate> sourceDelegate)
    : delegate_(std::move(sourceDelegate)) {}

// Kept out of the constructor, where weak_from_this would still be empty; call it once a
// shared_ptr owns the source.
void PVDateRangeDataSource::didCreate() {
    if (delegate_)
        delegate_->setUpdateDelegate(weak_from_this());
}

std::optional<PVGraphSeriesDataBlock> PVDateRangeDataSource::cachedBlockForPath(
    const PVGraphSeriesDataBlockPath& path,
    const std::any&) {
    // Without a delegate the answer is a default block, not nullopt.
    if (!delegate_)
        return PVGraphSeriesDataBlock();
    // The block's span is half-open; the delegate's range closes at the last moment in it.
    PVDateRange range(PVGraphSeriesDataBlockPathMinimumX(path),
                      PVGraphSeriesDataBlockPathMaximumX(path).addingTimeInterval(-0.001));
    return PVGraphSeriesDataBlock(delegate_->dataForDateRange(range, path.zoom));
}

void PVDateRangeDataSource::dateRangeDataUpdated() {
    if (updated_)
        updated_();
}

}  // namespace healthui
