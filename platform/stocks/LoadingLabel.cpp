/*
 * Lays out a text and an optional spinner side by side and sizes the view around them. setText()
 * stores whether the spinner shows, and both the measuring and the layout read that flag, so they
 * agree on the width. The subviews exist only after didCreate(), which must therefore run before a
 * text is set, read or measured.
 */
#include "stocks/LoadingLabel.h"

#include "base/Make.h"
#include "stocks/StocksStyle.h"
#include "ui/text/Label.h"
#include "ui/views/ActivityIndicatorView.h"

LoadingLabel::LoadingLabel() {
    setUserInteractionEnabled(false);
}

void LoadingLabel::didCreate() {
    ui::View::didCreate();
    label_ = base::make<ui::Label>();
    label_->setFont(StocksStyle::sharedStyle().lightFontOfSize(15));
    label_->setTextColor(gfx::Color(1, 1, 1, 0.6));
    indicator_ = base::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Medium);
    indicator_->setColor(gfx::Color(1, 1, 1, 0.8));
    indicator_->setHidden(true);
    addSubview(indicator_);
    addSubview(label_);
}

void LoadingLabel::setText(const std::string& text, bool showingActivity) {
    label_->setText(text);
    showingActivity_ = showingActivity;
    indicator_->setHidden(!showingActivity);
    if (showingActivity)
        indicator_->startAnimating();
    else
        indicator_->stopAnimating();
    gfx::Rect frame = this->frame();
    // Needs the new text and flag already in place; the origin stays where it was.
    frame.size = sizeThatFits({});
    setFrame(frame);
    setNeedsLayout();
}

std::string LoadingLabel::text() const {
    return label_->text();
}

gfx::Size LoadingLabel::sizeThatFits(gfx::Size) const {
    gfx::Size text = label_->sizeThatFits({});
    if (!showingActivity_)
        return text;
    gfx::Size spinner = indicator_->sizeThatFits({});
    // A spinner 20 wide and a text 50 wide need 20 + 6 + 50 = 76.
    return {spinner.width + kSpacing + text.width, std::max(spinner.height, text.height)};
}

void LoadingLabel::layoutSubviews() {
    gfx::Size text = label_->sizeThatFits({});
    double height = bounds().height();
    double x = 0;
    if (showingActivity_) {
        gfx::Size spinner = indicator_->sizeThatFits({});
        bool rtl = effectiveUserInterfaceLayoutDirection() ==
                   ui::UserInterfaceLayoutDirection::RightToLeft;
        // Right to left mirrors the row: in a view 76 wide the 20 wide spinner starts at 56 and
        // the text at 0, which keeps the gap of 6.
        double spinnerX = rtl ? bounds().width() - spinner.width : 0;
        indicator_->setFrame(
            gfx::Rect(spinnerX, (height - spinner.height) / 2, spinner.width, spinner.height));
        x = rtl ? 0 : spinner.width + kSpacing;
    }
    label_->setFrame(gfx::Rect(x, (height - text.height) / 2, text.width, text.height));
}
