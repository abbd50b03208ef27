#pragma once
// One line per sample across its time, all in one row, its record made from
// the sample's category value. The menstruation kind joins the samples of
// consecutive days with the same value into one line.

#include <memory>
#include <vector>

#include "healthui/PVSampleBucketDataSource.h"

namespace healthui {

class PVHorizontalSingleLineDataSource : public PVSampleBucketDataSourceWithUserInfo<int64_t> {
  public:
    PVHorizontalSingleLineDataSource(PVDisplayTypePtr displayType,
                                     std::shared_ptr<health::PVHealthStore> healthStore);

  protected:
    // A run of samples drawn as one line.
    struct Line {
        base::Date start;
        base::Date end;
        int64_t value = 0;
    };
    // One line per sample unless a subclass joins them.
    virtual std::vector<Line> linesOfSamples(const std::vector<health::PVSamplePtr>& samples,
                                             const base::Calendar& calendar) const;

    // PVSampleBucketDataSource:
    std::vector<PVChartPointPtr> pointsForBlock(const Block& block) const override;
};

class PVHorizontalSingleLineDataSourceMenstruation : public PVHorizontalSingleLineDataSource {
  public:
    using PVHorizontalSingleLineDataSource::PVHorizontalSingleLineDataSource;

  protected:
    // PVHorizontalSingleLineDataSource:
    std::vector<Line> linesOfSamples(const std::vector<health::PVSamplePtr>& samples,
                                     const base::Calendar& calendar) const override;
};

}  // namespace healthui
