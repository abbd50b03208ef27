#pragma once
// The base of the sample-based chart sources: one read of the samples of
// each of its types that overlap a run of blocks, then each block's points
// made from its calendar buckets (those starting in the block, so none is
// split or repeated). Subclasses say how samples become points. The points are
// made on the store's thread; subclasses keep no state that changes after
// they are set up.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Calendar.h"
#include "base/DateInterval.h"
#include "health/PVHealthStore.h"
#include "health/PVObjectType.h"
#include "health/PVPredicate.h"
#include "health/PVSample.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVGraphSeriesChartData.h"

namespace healthui {

class PVSampleBucketDataSource : public PVChartCacheDataSource,
                                 public std::enable_shared_from_this<PVSampleBucketDataSource> {
  public:
    // What a block's points are made from.
    struct Block {
        PVGraphSeriesDataBlockPath path;
        std::vector<base::DateInterval> buckets;
        // Per sample type, the samples overlapping the blocks read, in start order.
        const std::vector<health::PVSampleArray>& samples;
        const base::Calendar& calendar;
    };

    PVSampleBucketDataSource(PVDisplayTypePtr displayType,
                             std::shared_ptr<health::PVHealthStore> healthStore,
                             std::vector<health::PVObjectTypePtr> sampleTypes);

    const PVDisplayTypePtr& displayType() const { return displayType_; }
    const std::vector<health::PVObjectTypePtr>& sampleTypes() const { return sampleTypes_; }
    void setSampleType(health::PVObjectTypePtr type) { sampleTypes_ = {std::move(type)}; }
    // Narrows what is read (with the blocks' span).
    void setQueryPredicate(std::optional<health::PVPredicate> predicate) {
        predicate_ = std::move(predicate);
    }

    // PVChartCacheDataSource:
    PVHealthQueryFetchOperationPtr fetchOperationForBlocks(const PVGraphSeriesDataBlockPath& first,
                                                           const PVGraphSeriesDataBlockPath& last,
                                                           BlocksCompletion completion) override;

  protected:
    // Months at the year zoom, days at month and week, hours below.
    virtual base::CalendarUnit bucketUnitForZoom(int64_t zoom) const;
    virtual std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const = 0;
    // How long before the first bucket the samples read may start (a source
    // whose days begin before midnight needs the evening before).
    virtual double sampleLeadInterval() const { return 0; }

    // The samples of a list that start in [start, end).
    static std::vector<health::PVSamplePtr> samplesStartingIn(const health::PVSampleArray& samples,
                                                              base::Date start,
                                                              base::Date end);

  private:
    PVDisplayTypePtr displayType_;
    std::shared_ptr<health::PVHealthStore> store_;
    std::vector<health::PVObjectTypePtr> sampleTypes_;
    std::optional<health::PVPredicate> predicate_;
};

// A sample-based source whose points carry the app's record, made by a block
// from what the kind of source knows of the point (Args).
template <class... Args>
class PVSampleBucketDataSourceWithUserInfo : public PVSampleBucketDataSource {
  public:
    using UserInfoCreationBlock = std::function<std::shared_ptr<PVGraphSeriesChartData>(Args...)>;
    using PVSampleBucketDataSource::PVSampleBucketDataSource;

    void setUserInfoCreationBlock(UserInfoCreationBlock block) { block_ = std::move(block); }

  protected:
    // None without a block.
    std::shared_ptr<PVGraphSeriesChartData> userInfo(Args... args) const {
        return block_ ? block_(args...) : nullptr;
    }

  private:
    UserInfoCreationBlock block_;
};

}  // namespace healthui
