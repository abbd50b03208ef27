/*
 * Paints one key in layers: a rounded fill drawn by the key itself, an overlay view inserted while
 * it is highlighted, and the label above both. The colour functions sort an identity into a
 * family, so fill and text follow from the identity and the active flag. The state setters return
 * early when nothing changes; otherwise they switch at once or fade. Highlighting fades the
 * overlay in or out, while activation fades out a picture of the old look laid over the new one.
 */
#include "CalculatorKeypadButton.h"

#include <algorithm>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Path.h"
#include "ui/views/ImageView.h"

namespace {

using B = CalculatorButton;

enum class Family { Digit, Operator, Function, Scientific };

// Identities not listed, None among them, fall to Scientific, so a new one gets the dark
// scientific colours until it has a case here.
Family familyOf(B button) {
    switch (button) {
        case B::Decimal:
        case B::Digit0:
        case B::Digit1:
        case B::Digit2:
        case B::Digit3:
        case B::Digit4:
        case B::Digit5:
        case B::Digit6:
        case B::Digit7:
        case B::Digit8:
        case B::Digit9:
        case B::Comma:
            return Family::Digit;
        case B::Divide:
        case B::Multiply:
        case B::Subtract:
        case B::Add:
        case B::Equals:
            return Family::Operator;
        case B::Clear:
        case B::Invert:
        case B::Percent:
        case B::AllClear:
            return Family::Function;
        default:
            return Family::Scientific;
    }
}

// Equals is in the Operator family but not here: these four are the keys that activeFillColor
// turns white, which is why their active text is orange instead of black.
bool isPendingOperator(B button) {
    return button == B::Divide || button == B::Multiply || button == B::Subtract ||
           button == B::Add;
}

// An 80 by 80 key gives a radius of 40 and so a circle; a 174 by 80 key also gives 40 and becomes
// a capsule.
gfx::Path roundedShape(const gfx::Rect& bounds) {
    double radius = std::min(bounds.width() / 2, bounds.height() / 2);
    return gfx::Path::roundedRect(bounds, radius);
}

}  // namespace

// --- HighlightView ---------------------------------------------------------------------

