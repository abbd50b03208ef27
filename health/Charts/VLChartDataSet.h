#pragma once
// The chart points of one series, pulled from a data source at each reload
// into an immutable list, with the ranges and averages the charts need. A copy
// shares the list (no point is copied), so a drawing pass can hold one while
// the original reloads. Not thread-safe: one queue reloads it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/VLChartDataSetDataSource.h"
#include "Charts/VLChartPoint.h"

class VLChartDataSet : public std::enable_shared_from_this<VLChartDataSet> {
  public:
    using PointList = std::vector<std::shared_ptr<VLChartPoint>>;

    VLChartDataSet() = default;

    // Rebuilds the list from the data source (empty without one).
    void reloadData();
    // Fetches one point anew, annotation included; past the end, or with no
    // point from the source, the list stays as it is.
    void reloadDataPointAtIndex(uint64_t index);
    // Takes the whole list from the source's optional dataPointsForSet, when it has one.
    void reloadDataFromWholeSet();

    uint64_t numDataPoints() const { return points_ ? points_->size() : 0; }
    // BASE_ASSERTs past the end.
    const std::shared_ptr<VLChartPoint>& pointAtIndex(uint64_t index) const;
    PointList allDataPoints() const { return points_ ? *points_ : PointList(); }
    // The shared list itself (nullptr before the first reload).
    const std::shared_ptr<const PointList>& pointList() const { return points_; }

    VLChartYValue yValueForPointAtIndex(uint64_t index) const;
    std::optional<base::Date> xValueForPointAtIndex(uint64_t index) const;
    std::shared_ptr<VLChartPointAnnotation> annotationForPointAtIndex(uint64_t index) const;
    std::optional<double> yValueForPointAtIndex(uint64_t index, const std::string& key) const;

    std::optional<double> minYValue() const;
    std::optional<double> maxYValue() const;
    std::optional<base::Date> minXValue() const;
    std::optional<base::Date> maxXValue() const;
    // The sum of the points' averages; none when it is not finite (0 when empty).
    std::optional<double> totalYValue() const;
    std::optional<double> averageYValue() const;

    // Works out the bounds and hands them on; the hook does nothing here.
    void normalizeData();
    virtual void normalizeDataWithMinYValue(std::optional<double>,
                                            std::optional<double>,
                                            std::optional<base::Date>,
                                            std::optional<base::Date>) {}
    // Kept for the data-set interface; a set's list only changes by reloading.
    void addDataPointWithXValue(std::optional<base::Date>,
                                std::optional<double>,
                                std::shared_ptr<VLChartPointAnnotation>) {}
    void removeDataPointAtIndex(uint64_t) {}

    // A plain set sharing this one's list: tag 0, no data source.
    std::shared_ptr<VLChartDataSet> copy() const;
    std::string description() const;

    std::shared_ptr<VLChartDataSetDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<VLChartDataSetDataSource> source) {
        dataSource_ = std::move(source);
    }
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }

    virtual ~VLChartDataSet() = default;

  private:
    std::shared_ptr<const PointList> points_;
    std::weak_ptr<VLChartDataSetDataSource> dataSource_;
    int64_t tag_ = 0;
};
