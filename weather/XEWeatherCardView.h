/*
 * Holds what one card shows, three labels and an arrow image, together with the constraints that
 * position them. Callers put text in through the setters and can reach the views themselves, and
 * the temperature's baseline constraint, through shared pointers. The stacked flag is given at
 * construction and can be switched later, which is how XEWeatherCityView keeps an existing card in
 * step with its own setting.
 */
#pragma once
// The content of a card in the card list: the city's local time, its name,
// its temperature and, for the local city, a location arrow. Laid out by
// constraints; stacked cards put the temperature under the name.

#include <memory>
#include <string>
#include <vector>

#include "ui/views/View.h"

namespace ui {
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace ui

class XEWeatherCardView : public ui::View {
  public:
    explicit XEWeatherCardView(bool stackView);
    void didCreate() override;
    std::string className() const override { return "XEWeatherCardView"; }

    std::string temperature() const;
    void setTemperature(const std::string& text);
    const std::string& cityName() const { return cityName_; }
    void setCityName(const std::string& name);
    bool isLocalWeatherCity() const { return isLocalWeatherCity_; }
    void setIsLocalWeatherCity(bool local);
    bool isViewStacked() const { return isViewStacked_; }
    void setIsViewStacked(bool stacked);

    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<ui::Label> cityNameLabel() const { return cityNameLabel_; }
    std::shared_ptr<ui::Label> temperatureLabel() const { return temperatureLabel_; }
    std::shared_ptr<ui::ImageView> locationIndicatorView() const { return locationIndicatorView_; }
    // The one constraint handed out; the others stay private to the card. The caller shares
    // ownership, so the object may outlive the card.
    std::shared_ptr<ui::LayoutConstraint> temperatureBaselineConstraint() const {
        return temperatureBaselineConstraint_;
    }

  private:
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraintsBasedOnDisplayMode();
    void updateConstraintsForDisplayModeChange();
    void applyNameStyle();

    std::shared_ptr<ui::ImageView> locationIndicatorView_;
    std::string cityName_;
    bool isLocalWeatherCity_ = false;
    // Has no default value here, unlike isLocalWeatherCity_, so the constructor must set it from
    // its argument before anything reads it.
    bool isViewStacked_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> cityNameLabel_;
    std::shared_ptr<ui::Label> temperatureLabel_;
    std::shared_ptr<ui::LayoutConstraint> cityNameBaselineConstraint_;
    std::shared_ptr<ui::LayoutConstraint> cityNameLeadingConstraint_;
    std::shared_ptr<ui::LayoutConstraint> cityNameTrailingConstraint_;
    std::shared_ptr<ui::LayoutConstraint> timeBaselineConstraint_;
    std::shared_ptr<ui::LayoutConstraint> temperatureBaselineConstraint_;
    std::shared_ptr<ui::LayoutConstraint> temperatureLeadingConstraint_;
    std::shared_ptr<ui::LayoutConstraint> temperatureTrailingConstraint_;
};
