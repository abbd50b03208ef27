/*
 * Wraps a multi-line label in a custom button and pins it to the right edge. The factory sets
 * title, colour and action; layoutSubviews() measures the text at the ideal width when one is set,
 * so line breaks stay put while the button grows.
 */
#include "XEDeleteConfirmationButton.h"

#include <cmath>
#include <limits>

#include "base/Make.h"
#include "ui/text/Label.h"

XEDeleteConfirmationButton::XEDeleteConfirmationButton() : ui::Button(ui::ButtonType::Custom) {}

void XEDeleteConfirmationButton::didCreate() {
    ui::Button::didCreate();
    setClipsToBounds(true);
    label_ = base::make<ui::Label>();
    label_->setFont(gfx::Font::systemFont(18));
    label_->setTextColor(gfx::Color::white());
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setNumberOfLines(0);
    label_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(label_);
}

std::shared_ptr<XEDeleteConfirmationButton> XEDeleteConfirmationButton::confirmationButtonWithTitle(
    const std::string& title,
    ui::Control::Action action,
    gfx::Color backgroundColor) {
    auto button = base::make<XEDeleteConfirmationButton>();
    button->label_->setText(title);
    button->setAccessibilityLabel(title);
    button->setBackgroundColor(backgroundColor);
    // An empty action registers no target, so the button can also be built without a handler.
    if (action)
        button->addTarget(std::move(action), ui::ControlEventTouchUpInside);
    return button;
}

void XEDeleteConfirmationButton::setIdealWidth(double width) {
    idealWidth_ = width;
    setNeedsLayout();
}

gfx::Size XEDeleteConfirmationButton::sizeThatFits(gfx::Size size) const {
    gfx::Size fit = label_->sizeThatFits(size);
    // The inset is counted on both sides: a label 60 wide asks for 90. The height gets no padding.
    return {fit.width + 2 * kLabelInset, fit.height};
}

void XEDeleteConfirmationButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    gfx::Rect b = bounds();
    double width = idealWidth_ > 0 ? idealWidth_ : b.size.width;
    gfx::Size fit = label_->sizeThatFits({width, b.size.height});
    // x may go negative while the button is narrow: at width 40 with a text of 60 it is 40 - 15 -
    // 60 = -35, and clipping hides the part left of the edge.
    label_->setFrame({b.maxX() - kLabelInset - fit.width,
                      std::round((b.size.height - fit.height) / 2), fit.width, fit.height});
}
