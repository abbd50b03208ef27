#pragma once
// Draws the move, exercise and stand values of a list of activity summaries
// into one image: three stacked bands of gradient bars, each over its goals as
// fainter bars (none at year scope). The data source is asked and the bands'
// data groups reloaded on the calling (client) thread; the drawing runs on an
// operation queue of its own from copies, and the image comes back on the
// client queue. Renders are neither cancelled nor ordered: the last image to
// arrive is the cached one.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Charts/VLChartDataGroup.h"
#include "Charts/VLChartDataGroupDataSource.h"
#include "Models/Data/VLActivitySummaryChartPointSet.h"
#include "base/Date.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace base {
class DispatchQueue;
class OperationQueue;
}  // namespace base

class VLActivitySummaryChartRenderer;
class VLProfile;

class VLActivitySummaryChartRendererDataSource {
  public:
    virtual ~VLActivitySummaryChartRendererDataSource() = default;
    // Whether the summaries are still being fetched.
    virtual bool activitySummaryDataSourceIsLoadingForRenderer(
        VLActivitySummaryChartRenderer& renderer) = 0;
    virtual std::vector<VLActivitySummaryChartPointSetPtr> activitySummaryChartPointsForRenderer(
        VLActivitySummaryChartRenderer& renderer) = 0;
    // 0 year, 1 month, 2 week, 3 day.
    virtual int64_t activitySummaryTimeScopeForRenderer(
        VLActivitySummaryChartRenderer& renderer) = 0;
};

class VLActivitySummaryChartRenderer
    : public VLChartDataGroupDataSource,
      public std::enable_shared_from_this<VLActivitySummaryChartRenderer> {
  public:
    // (image or none, finished): finished is false only while the source is loading.
    using Completion = std::function<void(std::shared_ptr<gfx::Image> image, bool finished)>;

    // The profile is not kept.
    VLActivitySummaryChartRenderer(
        std::shared_ptr<base::DispatchQueue> clientQueue,
        std::weak_ptr<VLActivitySummaryChartRendererDataSource> dataSource,
        const std::shared_ptr<VLProfile>& profile);
    ~VLActivitySummaryChartRenderer() override;

    // Size of the canvas in points; each band's bars start segmentBottomInset
    // above the band's lower edge and reach up to segmentTopPadding below its
    // top. The completion runs later on the client queue.
    void renderChartWithSize(gfx::Size size,
                             double segmentTopPadding,
                             double segmentBottomInset,
                             double viewScale,
                             Completion completion);

    std::shared_ptr<VLActivitySummaryChartRendererDataSource> dataSource() const {
        return dataSource_.lock();
    }
    int64_t dataState() const { return 0; }
    const std::shared_ptr<base::DispatchQueue>& clientQueue() const { return clientQueue_; }
    std::optional<base::Date> minXValue() const { return minXValue_; }
    void setMinXValue(std::optional<base::Date> d) { minXValue_ = d; }
    std::optional<base::Date> maxXValue() const { return maxXValue_; }
    void setMaxXValue(std::optional<base::Date> d) { maxXValue_ = d; }
    // Only left and right are used.
    gfx::EdgeInsets chartInsets() const { return chartInsets_; }
    void setChartInsets(gfx::EdgeInsets insets) { chartInsets_ = insets; }
    // The largest value or goal of each band at the last load.
    std::optional<double> maxMoveValue() const { return maxMoveValue_; }
    std::optional<double> maxExerciseValue() const { return maxExerciseValue_; }
    std::optional<double> maxStandValue() const { return maxStandValue_; }
    // None after every load: the bars start at 0.
    std::optional<double> minMoveValue() const { return minMoveValue_; }
    std::optional<double> minExerciseValue() const { return minExerciseValue_; }
    std::optional<double> minStandValue() const { return minStandValue_; }
    // Set once a load passed the checks of a render; never reset.
    bool dataGroupLoaded() const { return dataGroupLoaded_; }
    const std::shared_ptr<gfx::Image>& cachedImage() const { return cachedImage_; }
    void setCachedImage(std::shared_ptr<gfx::Image> image) { cachedImage_ = std::move(image); }

    const std::vector<VLActivitySummaryChartPointSetPtr>& activitySummaryChartPoints() const {
        return activitySummaryChartPoints_;
    }
    const std::shared_ptr<VLChartDataGroup>& activeEnergyDataGroup() const {
        return activeEnergyDataGroup_;
    }
    const std::shared_ptr<VLChartDataGroup>& exerciseDataGroup() const {
        return exerciseDataGroup_;
    }
    const std::shared_ptr<VLChartDataGroup>& standHourDataGroup() const {
        return standHourDataGroup_;
    }

    // VLChartDataGroupDataSource: set 0 the values, set 1 the goals.
    uint64_t numberOfDataSetsInGroup(const VLChartDataGroup& group) override;
    uint64_t dataGroupNumberOfPointsInSetAtIndex(const VLChartDataGroup& group,
                                                 uint64_t setIndex) override;
    std::shared_ptr<VLChartPoint> dataGroupPointForSetAtIndex(const VLChartDataGroup& group,
                                                              uint64_t setIndex,
                                                              uint64_t pointIndex) override;

  private:
    struct Pass;
    static std::shared_ptr<gfx::Image> draw(const Pass& pass);

    std::shared_ptr<base::DispatchQueue> clientQueue_;
    std::weak_ptr<VLActivitySummaryChartRendererDataSource> dataSource_;
    std::shared_ptr<base::OperationQueue> operationQueue_;
    std::optional<base::Date> minXValue_;
    std::optional<base::Date> maxXValue_;
    gfx::EdgeInsets chartInsets_;
    std::optional<double> maxMoveValue_;
    std::optional<double> maxExerciseValue_;
    std::optional<double> maxStandValue_;
    std::optional<double> minMoveValue_;
    std::optional<double> minExerciseValue_;
    std::optional<double> minStandValue_;
    bool dataGroupLoaded_ = false;
    std::shared_ptr<gfx::Image> cachedImage_;
    std::vector<VLActivitySummaryChartPointSetPtr> activitySummaryChartPoints_;
    std::shared_ptr<VLChartDataGroup> activeEnergyDataGroup_;
    std::shared_ptr<VLChartDataGroup> exerciseDataGroup_;
    std::shared_ptr<VLChartDataGroup> standHourDataGroup_;
};
