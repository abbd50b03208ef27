/*
 * Stands between a dashboard cell and its data: the cell and the renderer both read the same set
 * of fields, and provider updates come in through the observer methods. The calls have an order.
 * The constructor stores the inputs, didCreate sets up the renderer and the lasting provider, and
 * updateDateRangeWithDateCache supplies the period. Until that last step both dates are absent and
 * an ordinary chart has no series.
 */
#pragma once
// One display type over a time scope as a dashboard chart cell shows it: the
// current value, the period's secondary value and the small chart. Takes its
// providers from the profile's chart data cache, owns the chart renderer
// (for the activity type the activity renderer over the activity provider)
// and answers it from the current chart provider, and passes provider news
// to the cell through the delegate protocols.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Charts/VLActivitySummaryChartRenderer.h"
#include "Charts/VLChartRenderer.h"
#include "Charts/VLChartRendererDataSource.h"
#include "Models/Data/VLPortraitActivitySummaryChartDataProvider.h"
#include "Models/Data/VLPortraitChartDataProvider.h"
#include "Models/Data/VLPortraitDataProvider.h"
#include "ViewControllers/Today/VLDashboardCellChartSource.h"
#include "ViewControllers/Today/VLDashboardCellPrimaryValueSource.h"
#include "ViewControllers/Today/VLDashboardCellSecondaryValueSource.h"
#include "healthui/PVUnitPreferenceController.h"

namespace health {
class PVHealthStore;
}

class VLProfile;

