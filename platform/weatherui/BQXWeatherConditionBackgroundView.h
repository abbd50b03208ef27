#pragma once
// The page view's shared background: the scenes of the active city and its
// two neighbours (positions 0, 1, 2), cross-faded as the pages scroll. It can
// lend its condition views to a cell for a transition and take them back.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "ui/views/View.h"
#include "weatherui/BQXDynamicWeatherBackground.h"

namespace weather {
class City;
}

namespace weatherui {

class BQXWeatherConditionBackgroundView : public ui::View {
  public:
    static constexpr int64_t kNotFound = INT64_MAX;

    BQXWeatherConditionBackgroundView();
    explicit BQXWeatherConditionBackgroundView(const gfx::Rect& frame);
    void didCreate() override;
    std::string className() const override { return "BQXWeatherConditionBackgroundView"; }

    // Position 1: the active city's scene.
    const std::shared_ptr<BQXDynamicWeatherBackground>& background() const {
        return conditions_[1];
    }
    // The previous, active and next city's scenes (a position without a city is hidden).
    const std::vector<std::shared_ptr<BQXDynamicWeatherBackground>>& conditions() const {
        return conditions_;
    }

    void setCities(const std::vector<std::shared_ptr<weather::City>>& cities, int64_t activeIndex);
    // The new active scene fades in over `duration` seconds.
    void setCities(const std::vector<std::shared_ptr<weather::City>>& cities,
                   int64_t activeIndex,
                   double duration);
    int64_t activeCityIndex() const { return activeIndex_; }
    // The scenes take the cities' weather again.
    void updateConditionsAboutCityIndex(int64_t index);

    // Pages from the active one (−1 … 1, negative toward the previous city):
    // the neighbour's scene fades in as the active one fades out.
    double scrollOffset() const { return scrollOffset_; }
    void setScrollOffset(double pages);
    void setScrollEnded();

    // Lends the scene of a city index (none when that city is not shown);
    // the position gets a fresh scene meanwhile.
    std::shared_ptr<BQXDynamicWeatherBackground> relinquishConditionViewForCityAtIndex(
        int64_t index);
    // Takes a scene back as the active one.
    void useConditionView(const std::shared_ptr<BQXDynamicWeatherBackground>& view,
                          int64_t activeCityIndex);

    void animateTransitionToSize(gfx::Size size);
    void didTransitionToSize(gfx::Size size);

    // Writes the active scene as a PNG into `folder` under the name of its
    // condition (filenameForCondition + ".png"); answers the file.
    base::Result<std::filesystem::path> saveImageForKeyCondition(
        const std::filesystem::path& folder);

    // ui::View:
    void layoutSubviews() override;

  private:
    std::shared_ptr<weather::City> cityAt(int64_t index) const;
    void showPosition(size_t position, int64_t cityIndex);
    void applyScrollAlpha();

    std::vector<std::shared_ptr<BQXDynamicWeatherBackground>> conditions_;
    std::vector<std::shared_ptr<weather::City>> cities_;
    int64_t activeIndex_ = kNotFound;
    double scrollOffset_ = 0;
};

}  // namespace weatherui
