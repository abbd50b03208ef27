/*
 * Keeps two labels in step with the operand, the mode text, the digit budget and the style: a
 * setter stores its value, refreshes the label concerned and asks for layout. Layout places the
 * value first, because the mode label is then hung on the value's baseline. A size change runs in
 * three ordered steps, prepare, animate and complete, during which a picture of the old text is
 * seen and the hidden value label serves only for measuring.
 */
#include "DisplayView.h"

#include <algorithm>

#include "DisplayStringForToken.h"
#include "DrawingExtensions.h"
#include "TokenReference.h"
#include "base/Make.h"

DisplayView::DisplayView(const gfx::Rect& frame) : ui::View(frame) {
    valueLabel_ = base::make<ui::Label>();
    valueLabel_->setTextColor(gfx::Color::white());
    valueLabel_->setTextAlignment(ui::TextAlignment::Right);
    valueLabel_->setAdjustsFontSizeToFitWidth(true);
    modeLabel_ = base::make<ui::Label>();
    modeLabel_->setTextColor(gfx::Color::white());
    modeLabel_->setFont(gfx::Font::systemFont(15, gfx::FontWeight::Regular));
}

void DisplayView::didCreate() {
    ui::View::didCreate();
    addSubview(valueLabel_);
    addSubview(modeLabel_);
}

void DisplayView::setOperand(std::optional<Operand> operand) {
    operand_ = std::move(operand);
    updateLabelText();
}

void DisplayView::setModeLabelText(std::optional<std::string> text) {
    modeLabelText_ = std::move(text);
    modeLabel_->setText(modeLabelText_.value_or(""));
    setNeedsLayout();
}

// The stored operand is formatted again, so digits hidden by a smaller budget can come back.
void DisplayView::setMaximumResultDigits(int64_t digits) {
    maximumResultDigits_ = digits;
    updateLabelText();
}

void DisplayView::setStyle(CalculationViewStyle style) {
    style_ = style;
    // The font comes before the layout, since the fitted size and the baseline both depend on it.
    configureValueLabel();
    setNeedsLayout();
}

void DisplayView::updateLabelText() {
    if (!operand_) {
        valueLabel_->setText("");
    } else {
        auto reference = std::make_shared<TokenReference>(std::make_shared<Operand>(*operand_));
        ExpressionDisplayFormatOptions options;
        options.maxDisplayedDigits = maximumResultDigits_;
        // A typed 1.50 keeps its zero; a computed value shows no padding zeros.
        options.matchOperandFractionDigits = operand_->userEntered();
        valueLabel_->setText(displayStringForToken(reference, options).string());
    }
    setNeedsLayout();
}

bool DisplayView::isLargeTextEnabled() const {
    auto category = traitCollection().preferredContentSizeCategory();
    return category && gfx::isAccessibilityCategory(*category);
}

void DisplayView::configureValueLabel() {
    double base = isCompactDevice() ? 88 : 93;
    gfx::Font font;
    switch (style_) {
        case CalculationViewStyle::Large:
            font = gfx::Font::systemFont(isLargeTextEnabled() ? 140 : base, gfx::FontWeight::Thin);
            break;
        case CalculationViewStyle::Compact:
            font = gfx::Font::systemFont(48, gfx::FontWeight::Light);
            break;
        // Leaves before the font is set, so the label keeps the one it has.
        case CalculationViewStyle::Regular:
            return;
    }
    valueLabel_->setFont(font.withGrade(2));
}

gfx::Rect DisplayView::effectiveValueFrame() const {
    return effectiveTextFrame(*valueLabel_);
}

// The height comes from where the value label stands now, so callers that need the final place
// must move that label first. The horizontal place does not depend on it.
gfx::Rect DisplayView::modeLabelFrame(gfx::Size size) const {
    gfx::Size fitted = modeLabel_->sizeThatFits({0, 0});
    gfx::Rect column{1.5, 1.5, size.width / 10, size.height};
    // Centres the label in a column a tenth of the width: at width 400 the column is 40 wide from
    // 1.5, and a label 30 wide starts at 6.5.
    double x = column.x() + (column.width() - fitted.width) / 2;
    // The mode label's first baseline, for a label of its fitting size.
    double firstBaseline = 0;
    // The baseline is measured by giving the label its fitting size for a moment and putting the
    // old frame back. Animation is off so that the detour is never seen, even inside an animation
    // block.
    ui::View::performWithoutAnimation([&] {
        gfx::Rect old = modeLabel_->frame();
        modeLabel_->setFrame({old.origin, fitted});
        firstBaseline = modeLabel_->firstBaselineOffsetFromTop();
        modeLabel_->setFrame(old);
    });
    double valueBaseline = valueLabel_->frame().y() + lastBaselinePosition(*valueLabel_);
    return {x, valueBaseline - firstBaseline, fitted.width, fitted.height};
}

