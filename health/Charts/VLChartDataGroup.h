#pragma once
// The data sets of a chart, one per series in series order, filled from a
// data source (the renderer) at each reload, with the y range of the last
// reload and the average over every point. The group is its own sets' data
// source and routes their questions by tag. A copy shares every point list.
// Not thread-safe: one queue reloads it; drawing works on a copy.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/VLChartDataGroupDataSource.h"
#include "Charts/VLChartDataSet.h"
#include "Charts/VLChartDataSetDataSource.h"

class VLChartDataGroup : public VLChartDataSetDataSource,
                         public std::enable_shared_from_this<VLChartDataGroup> {
  public:
    VLChartDataGroup() = default;
    virtual ~VLChartDataGroup() = default;

    void reloadData();
    // Reloads the one set at the index (logs past the end); the range stays.
    void reloadDataInSetAtIndex(uint64_t index);
    void reloadDataPointInSetAtIndex(uint64_t setIndex, uint64_t pointIndex);

    uint64_t numberOfDataSets() const { return dataSets_.size(); }
    // nullptr at or past the end.
    std::shared_ptr<VLChartDataSet> dataSetAtIndex(uint64_t index) const;
    // Whether no set holds a point.
    bool isEmpty() const;

    // The range of the last reload.
    std::optional<double> minYValue() const { return minY_; }
    std::optional<double> maxYValue() const { return maxY_; }
    // Worked out on every call: the mean over all points of all sets.
    std::optional<double> averageYValue() const;
    std::optional<base::Date> minXValue() const;
    std::optional<base::Date> maxXValue() const;

    // Kept for the data-group interface; points only change by reloading.
    void addDataPointWithXValue(double, double, uint64_t) {}
    void removeDataPointFromSetAtIndex(uint64_t, uint64_t) {}

    // A group of the same kind with copies of the sets and the range, no data source.
    virtual std::shared_ptr<VLChartDataGroup> copy() const;
    std::string description() const;

    const std::vector<std::shared_ptr<VLChartDataSet>>& dataSets() const { return dataSets_; }
    void setDataSets(std::vector<std::shared_ptr<VLChartDataSet>> sets) {
        dataSets_ = std::move(sets);
    }
    std::shared_ptr<VLChartDataGroupDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<VLChartDataGroupDataSource> source) {
        dataSource_ = std::move(source);
    }

    // VLChartDataSetDataSource:
    uint64_t numberOfDataPointsForDataSet(const VLChartDataSet& dataSet) override;
    std::shared_ptr<VLChartPoint> dataSetChartPointForIndex(const VLChartDataSet& dataSet,
                                                            uint64_t index) override;
    std::optional<std::vector<std::shared_ptr<VLChartPoint>>> dataPointsForSet(
        const VLChartDataSet& dataSet) override;
    std::shared_ptr<VLChartPointAnnotation> dataSetAnnotationForPointAtIndex(
        const VLChartDataSet& dataSet,
        uint64_t index) override;

  protected:
    // A fresh, empty group of this kind (copy() fills it).
    virtual std::shared_ptr<VLChartDataGroup> newInstance() const;

  private:
    std::vector<std::shared_ptr<VLChartDataSet>> dataSets_;
    std::optional<double> minY_;
    std::optional<double> maxY_;
    std::weak_ptr<VLChartDataGroupDataSource> dataSource_;
};
