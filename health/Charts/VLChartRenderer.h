#pragma once
// Draws one display type's series into bitmap images for a small chart: it
// reloads its data group and y bounds on the client queue, draws a snapshot of
// them (copied group and series) on an operation queue of its own, and hands
// the chart image, the fill image and the secondary-fill image back on the
// client queue. Renders are never cancelled or merged; the last result stored
// is what the image properties hold. Every property belongs to the client queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Charts/VLChartDataGroup.h"
#include "Charts/VLChartDataGroupDataSource.h"
#include "Charts/VLChartRendererDataSource.h"
#include "base/Date.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace base {
class DispatchQueue;
class OperationQueue;
}  // namespace base

class VLChartRenderer : public VLChartDataGroupDataSource,
                        public std::enable_shared_from_this<VLChartRenderer> {
  public:
    // dataState: until the first result, and then whether it had an average.
    enum DataState : int64_t { Loading = 1, HasAverage = 2, NoAverage = 3 };

    using Completion = std::function<void(std::shared_ptr<gfx::Image> chartImage,
                                          std::shared_ptr<gfx::Image> fillImage,
                                          std::shared_ptr<gfx::Image> secondaryFillImage,
                                          bool finishedLoading)>;

    VLChartRenderer(std::shared_ptr<base::DispatchQueue> clientQueue,
                    std::weak_ptr<VLChartRendererDataSource> dataSource);
    ~VLChartRenderer() override;
    void didCreate();

    // Returns at once; the completion runs later on the client queue. With
    // shouldRenderFillSeparately the fills come back as images of their own,
    // else they lie under the lines in the chart image and come back as none.
    void renderChartWithSize(gfx::Size size,
                             gfx::EdgeInsets renderInsets,
                             double viewScale,
                             bool shouldRenderFillSeparately,
                             Completion completion);
    // Drops the images and the finished flag; bounds and data state stay.
    void _clearCachedImages();

    const std::shared_ptr<VLChartDataGroup>& dataGroup() const { return dataGroup_; }
    int64_t dataState() const { return dataState_; }
    const std::shared_ptr<gfx::Image>& chartImage() const { return chartImage_; }
    const std::shared_ptr<gfx::Image>& chartFillImage() const { return chartFillImage_; }
    const std::shared_ptr<gfx::Image>& chartSecondaryFillImage() const {
        return chartSecondaryFillImage_;
    }
    bool finishedLoadingData() const { return finishedLoadingData_; }
    std::shared_ptr<VLChartRendererDataSource> dataSource() const { return dataSource_.lock(); }
    const std::shared_ptr<base::DispatchQueue>& clientQueue() const { return clientQueue_; }

    std::optional<base::Date> minXValue() const { return minXValue_; }
    void setMinXValue(std::optional<base::Date> d) { minXValue_ = d; }
    std::optional<base::Date> maxXValue() const { return maxXValue_; }
    void setMaxXValue(std::optional<base::Date> d) { maxXValue_ = d; }
    gfx::EdgeInsets chartInsets() const { return chartInsets_; }
    void setChartInsets(gfx::EdgeInsets insets) { chartInsets_ = insets; }

    // The answer of the first series (false without one).
    bool shouldInvertAxis();
    std::optional<double> minYValue() const { return minYValue_; }
    std::optional<double> maxYValue() const { return maxYValue_; }
    std::optional<double> maxYValueInData() const { return maxYValueInData_; }
    int64_t decimalPrecision() const { return decimalPrecision_; }

    // The data source's answers (none once it is gone).
    std::shared_ptr<healthui::PVDisplayType> displayType() const;
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController() const;
    bool dataForChartRendererIsFinishedLoading();

    // VLChartDataGroupDataSource:
    uint64_t numberOfDataSetsInGroup(const VLChartDataGroup& group) override;
    uint64_t dataGroupNumberOfPointsInSetAtIndex(const VLChartDataGroup& group,
                                                 uint64_t setIndex) override;
    std::shared_ptr<VLChartPoint> dataGroupPointForSetAtIndex(const VLChartDataGroup& group,
                                                              uint64_t setIndex,
                                                              uint64_t pointIndex) override;

  private:
    struct RenderRequest;
    struct Snapshot;
    // A series to draw with the index of its data set.
    using IndexedSeries = std::pair<uint64_t, std::shared_ptr<VLChartSeries>>;

    void _reloadData(std::shared_ptr<RenderRequest> request);
    void _ktr_adjustMinMaxValues();
    void _renderChart(std::shared_ptr<RenderRequest> request);
    static void drawSnapshot(const Snapshot& snapshot,
                             const RenderRequest& request,
                             std::shared_ptr<gfx::Image>& chart,
                             std::shared_ptr<gfx::Image>& fill,
                             std::shared_ptr<gfx::Image>& secondaryFill);
    std::vector<IndexedSeries> _getChartSeries();

    uint64_t _getNumberOfSeries();
    std::shared_ptr<VLChartSeries> _getSeriesAtIndex(uint64_t index);
    uint64_t _getNumberOfDataPointsForSeriesAtIndex(uint64_t index);
    std::shared_ptr<VLChartPoint> _getDataPointAtIndex(uint64_t pointIndex, uint64_t seriesIndex);

    std::shared_ptr<base::DispatchQueue> clientQueue_;
    std::weak_ptr<VLChartRendererDataSource> dataSource_;
    std::shared_ptr<base::OperationQueue> operationQueue_;
    std::shared_ptr<VLChartDataGroup> dataGroup_;
    int64_t dataState_ = Loading;
    std::shared_ptr<gfx::Image> chartImage_;
    std::shared_ptr<gfx::Image> chartFillImage_;
    std::shared_ptr<gfx::Image> chartSecondaryFillImage_;
    bool finishedLoadingData_ = false;
    std::optional<base::Date> minXValue_;
    std::optional<base::Date> maxXValue_;
    gfx::EdgeInsets chartInsets_;
    std::optional<double> minYValue_;
    std::optional<double> maxYValue_;
    std::optional<double> maxYValueInData_;
    int64_t decimalPrecision_ = 0;
};
