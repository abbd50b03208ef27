#pragma once
// The card list's footer: the add button that asks for the city picker. A
// stand-in without the temperature-unit toggle.

#include <functional>
#include <memory>
#include <string>

#include "ui/lists/CollectionReusableView.h"

namespace ui {
class Button;
}

class XEWeatherCollectionFooterViewCell : public ui::CollectionReusableView {
  public:
    static constexpr double kPreferredHeight = 64;

    void didCreate() override;
    std::string className() const override { return "XEWeatherCollectionFooterViewCell"; }
    void layoutSubviews() override;

    void setAddAction(std::function<void()> action) { addAction_ = std::move(action); }
    void setAddButtonEnabled(bool enabled);
    const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }

  private:
    std::shared_ptr<ui::Button> addButton_;
    std::function<void()> addAction_;
};
