#pragma once
// The sleep room's chart: never the year scope, each night annotated by its
// labelled values, every new graph told that a day runs 18:00 to 18:00, in
// the sleep key colour; a switch freezes the x axis, selection and scrolling
// of the current graph (the room freezes it at day scope, where it shows a
// panel of the night).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "InteractiveCharts/VLSleepAnnotationViewDataSource.h"

class VLSleepChartViewController : public VLInteractiveChartViewController,
                                   public VLInteractiveChartViewObserver {
  public:
    static constexpr int64_t kSleepAnalysisDisplayTypeIdentifier = 58;

    VLSleepChartViewController(std::vector<healthui::PVDisplayTypePtr> displayTypes,
                               std::shared_ptr<VLProfile> profile,
                               std::optional<base::Date> initialXValue,
                               uint64_t options);
    void didCreate() override;
    std::string className() const override { return "VLSleepChartViewController"; }

    const std::shared_ptr<VLSleepAnnotationViewDataSource>& sleepAnnotationViewDataSource() const {
        return sleepAnnotationDataSource_;
    }
    bool disableXAxisAndInteraction() const { return disableXAxisAndInteraction_; }
    void setDisableXAxisAndInteraction(bool disable);

    // VLInteractiveChartViewController:
    void primaryGraphViewControllerDidInitialize(
        const std::shared_ptr<healthui::PVDateGraphViewController>& graph) override;
    healthui::PVDisplayTypePtr calendarQueryDisplayType() const override;
    void installAnnotationDataSourceForAnnotationView(
        VLInteractiveChartAnnotationView& annotationView) override;
    void updateSelectionAnnotationDataSourceForContext(
        const healthui::PVGraphViewPointSelectionContext& context,
        const healthui::PVDisplayTypePtr& displayType,
        int64_t timeScope) override;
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
    std::shared_ptr<VLSleepAnnotationViewDataSource> sleepAnnotationDataSource_;
    bool disableXAxisAndInteraction_ = false;
};
