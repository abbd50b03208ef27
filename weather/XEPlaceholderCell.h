#pragma once
// The floating card of a drag: it carries the dragged card's background and
// city view above the list until the card is dropped, and clips them.

#include <memory>
#include <string>

#include "ui/views/View.h"

namespace weatherui {
class BQXDynamicWeatherBackground;
}
class XEWeatherCityView;

class XEPlaceholderCell : public ui::View {
  public:
    void didCreate() override;
    std::string className() const override { return "XEPlaceholderCell"; }

    const std::shared_ptr<weatherui::BQXDynamicWeatherBackground>& backgroundView() const {
        return backgroundView_;
    }
    void setBackgroundView(std::shared_ptr<weatherui::BQXDynamicWeatherBackground> view);
    const std::shared_ptr<XEWeatherCityView>& cityView() const { return cityView_; }
    void setCityView(std::shared_ptr<XEWeatherCityView> view);
    // As a city cell takes it: the background moves up by the clamped fraction.
    void setParallaxOffset(double fraction);

  private:
    std::shared_ptr<weatherui::BQXDynamicWeatherBackground> backgroundView_;
    std::shared_ptr<XEWeatherCityView> cityView_;
};
