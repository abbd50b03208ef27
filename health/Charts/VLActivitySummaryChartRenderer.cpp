/*
 * Turns the data source's list of activity summaries into one image in two stages. The first runs
 * on the caller's thread: it stores the points, builds three data groups that pull them back out
 * through the data source methods at the end, and packs copies and settings into a Pass. The
 * second runs on the operation queue, where draw sees only the Pass and touches no member; its
 * image then returns to the client queue, where it is cached before the completion runs. A
 * shared_ptr must own the renderer.
 */
#include "Charts/VLActivitySummaryChartRenderer.h"

#include <array>
#include <cmath>

#include "Charts/Chart Series/VLBarSeries.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/OperationQueue.h"
#include "gfx/ImageContext.h"
#include "healthui/PVGradientFillStyle.h"
#include "healthui/PVMetricColors.h"
#include "healthui/PVUIUtilities.h"

namespace {

// Goal and value bars share this width, so the two differ only in alpha and height.
constexpr double kBarWidth = 5;
constexpr double kGoalAlpha = 0.4;

}  // namespace

// What one drawing pass works on, taken on the client queue.
struct VLActivitySummaryChartRenderer::Pass {
    // Move, exercise, stand.
    std::array<std::shared_ptr<VLChartDataGroup>, 3> groups;
    // Fixed when the pass is made: setMinXValue, setMaxXValue or setChartInsets called later
    // affect only the next render.
    std::optional<base::Date> minXValue;
    std::optional<base::Date> maxXValue;
    gfx::EdgeInsets chartInsets;
    int64_t timeScope = 0;
    gfx::Size size;
    double bandHeight = 0;
    double segmentTopPadding = 0;
    double segmentBottomInset = 0;
    double viewScale = 1;
};

VLActivitySummaryChartRenderer::VLActivitySummaryChartRenderer(
    std::shared_ptr<base::DispatchQueue> clientQueue,
    std::weak_ptr<VLActivitySummaryChartRendererDataSource> dataSource,
    const std::shared_ptr<VLProfile>&)
    : clientQueue_(std::move(clientQueue)),
      dataSource_(std::move(dataSource)),
      operationQueue_(std::make_shared<base::OperationQueue>()) {
    operationQueue_->setName("VLActivitySummaryChartRenderer");
}

VLActivitySummaryChartRenderer::~VLActivitySummaryChartRenderer() = default;

void VLActivitySummaryChartRenderer::renderChartWithSize(gfx::Size size,
                                                         double segmentTopPadding,
                                                         double segmentBottomInset,
                                                         double viewScale,
                                                         Completion completion) {
    auto source = dataSource();
    activitySummaryChartPoints_ = source ? source->activitySummaryChartPointsForRenderer(*this)
                                         : std::vector<VLActivitySummaryChartPointSetPtr>();
    const bool loading = source && source->activitySummaryDataSourceIsLoadingForRenderer(*this);
    // Written as !(x > 0) so that a NaN size is turned away too. The cached image stays, and the
    // completion gets no image, with finished false while loading and true otherwise. This answer
    // goes straight to the client queue, so the image of an earlier render may still arrive after
    // it.
    if (!(size.width > 0) || !(size.height > 0) || activitySummaryChartPoints_.empty() || loading) {
        clientQueue_->async([completion = std::move(completion), loading] {
            if (completion)
                completion(nullptr, !loading);
        });
        return;
    }

    const double p = healthui::PVUIOnePixel();
    auto pass = std::make_shared<Pass>();
    // Rounded to whole pixels so that the band edges fall on them: with p 0.5 a height of 200
    // gives 66.67 / 0.5 = 133.3, rounded to 133, so each band is 66.5 high.
    pass->bandHeight = std::round(size.height / 3 / p) * p;

    activeEnergyDataGroup_ = base::make<VLChartDataGroup>();
    exerciseDataGroup_ = base::make<VLChartDataGroup>();
    standHourDataGroup_ = base::make<VLChartDataGroup>();
    // The three members are set before the first reload because dataGroupPointForSetAtIndex
    // recognises a group by comparing its address with them.
    for (const auto& group : {activeEnergyDataGroup_, exerciseDataGroup_, standHourDataGroup_}) {
        group->setDataSource(weak_from_this());
        group->reloadData();
    }
    // Read after the reload and over both sets, so goals stretch a band's scale even at year
    // scope, where they are not drawn.
    maxMoveValue_ = activeEnergyDataGroup_->maxYValue();
    maxExerciseValue_ = exerciseDataGroup_->maxYValue();
    maxStandValue_ = standHourDataGroup_->maxYValue();
    minMoveValue_.reset();
    minExerciseValue_.reset();
    minStandValue_.reset();
    dataGroupLoaded_ = true;

    // The next render replaces the members while this pass may still be drawing, hence the copies.
    pass->groups = {activeEnergyDataGroup_->copy(), exerciseDataGroup_->copy(),
                    standHourDataGroup_->copy()};
    pass->minXValue = minXValue_;
    pass->maxXValue = maxXValue_;
    pass->chartInsets = chartInsets_;
    pass->timeScope = source ? source->activitySummaryTimeScopeForRenderer(*this) : 0;
    pass->size = size;
    pass->segmentTopPadding = segmentTopPadding;
    pass->segmentBottomInset = segmentBottomInset;
    pass->viewScale = viewScale > 0 ? viewScale : 1;

    // The pass keeps the renderer alive until it has completed.
    auto self = shared_from_this();
    operationQueue_->addOperationWithBlock([self, pass, completion = std::move(completion)] {
        auto image = draw(*pass);
        self->clientQueue_->async([self, image, completion] {
            self->cachedImage_ = image;
            if (completion)
                completion(image, true);
        });
    });
}

