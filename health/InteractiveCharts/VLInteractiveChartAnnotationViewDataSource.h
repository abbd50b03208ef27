#pragma once
// The annotation of a selection: a date column, then the selection's
// statistics (context 0 of the shared selected-range formatter), each as a
// small key above its value, in white unless context colours are given.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InteractiveCharts/VLInteractiveChartAnnotationView.h"
#include "InteractiveCharts/VLSelectedRangeFormatter.h"
#include "base/DateComponents.h"
#include "healthui/PVGraphViewPointSelectionContext.h"
#include "healthui/PVUIMetricColors.h"
#include "ui/text/Label.h"

// Two lines, one above the other: a key over its value, or the two date lines.
class VLInteractiveChartAnnotationColumnView : public ui::View {
  public:
    VLInteractiveChartAnnotationColumnView();
    void didCreate() override;
    std::string className() const override { return "VLInteractiveChartAnnotationColumnView"; }
    const std::shared_ptr<ui::Label>& upperLabel() const { return upper_; }
    const std::shared_ptr<ui::Label>& lowerLabel() const { return lower_; }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> upper_;
    std::shared_ptr<ui::Label> lower_;
};

class VLInteractiveChartAnnotationViewDataSource
    : public VLInteractiveChartAnnotationViewDataSourceProtocol {
  public:
    // The context colours give the date words (secondary) and the values
    // (primary); none: white at 0.6 and white.
    using Colors = healthui::PVUIMetricColors;

    VLInteractiveChartAnnotationViewDataSource(
        std::shared_ptr<VLSelectedRangeFormatter> selectedRangeFormatter,
        std::optional<Colors> metricColors);

    void updateWithSelectionContext(const healthui::PVGraphViewPointSelectionContext& context,
                                    const healthui::PVDisplayTypePtr& displayType,
                                    int64_t timeScope);
    void setMetricColors(std::optional<Colors> colors);
    const std::vector<std::shared_ptr<VLInteractiveChartAnnotationColumnView>>& annotationLabels()
        const {
        return annotationLabels_;
    }

    // VLInteractiveChartAnnotationViewDataSourceProtocol:
    int64_t numberOfColumnsForAnnotationView(VLInteractiveChartAnnotationView&) override {
        return static_cast<int64_t>(annotationLabels_.size());
    }
    std::shared_ptr<ui::View> columnViewForColumnAtIndex(int64_t index) override;

  private:
    gfx::Color primaryColor() const;
    gfx::Color secondaryColor() const;
    const std::shared_ptr<VLInteractiveChartAnnotationColumnView>& dateColumn();
    void updateDateText();

    std::shared_ptr<VLSelectedRangeFormatter> selectedRangeFormatter_;
    std::optional<Colors> metricColors_;
    std::vector<std::shared_ptr<VLInteractiveChartAnnotationColumnView>> annotationLabels_;
    int64_t timeScope_ = 0;
    std::shared_ptr<VLInteractiveChartAnnotationColumnView> dateColumn_;
    base::DateComponents dateComponents_;
    gfx::Font majorFont_ = gfx::Font::systemFont(15);
    gfx::Font minorFont_ = gfx::Font::systemFont(10, gfx::FontWeight::Medium);
};