// Must be owned by a shared pointer: didCreate and updateDateRangeWithDateCache call
// shared_from_this to register the item as an observer. The three source bases each keep their own
// weak delegate, so value, secondary value and chart updates can go to different receivers.
class VLDashboardChartItem : public VLPortraitDataProviderObserver,
                             public VLChartRendererDataSource,
                             public VLActivitySummaryDataProviderObserver,
                             public VLActivitySummaryChartRendererDataSource,
                             public VLDashboardCellPrimaryValueSource,
                             public VLDashboardCellSecondaryValueSource,
                             public VLDashboardCellChartSource,
                             public std::enable_shared_from_this<VLDashboardChartItem> {
  public:
    // The store is accepted and not used. With useAlternateCurrentValue the
    // cache's alternate current-value provider is taken.
    VLDashboardChartItem(healthui::PVDisplayTypePtr displayType,
                         bool useAlternateCurrentValue,
                         healthui::PVDisplayCategoryPtr displayCategory,
                         std::shared_ptr<VLProfile> profile,
                         std::shared_ptr<health::PVHealthStore> healthStore);
    VLDashboardChartItem() = delete;
    ~VLDashboardChartItem() override;
    // Second step of construction, to be called once and before updateDateRangeWithDateCache,
    // which uses the renderer made here. A second call would build another renderer and register
    // the item with its provider again.
    void didCreate();

    // Null for the activity type, or when the cache has no such provider.
    const std::shared_ptr<VLPortraitDataProvider>& currentValueDataProvider() const {
        return currentValueDataProvider_;
    }
    // Returns a reference to the field, which a change of period reassigns. Copy the pointer to
    // hold on to the provider of the earlier period.
    const std::shared_ptr<VLPortraitChartDataProvider>& chartDataProvider() const {
        return chartDataProvider_;
    }
    const std::shared_ptr<VLPortraitDataProvider>& secondaryValueDataProvider() const {
        return secondaryValueDataProvider_;
    }
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    // "VLDashboardChartItem{<display type> <category name>}".
    std::string description() const;

    // VLDashboardCellPrimaryValueSource:
    base::AttributedString mostRecentValueWithValueFont(const gfx::Font& valueFont,
                                                        const gfx::Font& unitFont) override;
    healthui::PVDisplayTypePtr displayType() const override { return displayType_; }
    healthui::PVDisplayCategoryPtr displayCategory() const override { return displayCategory_; }
    std::optional<std::string> primaryValueContextualText() override;
    std::optional<base::Date> lastUpdated() const override;

    // VLDashboardCellSecondaryValueSource:
    void updateDateRangeWithDateCache(const healthui::PVDateCache& dateCache,
                                      int64_t timeScope) override;
    // Not const, as the protocol declares it so; it reads the provider and changes no field of the
    // item.
    std::optional<base::AttributedString> secondaryValue() override;
    // Zero is both the initial value and a valid scope, so it doesn't show by itself whether a
    // range was set.
    int64_t timeScope() const override { return timeScope_; }
    std::optional<base::Date> startDate() const override { return startDate_; }
    std::optional<base::Date> endDate() const override { return endDate_; }

    // VLDashboardCellChartSource:
    bool shouldHideAverageLineForTimeScope(int64_t timeScope) override;
    bool shouldHideMinMaxOnBackgroundForTimeScope(int64_t timeScope) override;
    bool shouldHideChartForTimeScope(int64_t timeScope) override;
    void invalidateChart() override;
    // Null for the activity type, so a caller has to check it or ask for the activity renderer
    // instead.
    std::shared_ptr<VLChartRenderer> chartRenderer() const override { return chartRenderer_; }
    std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> activitySummaryProvider()
        const override {
        return activitySummaryProvider_;
    }
    // Set only for the activity type. The item itself uses this pointer to choose its path when
    // the range changes.
    std::shared_ptr<VLActivitySummaryChartRenderer> activitySummaryRenderer() const override {
        return activitySummaryRenderer_;
    }

    // VLChartRendererDataSource (passed to the current chart provider):
    bool dataForChartRendererIsFinishedLoading(const VLChartRenderer& renderer) override;
    // Zero while there is no chart provider; the series and point lookups below then return null
    // and the point count is zero.
    uint64_t numberOfSeriesInChartRenderer(const VLChartRenderer& renderer) override;
    std::shared_ptr<VLChartSeries> chartRendererSeriesAtIndex(const VLChartRenderer& renderer,
                                                              uint64_t seriesIndex) override;
    uint64_t chartRendererNumberOfDataPointsForSeriesAtIndex(const VLChartRenderer& renderer,
                                                             uint64_t seriesIndex) override;
    std::shared_ptr<VLChartPoint> chartRendererDataPointAtIndex(const VLChartRenderer& renderer,
                                                                uint64_t pointIndex,
                                                                uint64_t seriesIndex) override;
    // Writes its results through the three references, and only if a chart provider is there to
    // compute them.
    void adjustChartBoundsWithMin(double min,
                                  double max,
                                  double& minOut,
                                  double& maxOut,
                                  int64_t& decimalPrecision) override;
    // Overrides the renderer protocol's non-const method, while the const one above overrides the
    // cell protocol's. Both return the same field, and a call on a non-const item picks this one.
    std::shared_ptr<healthui::PVDisplayType> displayType() override { return displayType_; }
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController() override;

    // VLActivitySummaryChartRendererDataSource:
    bool activitySummaryDataSourceIsLoadingForRenderer(
        VLActivitySummaryChartRenderer& renderer) override;
    // The points are requested for the stored time scope, the same one the next method reports, so
    // the renderer's points and scope agree.
    std::vector<VLActivitySummaryChartPointSetPtr> activitySummaryChartPointsForRenderer(
        VLActivitySummaryChartRenderer& renderer) override;
    int64_t activitySummaryTimeScopeForRenderer(VLActivitySummaryChartRenderer& renderer) override;

    // VLPortraitDataProviderObserver:
    void dataProviderDidUpdateValues(VLPortraitDataProvider& provider) override;
    // VLActivitySummaryDataProviderObserver:
    void activitySummaryDataProviderDidUpdateActivitySummaries(
        VLPortraitActivitySummaryChartDataProvider& provider) override;

    // Left and right chart insets of a time scope (none outside 0 to 3).
    static gfx::EdgeInsets chartInsetsForTimeScope(int64_t timeScope);

  private:
    healthui::PVDisplayTypePtr displayType_;
    healthui::PVDisplayCategoryPtr displayCategory_;
    // Has to stay declared before profile_. Members are initialised in declaration order, and the
    // constructor reads the controller from its profile argument before moving that argument into
    // profile_; swapped, it would read an emptied pointer.
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    std::shared_ptr<VLProfile> profile_;
    // Read once, in didCreate, so a later change would have no effect on the provider already
    // taken.
    bool useAlternateCurrentValue_;
    // This pair is filled for the activity type and the renderer and providers after it for other
    // types. An item never has both renderers.
    std::shared_ptr<VLActivitySummaryChartRenderer> activitySummaryRenderer_;
    std::shared_ptr<VLPortraitActivitySummaryChartDataProvider> activitySummaryProvider_;
    std::shared_ptr<VLChartRenderer> chartRenderer_;
    std::shared_ptr<VLPortraitDataProvider> currentValueDataProvider_;
    // This provider and the secondary one belong to the current period. They are replaced together
    // when the scope or a date changes and are null before the first range.
    std::shared_ptr<VLPortraitChartDataProvider> chartDataProvider_;
    std::shared_ptr<VLPortraitDataProvider> secondaryValueDataProvider_;
    // Start and end of the last range passed in, kept to detect a repeated one. Being empty at
    // first, they make the first range count as a change even when its scope is 0, the initial
    // value of timeScope_.
    std::optional<base::Date> startDate_;
    std::optional<base::Date> endDate_;
    int64_t timeScope_ = 0;
};
