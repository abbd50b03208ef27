#pragma once
// The heart-rate chart of the heart room and the session list: heart rate with
// the hour scope and no current-value header, over which one heart-rate
// context can be laid in a colour of the caller's: the distribution during
// breathing sessions, workouts or around stationary-discordance events, or a
// resting or walking heart-rate line. Only the overlay can be selected while
// it shows. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "InteractiveCharts/VLInteractiveChartViewObserver.h"

class VLInteractiveChartHeartRateViewController : public VLInteractiveChartViewController,
                                                  public VLInteractiveChartViewObserver {
  public:
    // Heart-rate contexts (the room's strip numbers them the same way).
    enum Context : int64_t {
        ContextAll = 0,
        ContextBreathing = 1,
        ContextWorkouts = 2,
        ContextWalkingAverage = 3,
        ContextResting = 4,
        ContextStationaryDiscordance = 5,
    };

    VLInteractiveChartHeartRateViewController(std::shared_ptr<VLProfile> profile,
                                              std::optional<base::Date> initialXValue);
    // Exactly the range, without the time-scope control.
    VLInteractiveChartHeartRateViewController(healthui::PVDateRange fixedRange,
                                              std::shared_ptr<VLProfile> profile,
                                              std::optional<base::Date> initialXValue);
    void didCreate() override;
    std::string className() const override { return "VLInteractiveChartHeartRateViewController"; }

    // Replaces the overlay of the top stack. The dates bound a distribution
    // only; the colour is kept even when the context builds nothing.
    void overlayHeartRateContext(int64_t context,
                                 int64_t timeScope,
                                 std::optional<base::Date> startDate,
                                 std::optional<base::Date> endDate,
                                 gfx::Color overlayColor);
    const healthui::PVDisplayTypePtr& overlayDisplayType() const { return overlayDisplayType_; }
    const std::optional<gfx::Color>& currentOverlayColor() const { return currentOverlayColor_; }

    // The histogram data source's style of a context: 1 breathing, 2
    // workouts, 3 stationary discordance, else 0.
    static int64_t dataSourceContextStyleForType(int64_t context);

    // VLInteractiveChartViewController:
    double minimumHeightForChart() const override;
    void configureAnnotationViewBeforeDisplay(
        VLInteractiveChartAnnotationView& annotationView,
        const std::vector<std::shared_ptr<ui::View>>& extensions) override;
    std::optional<gfx::Color> seriesSelectionLineColorForGraphView(
        healthui::PVDateGraphView& graphView) const override;

    // VLInteractiveChartViewObserver:
    void configureDisplayTypes(const std::vector<healthui::PVDisplayTypePtr>& displayTypes,
                               int64_t timeScope,
                               int64_t stackOffset) override;

  private:
    // The top stack's heart-rate type, none when the stack starts otherwise.
    healthui::PVDisplayTypePtr heartRateDisplayType() const;
    healthui::PVDisplayTypePtr buildHeartRateDistributionDisplayType(
        int64_t context,
        int64_t timeScope,
        std::optional<base::Date> startDate,
        std::optional<base::Date> endDate,
        gfx::Color overlayColor) const;
    healthui::PVDisplayTypePtr buildReferenceValueDisplayType(int64_t context,
                                                              int64_t timeScope,
                                                              gfx::Color overlayColor) const;

    healthui::PVDisplayTypePtr overlayDisplayType_;
    std::optional<gfx::Color> currentOverlayColor_;
};
