#pragma once
// The series configurations of one stack of an interactive chart, one manager
// per zoom level (time scope 4 hour … 0 year), made by the first filing there.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ViewControllers/GeneralUIElements/VLGraphSeriesZoomLevelConfigurationManager.h"

class VLGraphSeriesConfigurationManager {
  public:
    void addConfiguration(const VLGraphSeriesConfigurationPtr& configuration, int64_t zoom);
    void removeConfigurationsForDisplayType(const healthui::PVDisplayType& displayType);
    // Empties every level; the levels stay.
    void reset();

    VLGraphSeriesConfigurationPtr configurationForDisplayType(
        const healthui::PVDisplayType& displayType,
        int64_t zoom) const;
    VLGraphSeriesConfigurationPtr configurationForGraphSeries(const healthui::PVGraphSeries& series,
                                                              int64_t zoom) const;
    // The display types of zooms 0 to 4, each once, first occurrence kept.
    std::vector<healthui::PVDisplayTypePtr> allDisplayTypes() const;
    std::vector<healthui::PVDisplayTypePtr> allDisplayTypesForZoom(int64_t zoom) const;
    // The level's own list (not a copy); null without a level.
    std::vector<healthui::PVGraphSeriesPtr>* allGraphSeriesForZoom(int64_t zoom);

    // Zoom 0 year … 4 hour to level 5 … 1; zoom 5 is a programming error;
    // anything else answers the week's level.
    static int64_t zoomLevelForGraphZoom(int64_t zoom);

  private:
    VLGraphSeriesZoomLevelConfigurationManager* managerForZoom(int64_t zoom) const;

    std::map<int64_t, std::unique_ptr<VLGraphSeriesZoomLevelConfigurationManager>> levels_;
};