CalculatorKeypadButton::HighlightView::HighlightView() {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void CalculatorKeypadButton::HighlightView::setFillColor(std::optional<gfx::Color> color) {
    fillColor_ = std::move(color);
    setNeedsDisplay();
}

void CalculatorKeypadButton::HighlightView::draw(gfx::Context& context, const gfx::Rect&) {
    gfx::Path shape = roundedShape(bounds());
    // The black base hides the key's own fill, so a translucent colour blends with black and not
    // with what lies beneath.
    context.setFillColor(gfx::Color::black());
    context.fillPath(shape);
    if (fillColor_) {
        context.setFillColor(*fillColor_);
        context.fillPath(shape);
    }
}

// --- Colours ---------------------------------------------------------------------------

gfx::Color CalculatorKeypadButton::fillColor(CalculatorButton button) {
    switch (familyOf(button)) {
        case Family::Digit:
            return gfx::Color::fromWhite(0.2);
        case Family::Operator:
            return gfx::Color::systemOrange().resolved(false);
        case Family::Function:
            return gfx::Color::fromWhite(0.65);
        case Family::Scientific:
            return gfx::Color::fromWhite(0.13);
    }
    return gfx::Color::fromWhite(0.13);
}

gfx::Color CalculatorKeypadButton::highlightColor(CalculatorButton button) {
    switch (familyOf(button)) {
        case Family::Digit:
            return gfx::Color::fromWhite(0.45);
        case Family::Operator:
            return gfx::Color(252 / 255.0, 199 / 255.0, 141 / 255.0, 1);
        case Family::Function:
            return gfx::Color::fromWhite(0.85);
        case Family::Scientific:
            return gfx::Color::fromWhite(0.3);
    }
    return gfx::Color::fromWhite(0.3);
}

// No value means the identity has no active fill; draw then paints no background while the key is
// active.
std::optional<gfx::Color> CalculatorKeypadButton::activeFillColor(CalculatorButton button) {
    switch (button) {
        case B::MemoryRecall:
        case B::Shift:
        case B::Power:
        case B::Root:
        case B::TimesPowerOfTen:
        case B::ReversePower:
        case B::Logarithm:
            return gfx::Color::fromWhite(0.5);
        case B::Divide:
        case B::Multiply:
        case B::Subtract:
        case B::Add:
            return gfx::Color::white();
        default:
            return std::nullopt;
    }
}

gfx::Color CalculatorKeypadButton::labelTextColor(CalculatorButton button, bool active) {
    if (active)
        return isPendingOperator(button) ? gfx::Color::systemOrange().resolved(false)
                                         : gfx::Color::black();
    return familyOf(button) == Family::Function ? gfx::Color::black() : gfx::Color::white();
}

// --- The key ---------------------------------------------------------------------------

CalculatorKeypadButton::CalculatorKeypadButton(const gfx::Rect& frame, CalculatorButton button)
    : ui::View(frame), calculatorButtonID_(button) {
    label_ = base::make<ui::Label>(gfx::Rect::zero());
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setLineBreakMode(ui::LineBreakMode::CharWrap);
    highlightView_ = base::make<HighlightView>();
    highlightView_->setFillColor(highlightColor(button));
    setOpaque(false);
}

// The label is attached here because a shared pointer to the key cannot be had inside its
// constructor. The overlay is left out: setHighlighted inserts it when needed.
void CalculatorKeypadButton::didCreate() {
    ui::View::didCreate();
    updateLabelTextColor();
    addSubview(label_);
}

void CalculatorKeypadButton::updateLabelTextColor() {
    label_->setTextColor(labelTextColor(calculatorButtonID_, isActive_));
}

void CalculatorKeypadButton::setHighlighted(bool highlighted, bool animated) {
    if (highlighted == isHighlighted_)
        return;
    auto overlay = highlightView_;
    if (animated && highlighted) {
        // Made transparent before insertion, so the fade starts from the normal look. Its place
        // below the label keeps the title visible.
        overlay->setAlpha(0);
        insertSubviewBelow(overlay, label_);
        ui::View::animate(0.5, [overlay] { overlay->setAlpha(1); });
    } else if (animated) {
        overlay->setAlpha(1);
        // The weak pointer lets the key be destroyed during the half-second fade; the completion
        // then finds no key and does nothing.
        std::weak_ptr<CalculatorKeypadButton> weak = base::sharedFrom(this);
        ui::View::animate(
            0.5, [overlay] { overlay->setAlpha(0); },
            [weak, overlay](bool) {
                // A highlight that came back during the fade keeps its overlay.
                auto self = weak.lock();
                if (self && !self->isHighlighted_)
                    overlay->removeFromSuperview();
            });
    } else if (highlighted) {
        insertSubviewBelow(overlay, label_);
        overlay->setAlpha(1);
    } else {
        overlay->setAlpha(0);
        overlay->removeFromSuperview();
    }
    isHighlighted_ = highlighted;
}

void CalculatorKeypadButton::setIsActive(bool active) {
    if (active == isActive_)
        return;
    isActive_ = active;
    updateLabelTextColor();
    setNeedsDisplay();
}

void CalculatorKeypadButton::setActive(bool active, bool animated) {
    if (active == isActive_)
        return;
    std::shared_ptr<ui::ImageView> snapshot;
    // The picture must be taken before the flag changes, since it has to show the old fill and
    // text. Off screen, or when no picture is made, the key switches at once.
    if (animated && window()) {
        if (auto image = snapshotImage())
            snapshot = base::make<ui::ImageView>(image);
    }
    isActive_ = active;
    updateLabelTextColor();
    setNeedsDisplay();
    if (snapshot && animated) {
        // Added last, the picture covers fill and label, and fading it out reveals the new look.
        // The completion removes it, or it would stay behind as a transparent child.
        snapshot->setFrame(bounds());
        addSubview(snapshot);
        snapshot->setAlpha(1);
        ui::View::animate(
            0.5, [snapshot] { snapshot->setAlpha(0); },
            [snapshot](bool) { snapshot->removeFromSuperview(); });
    }
}

std::optional<std::string> CalculatorKeypadButton::text() const {
    return label_->text();
}

// An absent title is stored as an empty string.
void CalculatorKeypadButton::setText(std::optional<std::string> text) {
    label_->setText(text.value_or(""));
}

std::optional<gfx::AttributedText> CalculatorKeypadButton::attributedText() const {
    if (label_->text().empty() && !label_->hasAttributedText())
        return std::nullopt;
    return gfx::AttributedText::fromAttributedString(label_->attributedText());
}

void CalculatorKeypadButton::setAttributedText(const std::optional<gfx::AttributedText>& text) {
    label_->setAttributedText(text.value_or(gfx::AttributedText()));
}

void CalculatorKeypadButton::setLabelFrame(std::optional<gfx::Rect> frame) {
    labelFrame_ = std::move(frame);
    setNeedsLayout();
}

void CalculatorKeypadButton::layoutSubviews() {
    ui::View::layoutSubviews();
    label_->setFrame(labelFrame_.value_or(bounds()));
    // Sized even while it is outside the view tree, so that it fits when setHighlighted inserts
    // it.
    highlightView_->setFrame(bounds());
}

void CalculatorKeypadButton::draw(gfx::Context& context, const gfx::Rect&) {
    std::optional<gfx::Color> fill =
        isActive_ ? activeFillColor(calculatorButtonID_) : fillColor(calculatorButtonID_);
    if (!fill)
        return;
    context.setFillColor(*fill);
    context.fillPath(roundedShape(bounds()));
}
