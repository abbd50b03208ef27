#pragma once
// Where a data set takes its points from (a data group, for the sets it holds).
// The optional questions answer "absent" unless a source overrides them.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class VLChartDataSet;
class VLChartPoint;
class VLChartPointAnnotation;

class VLChartDataSetDataSource {
  public:
    virtual ~VLChartDataSetDataSource() = default;

    virtual uint64_t numberOfDataPointsForDataSet(const VLChartDataSet& dataSet) = 0;
    virtual std::shared_ptr<VLChartPoint> dataSetChartPointForIndex(const VLChartDataSet& dataSet,
                                                                    uint64_t index) = 0;

    // Optional: the whole list at once.
    virtual std::optional<std::vector<std::shared_ptr<VLChartPoint>>> dataPointsForSet(
        const VLChartDataSet&) {
        return std::nullopt;
    }
    // Optional: the annotation of one point.
    virtual std::shared_ptr<VLChartPointAnnotation> dataSetAnnotationForPointAtIndex(
        const VLChartDataSet&,
        uint64_t) {
        return nullptr;
    }
};
