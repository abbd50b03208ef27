/*
 * Shows a title and an optional message as one block centred vertically in the view. The
 * constructor only stores the text; didCreate builds the labels, so it has to run before either
 * setter or a layout pass. The setters update the stored value and its label together and ask for
 * layout, which measures both texts again.
 */
#include "healthui/PVContentUnavailableView.h"

#include <algorithm>

#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/text/Label.h"

namespace healthui {
namespace {
constexpr double kMargin = 20;
constexpr double kGap = 8;
}  // namespace

PVContentUnavailableView::PVContentUnavailableView(gfx::Rect frame,
                                                   std::string title,
                                                   int64_t style)
    : ui::View(frame), title_(std::move(title)), style_(style) {}

void PVContentUnavailableView::didCreate() {
    ui::View::didCreate();
    setBackgroundColor(style_ == 1 ? gfx::Color::systemGroupedBackground()
                                   : gfx::Color::systemBackground());
    titleLabel_ = base::make<ui::Label>();
    titleLabel_->setFont(gfx::Font::systemFont(28, gfx::FontWeight::Medium));
    titleLabel_->setTextColor(gfx::Color::secondaryLabel());
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setText(title_);
    addSubview(titleLabel_);
    messageLabel_ = base::make<ui::Label>();
    messageLabel_->setPreferredFont(gfx::TextStyle::Body);
    messageLabel_->setTextColor(gfx::Color::secondaryLabel());
    messageLabel_->setTextAlignment(ui::TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    // Hidden until a message is set, which also keeps its height and the gap out of the centring.
    messageLabel_->setHidden(true);
    addSubview(messageLabel_);
}

void PVContentUnavailableView::setTitle(std::string title) {
    title_ = std::move(title);
    titleLabel_->setText(title_);
    setNeedsLayout();
}

void PVContentUnavailableView::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    messageLabel_->setText(message_.value_or(""));
    // Only nullopt hides the label. An empty string leaves it visible, so layout still adds the
    // gap for it.
    messageLabel_->setHidden(!message_);
    setNeedsLayout();
}

void PVContentUnavailableView::layoutSubviews() {
    ui::View::layoutSubviews();
    const auto size = bounds().size;
    // Clamped because a view narrower than both margins, 40 points, would otherwise give a
    // negative width.
    const double width = std::max(0.0, size.width - 2 * kMargin);
    const auto titleSize = titleLabel_->sizeThatFits({width, 0});
    double height = titleSize.height;
    gfx::Size messageSize;
    if (!messageLabel_->isHidden()) {
        messageSize = messageLabel_->sizeThatFits({width, 0});
        height += kGap + messageSize.height;
    }
    // With height 200, a title of 34 and a message of 40, the block is 82 tall: the title starts
    // at 59 and the message at 101. A block taller than the view gives a negative y and overflows
    // equally at top and bottom.
    double y = (size.height - height) / 2;
    titleLabel_->setFrame({kMargin, y, width, titleSize.height});
    y += titleSize.height + kGap;
    if (!messageLabel_->isHidden())
        messageLabel_->setFrame({kMargin, y, width, messageSize.height});
}

}  // namespace healthui
