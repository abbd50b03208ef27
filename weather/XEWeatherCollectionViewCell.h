#pragma once
// One city in a collection: a plain stand-in for the city view (name,
// temperature, conditions, high and low, update time) over a colour that
// follows the conditions. It observes its city for updates. The page and
// card modes only change the type sizes and where the text sits.

#include <memory>
#include <string>

#include "XEWeatherConstants.h"
#include "ui/lists/CollectionViewCell.h"
#include "weather/CityUpdateObserver.h"

namespace ui {
class Label;
}
namespace weather {
class City;
}

class XEWeatherCollectionViewCell : public ui::CollectionViewCell,
                                    public weather::CityUpdateObserver {
  public:
    XEWeatherCollectionViewCell();
    void didCreate() override;
    std::string className() const override { return "XEWeatherCollectionViewCell"; }

    const std::shared_ptr<weather::City>& city() const { return city_; }
    int64_t mode() const { return mode_; }
    void setCityAndMode(const std::shared_ptr<weather::City>& city, int64_t mode);
    void updateUI();

    // ui::CollectionReusableView:
    void prepareForReuse() override;
    void layoutSubviews() override;

    // weather::CityUpdateObserver:
    void cityDidStartWeatherUpdate(weather::City& city) override;
    void cityDidFinishWeatherUpdate(weather::City& city) override;

    // Text of a condition code, from the library's table.
    static std::string conditionDescription(int64_t code);
    static std::string temperatureText(double celsius);

  private:
    std::shared_ptr<weather::City> city_;
    int64_t mode_ = XEWeatherCityViewModePage;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> temperatureLabel_;
    std::shared_ptr<ui::Label> conditionLabel_;
    std::shared_ptr<ui::Label> detailLabel_;
};
