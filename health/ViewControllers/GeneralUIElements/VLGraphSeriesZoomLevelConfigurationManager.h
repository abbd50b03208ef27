#pragma once
// The configurations of one zoom level of a chart's stack: by display type, by
// series, and the series in the order they were filed (what the graph draws).
// Filing a display type again replaces its earlier series everywhere, so no
// series outlives its configuration.

#include <cstdint>
#include <map>
#include <vector>

#include "ViewControllers/GeneralUIElements/VLGraphSeriesConfiguration.h"
#include "base/UUID.h"

class VLGraphSeriesZoomLevelConfigurationManager {
  public:
    void addConfiguration(const VLGraphSeriesConfigurationPtr& configuration);
    void removeConfigurationForDisplayType(const healthui::PVDisplayType& displayType);
    void reset();

    VLGraphSeriesConfigurationPtr configurationForDisplayType(
        const healthui::PVDisplayType& displayType) const;
    VLGraphSeriesConfigurationPtr configurationForGraphSeries(
        const healthui::PVGraphSeries& series) const;
    // In the order the display types were first filed.
    std::vector<healthui::PVDisplayTypePtr> allDisplayTypes() const;
    const std::vector<healthui::PVGraphSeriesPtr>& allGraphSeries() const { return inOrderAdded_; }
    std::vector<healthui::PVGraphSeriesPtr>& mutableGraphSeries() { return inOrderAdded_; }

  private:
    std::map<int64_t, VLGraphSeriesConfigurationPtr> byIdentifier_;
    std::vector<int64_t> identifierOrder_;
    std::map<base::UUID, VLGraphSeriesConfigurationPtr> byUUID_;
    std::vector<healthui::PVGraphSeriesPtr> inOrderAdded_;
};
