#pragma once
// The annotation of a selected night: its date (year above the day), then
// one column per labelled value of the point (in bed, asleep), in white.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InteractiveCharts/VLInteractiveChartAnnotationView.h"
#include "healthui/PVSleepChartPointUserInfo.h"

class VLSleepAnnotationViewDataSource : public VLInteractiveChartAnnotationViewDataSourceProtocol {
  public:
    const std::shared_ptr<healthui::PVSleepChartPointUserInfo>& sleepChartPointUserInfo() const {
        return userInfo_;
    }
    void setSleepChartPointUserInfo(std::shared_ptr<healthui::PVSleepChartPointUserInfo> info) {
        userInfo_ = std::move(info);
    }

    // VLInteractiveChartAnnotationViewDataSourceProtocol:
    int64_t numberOfColumnsForAnnotationView(VLInteractiveChartAnnotationView& view) override;
    std::shared_ptr<ui::View> columnViewForColumnAtIndex(int64_t index) override;

  private:
    std::shared_ptr<ui::View> dateColumnWithDate(std::optional<base::Date> date) const;
    std::shared_ptr<ui::View> titleBodyColumnWithTitle(const std::string& title,
                                                       const base::AttributedString& body) const;

    std::shared_ptr<healthui::PVSleepChartPointUserInfo> userInfo_;
};
