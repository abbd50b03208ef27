#pragma once
// The card list's footer: the temperature-unit toggle on the leading side,
// the add button on the trailing side and the data provider's logo below.
// It follows the user's unit and hands the add button to its delegate.

#include <memory>
#include <string>

#include "ui/lists/CollectionReusableView.h"

namespace base {
class ObserverToken;
}
namespace ui {
class Button;
}
class XETouchButton;
class XEUnitSelectionControl;

class XEWeatherCollectionFooterViewCellDelegate {
  public:
    virtual ~XEWeatherCollectionFooterViewCellDelegate() = default;
    virtual void animateShowingLocationPicker() = 0;
};

class XEWeatherCollectionFooterViewCell : public ui::CollectionReusableView {
  public:
    // Room below the toggle; the logo's top sits this far above the bottom.
    static constexpr double kLogoBottomDistance = 54;

    void didCreate() override;
    std::string className() const override { return "XEWeatherCollectionFooterViewCell"; }
    static double preferredHeight();

    std::shared_ptr<XEWeatherCollectionFooterViewCellDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<XEWeatherCollectionFooterViewCellDelegate> d) {
        delegate_ = std::move(d);
    }
    const std::shared_ptr<XETouchButton>& addButton() const { return addButton_; }
    const std::shared_ptr<XEUnitSelectionControl>& unitControl() const { return unitControl_; }
    const std::shared_ptr<ui::Button>& attributionLogoButton() const {
        return attributionLogoButton_;
    }

    // ui::CollectionReusableView:
    void prepareForReuse() override;
    void layoutSubviews() override;

  private:
    void updateUnitControl();
    void selectedSegmentChanged();

    std::weak_ptr<XEWeatherCollectionFooterViewCellDelegate> delegate_;
    std::shared_ptr<XETouchButton> addButton_;
    std::shared_ptr<XEUnitSelectionControl> unitControl_;
    std::shared_ptr<ui::Button> attributionLogoButton_;
    std::shared_ptr<base::ObserverToken> unitObserver_;
};
