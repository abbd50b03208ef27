#pragma once
// A button whose touch area can be larger than it looks: a touch size
// centred on the button's middle. A zero size keeps the button's own test
// (its bounds, grown or shrunk by its touch charge).

#include <string>

#include "ui/controls/Button.h"

class XETouchButton : public ui::Button {
  public:
    explicit XETouchButton(ui::ButtonType type = ui::ButtonType::Custom) : ui::Button(type) {}
    std::string className() const override { return "XETouchButton"; }

    gfx::Size touchSize() const { return touchSize_; }
    void setTouchSize(gfx::Size size) { touchSize_ = size; }

    // ui::View:
    bool pointInside(gfx::Point point, const ui::Event* event) const override {
        if (touchSize_.width == 0 && touchSize_.height == 0)
            return ui::Button::pointInside(point, event);
        gfx::Rect b = bounds();
        gfx::Rect area{b.midX() - touchSize_.width / 2, b.midY() - touchSize_.height / 2,
                       touchSize_.width, touchSize_.height};
        return area.contains(point);
    }

  private:
    gfx::Size touchSize_;
};
