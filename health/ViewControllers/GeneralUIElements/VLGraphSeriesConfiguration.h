#pragma once
// One series of an interactive chart with the display type whose data it
// shows and its tint (the category colour; none for types with their own
// series). Shared by the zoom levels it is filed at.

#include <memory>
#include <optional>

#include "gfx/Color.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVGraphSeries.h"

class VLGraphSeriesConfiguration {
  public:
    const healthui::PVGraphSeriesPtr& graphSeries() const { return graphSeries_; }
    void setGraphSeries(healthui::PVGraphSeriesPtr series) { graphSeries_ = std::move(series); }
    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    void setDisplayType(healthui::PVDisplayTypePtr type) { displayType_ = std::move(type); }
    const std::optional<gfx::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color) { tintColor_ = color; }

  private:
    healthui::PVGraphSeriesPtr graphSeries_;
    healthui::PVDisplayTypePtr displayType_;
    std::optional<gfx::Color> tintColor_;
};

using VLGraphSeriesConfigurationPtr = std::shared_ptr<VLGraphSeriesConfiguration>;
