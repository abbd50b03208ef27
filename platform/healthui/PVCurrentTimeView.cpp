/*
 * Lays out four buttons in a row and passes their taps to a weakly held delegate. The buttons are
 * made in didCreate, which must run before the setters, since these write straight to the buttons.
 * Each enabling setter stores its own flag and then recomputes the state of all four buttons from
 * the flags. A new period text changes only the selector's title and requests layout.
 */
#include "healthui/PVCurrentTimeView.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIUtilities.h"

namespace healthui {

namespace {

constexpr double kArrowWidth = 36;
constexpr double kCurrentButtonPadding = 8;

}  // namespace

PVCurrentTimeView::PVCurrentTimeView(bool wideHorizontalMargin)
    : margin_(wideHorizontalMargin ? 16 : 0) {}

// Shared setup for all four buttons: it also adds the button as a subview, so callers only store
// the result and override what differs.
std::shared_ptr<ui::Button> PVCurrentTimeView::makeButton(const std::string& title,
                                                          double fontSize) {
    auto button = base::make<ui::Button>(ui::ButtonType::Custom);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(PVHealthKeyColor(), ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::tertiaryLabel(), ui::ControlStateDisabled);
    button->titleLabel()->setFont(gfx::Font::systemFont(fontSize, gfx::FontWeight::Regular));
    addSubview(button);
    return button;
}

void PVCurrentTimeView::didCreate() {
    ui::View::didCreate();
    // Right to left, text layout mirrors the two angle quotes itself.
    previous_ = makeButton("\u2039", 28);
    next_ = makeButton("\u203A", 28);
    current_ = makeButton(PVLocalizedStringFromTable("TODAY", PVCorlithStringsTableName), 15);
    dateSelector_ = makeButton("", 17);
    dateSelector_->setTitleColor(gfx::Color::label(), ui::ControlStateNormal);
    // Replaces the grey that makeButton set for the disabled state, so the period name stays fully
    // readable while the controls are off.
    dateSelector_->setTitleColor(gfx::Color::label(), ui::ControlStateDisabled);
    dateSelector_->titleLabel()->setFont(gfx::Font::systemFont(17, gfx::FontWeight::Semibold));
    dateSelector_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    dateSelector_->titleLabel()->setMinimumScaleFactor(0.7);

    using Tap = void (PVCurrentTimeViewDelegate::*)(PVCurrentTimeView&);
    // Binds a button to one delegate method through a member pointer, so all four taps share a
    // handler. The delegate is locked at tap time: it may be set or replaced after didCreate, and
    // a tap with no live delegate does nothing.
    const auto forward = [this](const std::shared_ptr<ui::Button>& button, Tap tap) {
        button->addTarget(weak_from_this(),
                          base::weakBlock(this,
                                          [tap](const auto& self, ui::Control&) {
                                              if (auto delegate = self->delegate_.lock())
                                                  ((*delegate).*tap)(*self);
                                          }),
                          ui::ControlEventTouchUpInside);
    };
    forward(dateSelector_, &PVCurrentTimeViewDelegate::currentTimeViewDidTapOnDateSelector);
    forward(previous_, &PVCurrentTimeViewDelegate::currentTimeViewDidTapOnPreviousTimeButton);
    forward(next_, &PVCurrentTimeViewDelegate::currentTimeViewDidTapOnNextTimeButton);
    forward(current_, &PVCurrentTimeViewDelegate::currentTimeViewDidTapOnCurrentTimeButton);
}

void PVCurrentTimeView::setCurrentTimeString(const std::string& text) {
    // Skips the layout request for unchanged text. The initial empty string matches the empty
    // title given in didCreate.
    if (text == currentTimeString_)
        return;
    currentTimeString_ = text;
    dateSelector_->setTitle(text, ui::ControlStateNormal);
    setNeedsLayout();
}

void PVCurrentTimeView::setDisableControls(bool disable) {
    disableControls_ = disable;
    updateEnabledStates();
}

void PVCurrentTimeView::setCurrentTimeButtonEnabled(bool enabled) {
    currentEnabled_ = enabled;
    updateEnabledStates();
}

void PVCurrentTimeView::setNextTimeButtonEnabled(bool enabled) {
    nextEnabled_ = enabled;
    updateEnabledStates();
}

void PVCurrentTimeView::setPreviousTimeButtonEnabled(bool enabled) {
    previousEnabled_ = enabled;
    updateEnabledStates();
}

// Combines the global switch with each button's own flag, so lifting the switch restores the
// earlier state: with next disabled, turning the controls off and on again leaves next disabled.
// The date selector has no flag and follows the switch alone.
void PVCurrentTimeView::updateEnabledStates() {
    dateSelector_->setEnabled(!disableControls_);
    current_->setEnabled(!disableControls_ && currentEnabled_);
    next_->setEnabled(!disableControls_ && nextEnabled_);
    previous_->setEnabled(!disableControls_ && previousEnabled_);
}

gfx::Size PVCurrentTimeView::sizeThatFits(gfx::Size size) const {
    return {size.width, 36};
}

void PVCurrentTimeView::layoutSubviews() {
    ui::View::layoutSubviews();
    const gfx::Rect bounds = this->bounds();
    const double h = bounds.height();
    // Rounded up so that a fractional text width is not cut short; the padding is added on both
    // sides.
    const double currentWidth =
        std::ceil(current_->sizeThatFits({bounds.width(), h}).width) + 2 * kCurrentButtonPadding;
    // Leading to trailing: previous, the period, the current button, next.
    const double leadingArrow = margin_;
    const double trailingArrow = bounds.width() - margin_ - kArrowWidth;
    const double currentX = trailingArrow - currentWidth;
    const double selectorX = leadingArrow + kArrowWidth;
    // The selector takes what the fixed parts leave. At width 320, margin 16 and a current button
    // of 57, the trailing arrow is at 268, the current button at 211 and the selector runs from 52
    // for 159 points. In a narrow view it shrinks to zero, never below.
    const double selectorWidth = std::max(0.0, currentX - selectorX);
    const bool rtl = traitCollection().isRightToLeft();
    const auto place = [&](const std::shared_ptr<ui::Button>& button, double x, double width) {
        // Positions are worked out left to right and flipped only here: at width 320, the previous
        // button at 16 with width 36 lands at 268.
        const double mirrored = rtl ? bounds.width() - x - width : x;
        button->setFrame({mirrored, 0, width, h});
    };
    place(previous_, leadingArrow, kArrowWidth);
    place(dateSelector_, selectorX, selectorWidth);
    place(current_, currentX, currentWidth);
    place(next_, trailingArrow, kArrowWidth);
}

}  // namespace healthui