std::shared_ptr<gfx::Image> VLActivitySummaryChartRenderer::draw(const Pass& pass) {
    const std::array<healthui::PVMetricColors, 3> colors = {
        healthui::PVMetricColors::energyColors(), healthui::PVMetricColors::briskColors(),
        healthui::PVMetricColors::sedentaryColors()};
    const double g = pass.bandHeight;
    // Goals first in each band, so the values lie over them.
    std::vector<std::shared_ptr<VLBarSeries>> series;
    for (size_t k = 0; k < 3; ++k) {
        auto fill = std::make_shared<healthui::PVGradientFillStyle>(colors[k].gradientLightColor,
                                                                    colors[k].gradientDarkColor);
        const auto& group = pass.groups[k];
        auto bars = [&](double alpha, uint64_t setIndex) {
            auto bar = base::make<VLBarSeries>();
            bar->setFillStyle(fill);
            bar->setFillAlpha(alpha);
            bar->setBarWidth(kBarWidth);
            // Each further band sits one band height lower: with g 66.5 and an inset of 4 the
            // adjustments are 4, -62.5 and -129.
            bar->setBaselineAdjustment(pass.segmentBottomInset - static_cast<double>(k) * g);
            // Both series of a band get the group's common maximum, so a value and its goal are
            // drawn to the same scale.
            bar->prepareForRenderingWithSize(
                {pass.size.width, g}, pass.minXValue, pass.maxXValue, std::nullopt,
                group->maxYValue(),
                gfx::EdgeInsets(pass.segmentTopPadding, pass.chartInsets.left, 0,
                                pass.chartInsets.right),
                group->dataSetAtIndex(setIndex));
            series.push_back(bar);
        };
        // There are no goal bars at year scope.
        if (pass.timeScope != 0)
            bars(kGoalAlpha, 1);
        bars(1, 0);
    }
    return gfx::ImageContext::render(pass.size, pass.viewScale, false, [&](gfx::Context& ctx) {
        for (const auto& bar : series)
            bar->renderFillInContext(ctx);
    });
}

uint64_t VLActivitySummaryChartRenderer::numberOfDataSetsInGroup(const VLChartDataGroup&) {
    return 2;
}

uint64_t VLActivitySummaryChartRenderer::dataGroupNumberOfPointsInSetAtIndex(
    const VLChartDataGroup&,
    uint64_t) {
    return activitySummaryChartPoints_.size();
}

std::shared_ptr<VLChartPoint> VLActivitySummaryChartRenderer::dataGroupPointForSetAtIndex(
    const VLChartDataGroup& group,
    uint64_t setIndex,
    uint64_t pointIndex) {
    if (pointIndex >= activitySummaryChartPoints_.size())
        return nullptr;
    const auto& set = activitySummaryChartPoints_[pointIndex];
    if (!set)
        return nullptr;
    const bool goal = setIndex == 1;
    // Only move and exercise are tested; any other group gets the stand points. The comparison is
    // by address, so a copy of the move or exercise group would be answered as stand.
    if (&group == activeEnergyDataGroup_.get())
        return goal ? set->activeEnergyGoalChartPoint : set->activeEnergyBurnedChartPoint;
    if (&group == exerciseDataGroup_.get())
        return goal ? set->exerciseTimeGoalChartPoint : set->exerciseTimeChartPoint;
    return goal ? set->standHoursGoalChartPoint : set->standHoursChartPoint;
}
