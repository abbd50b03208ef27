#pragma once
// Where a data group takes its sets and points from: the chart renderers.
// Sets are addressed by index (a set's tag), points by index within a set.
// The optional questions answer "absent" unless a source overrides them.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class VLChartDataGroup;
class VLChartPoint;
class VLChartPointAnnotation;

class VLChartDataGroupDataSource {
  public:
    virtual ~VLChartDataGroupDataSource() = default;

    virtual uint64_t numberOfDataSetsInGroup(const VLChartDataGroup& group) = 0;
    virtual uint64_t dataGroupNumberOfPointsInSetAtIndex(const VLChartDataGroup& group,
                                                         uint64_t setIndex) = 0;
    virtual std::shared_ptr<VLChartPoint> dataGroupPointForSetAtIndex(const VLChartDataGroup& group,
                                                                      uint64_t setIndex,
                                                                      uint64_t pointIndex) = 0;

    // Optional.
    virtual std::shared_ptr<VLChartPointAnnotation>
    dataGroupAnnotationForPointInSetAtIndex(const VLChartDataGroup&, uint64_t, uint64_t) {
        return nullptr;
    }
    virtual std::optional<std::vector<std::shared_ptr<VLChartPoint>>>
    dataGroupDataPointsForSetAtIndex(const VLChartDataGroup&, uint64_t) {
        return std::nullopt;
    }
};