gfx::Rect DisplayView::labelFrameForSize(gfx::Size size) const {
    double w = size.width;
    double h = size.height;
    gfx::Rect mode = modeLabelFrame(size);
    double available = w - 2 * kDisplaySidePadding;
    // Only the right edge of the mode label is used here, so it does not matter that the value
    // label has not been placed yet.
    if (modeLabelText_)
        available -= mode.maxX();
    gfx::Size fit = valueLabel_->sizeThatFits({std::max(0.0, available), h});
    double leftBound = modeLabelText_ ? mode.maxX() + kDisplaySidePadding : kDisplaySidePadding;
    // Right-aligns the text but never lets it run under the mode label. At width 400 with a mode
    // label ending at 36.5, the left bound is 52.5; text 300 wide starts at 400 - 300 - 16 = 84.
    double x = std::max(w - fit.width - kDisplaySidePadding, leftBound);
    double width = (w - x) - kDisplaySidePadding;
    double height = std::min(fit.height, h);
    double inset = 14;
    if (style_ == CalculationViewStyle::Large)
        inset = isCompactDevice() ? 20 : 32;
    // The first baseline of the label at that size (it shrinks text that is too wide).
    double firstBaseline = 0;
    ui::View::performWithoutAnimation([&] {
        gfx::Rect old = valueLabel_->frame();
        // The trial frame needs the final width, because shrinking the text moves its baseline; y
        // can be 0, as the offset is counted from the label's top.
        valueLabel_->setFrame({x, 0, std::max(0.0, width), height});
        firstBaseline = valueLabel_->firstBaselineOffsetFromTop();
        valueLabel_->setFrame(old);
    });
    // Puts the baseline, not the label's edge, at the inset above the bottom: height 120, inset 20
    // and a baseline offset of 80 give y = 20.
    double y = h - inset - firstBaseline;
    return {x, y, std::max(0.0, width), height};
}

void DisplayView::layoutSubviews() {
    ui::View::layoutSubviews();
    valueLabel_->setFrame(labelFrameForSize(bounds().size));
    modeLabel_->setFrame(modeLabelFrame(bounds().size));
}

void DisplayView::flashValue() {
    // The blocks hold the label itself, so it outlives the animation even if this view does not.
    auto label = valueLabel_;
    ui::View::animate(
        0.1, [label] { label->setAlpha(0); },
        [label](bool) { ui::View::animate(0.1, [label] { label->setAlpha(1); }); });
}

void DisplayView::prepareForSizeTransition() {
    gfx::Rect b = effectiveTextBounds(*valueLabel_);
    gfx::Rect f = b.offsetBy(valueLabel_->frame().x(), valueLabel_->frame().y());
    auto label = valueLabel_;
    auto image = drawInGraphicsContext(f.size, false, [&](gfx::Context& context) {
        // Shifts the drawing so that the text's corner, not the label's, falls on the picture's
        // origin; the picture then covers just the text.
        context.translateBy(-b.x(), -b.y());
        label->draw(context, label->bounds());
    });
    auto snapshot = base::make<ui::ImageView>(f);
    snapshot->setImage(image);
    snapshot->setOpaque(false);
    resizeSnapshot_ = snapshot;
    addSubview(snapshot);
    // Hidden only after it has been drawn into the picture.
    valueLabel_->setHidden(true);
}

void DisplayView::animateTransitionToSize(gfx::Size size) {
    // The label moves first, because the picture's target is read from the label's new frame.
    valueLabel_->setFrame(labelFrameForSize(size));
    if (resizeSnapshot_)
        resizeSnapshot_->setFrame(effectiveTextFrame(*valueLabel_));
}

void DisplayView::completeSizeTransition() {
    valueLabel_->setHidden(false);
    if (resizeSnapshot_) {
        resizeSnapshot_->removeFromSuperview();
        resizeSnapshot_.reset();
    }
}
