#pragma once
// One city in a collection: one city view (page or card) over a colour that
// follows the conditions, a stand-in for the animated backgrounds. It
// observes its city for updates and hands the city view its city, mode and
// layout options.

#include <memory>
#include <string>

#include "XEWeatherConstants.h"
#include "base/ObserverToken.h"
#include "ui/lists/CollectionViewCell.h"
#include "weather/CityUpdateObserver.h"

class XEWeatherCityView;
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
    // The user's temperature unit changed: the city shows again in it.
    void refreshForUnitsChange();

    // ui::CollectionReusableView:
    void prepareForReuse() override;
    void layoutSubviews() override;

    // weather::CityUpdateObserver:
    void cityDidStartWeatherUpdate(weather::City& city) override;
    void cityDidFinishWeatherUpdate(weather::City& city) override;

    const std::shared_ptr<XEWeatherCityView>& cityView() const { return cityView_; }

  private:
    std::shared_ptr<weather::City> city_;
    int64_t mode_ = XEWeatherCityViewModePage;
    std::shared_ptr<XEWeatherCityView> cityView_;
    std::shared_ptr<base::ObserverToken> unitObserver_;
};
