#pragma once
// The footer's temperature-unit toggle: "°C / °F" in grey with the unit the
// user reads in white. A button; the footer decides what a tap changes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/controls/Button.h"

namespace ui {
class Label;
}

class XEUnitSelectionControl : public ui::Button {
  public:
    enum State : int64_t { FahrenheitSelected = 0, CelsiusSelected = 1, NoneSelected = 2 };

    XEUnitSelectionControl() : ui::Button(ui::ButtonType::Custom) {}
    void didCreate() override;
    std::string className() const override { return "XEUnitSelectionControl"; }
    std::optional<std::string> dumpText() const override;

    static double preferredHeight();
    int64_t selectedState() const { return selectedState_; }
    void setSelectedState(int64_t state);
    const std::shared_ptr<ui::Label>& unitLabel() const { return unitLabel_; }

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

  private:
    void updateUnitLabelText();

    int64_t selectedState_ = NoneSelected;
    std::shared_ptr<ui::Label> unitLabel_;
};
