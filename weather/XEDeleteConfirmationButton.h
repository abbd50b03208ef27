#pragma once
// The red button a card reveals when swiped: its own label sits 15 points
// inside its right edge, so a growing button uncovers the text from the right.

#include <memory>
#include <string>

#include "ui/controls/Button.h"

namespace ui {
class Label;
}

class XEDeleteConfirmationButton : public ui::Button {
  public:
    static constexpr double kLabelInset = 15;

    XEDeleteConfirmationButton();
    void didCreate() override;
    std::string className() const override { return "XEDeleteConfirmationButton"; }

    static std::shared_ptr<XEDeleteConfirmationButton> confirmationButtonWithTitle(
        const std::string& title,
        ui::Control::Action action,
        gfx::Color backgroundColor);

    const std::shared_ptr<ui::Label>& ownTitleLabel() const { return label_; }
    // The width the label is laid out for; 0: the button's own width.
    double idealWidth() const { return idealWidth_; }
    void setIdealWidth(double width);

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> label_;
    double idealWidth_ = 0;
};
