/*
 * Stacks two centred texts and a button in a table row and measures that same stack for the row's
 * height. didCreate() makes the views, setTexts() fills them, and both layoutSubviews() and
 * heightThatFits() go through layoutAtWidth(), so the measured height and the placed frames follow
 * one calculation.
 */
#include "healthui/PVCallToActionTableViewCell.h"

#include <algorithm>

#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "healthui/PVUIUtilities.h"

namespace healthui {

namespace {
constexpr double kMargin = 20;
constexpr double kSpacing = 10;
constexpr double kButtonHeight = 44;
}  // namespace

PVCallToActionTableViewCell::PVCallToActionTableViewCell(ui::TableViewCellStyle style,
                                                         std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void PVCallToActionTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    titleLabel_ = base::make<ui::Label>();
    titleLabel_->setFont(
        gfx::Font::preferred(gfx::TextStyle::Title2).withWeight(gfx::FontWeight::Bold));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    bodyLabel_ = base::make<ui::Label>();
    bodyLabel_->setFont(gfx::Font::preferred(gfx::TextStyle::Body));
    bodyLabel_->setTextColor(gfx::Color::secondaryLabel());
    bodyLabel_->setTextAlignment(gfx::TextAlignment::Center);
    bodyLabel_->setNumberOfLines(0);
    actionButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
    actionButton_->setTintColor(PVHealthKeyColor());
    // The casts give the braced list one element type, which the loop needs to deduce it from
    // labels and a button.
    for (const std::shared_ptr<ui::View>& view :
         {std::static_pointer_cast<ui::View>(titleLabel_),
          std::static_pointer_cast<ui::View>(bodyLabel_),
          std::static_pointer_cast<ui::View>(actionButton_)})
        contentView()->addSubview(view);
}

void PVCallToActionTableViewCell::setTexts(const std::string& title,
                                           const std::string& body,
                                           const std::string& button) {
    titleLabel_->setText(title);
    bodyLabel_->setText(body);
    actionButton_->setTitle(button, ui::ControlStateNormal);
    setNeedsLayout();
}

void PVCallToActionTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    // Drops the previous row's action, so the owner must add its target again each time it reuses
    // the cell. The texts stay until setTexts() replaces them.
    actionButton_->removeAllTargets();
}

// An empty text takes neither height nor spacing. At width 320 the inner width is 280; a title 28
// high and a body 44 high put the button at 20 + 28 + 10 + 44 + 10 = 112, for a total of 112 + 44
// + 20 = 176. With both texts empty the total is 84.
double PVCallToActionTableViewCell::layoutAtWidth(double width, bool apply) {
    const double inner = std::max(0.0, width - 2 * kMargin);
    double y = kMargin;
    for (const auto& label : {titleLabel_, bodyLabel_}) {
        if (label->text().empty())
            continue;
        const double height = label->sizeThatFits({inner, 10000}).height;
        if (apply)
            label->setFrame({kMargin, y, inner, height});
        y += height + kSpacing;
    }
    if (apply)
        actionButton_->setFrame({kMargin, y, inner, kButtonHeight});
    return y + kButtonHeight + kMargin;
}

void PVCallToActionTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    layoutAtWidth(contentView()->bounds().size.width, true);
}

double PVCallToActionTableViewCell::heightThatFits(double width) {
    return layoutAtWidth(width, false);
}

}  // namespace healthui
