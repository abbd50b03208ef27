/*
 * Lays out a section title view and works out its height. A content view and, behind it, an
 * optional background fill the bounds; the label sits in the content view and is made by the first
 * textLabel() call. didCreate has to run first, since the label and both layout methods use
 * contentView_. applyTitleStyle stores the role and the grouped flag, and textInsets turns these
 * into margins that measuring and layout share, so a height from heightThatFits leaves room for
 * the text.
 */
#include "ui/lists/TableViewHeaderFooterView.h"

#include <algorithm>
#include <cmath>

#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/layout/LayoutPriority.h"

namespace ui {

namespace {

constexpr double kHorizontalMargin = 16;

}  // namespace

TableViewHeaderFooterView::TableViewHeaderFooterView(std::optional<std::string> reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)) {}

void TableViewHeaderFooterView::didCreate() {
    View::didCreate();
    contentView_ = base::make<View>(bounds());
    addSubview(contentView_);
}

std::shared_ptr<Label> TableViewHeaderFooterView::textLabel() {
    if (!textLabel_) {
        textLabel_ = base::make<Label>();
        textLabel_->setNumberOfLines(0);
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

void TableViewHeaderFooterView::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_)
        return;
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_)
        insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewHeaderFooterView::applyTitleStyle(Role role, bool grouped) {
    role_ = role;
    grouped_ = grouped;
    auto label = textLabel();
    bool plainHeader = role == Role::Header && !grouped;
    label->setFont(plainHeader ? gfx::Font::systemFont(17, gfx::FontWeight::Semibold)
                               : gfx::Font::systemFont(13));
    label->setTextColor(plainHeader ? gfx::Color::label() : gfx::Color::secondaryLabel());
    // A plain table's title gets a background only if none is set, so a custom one stays; a
    // grouped table's title drops whatever is there.
    if (!grouped && !backgroundView_) {
        auto background = base::make<View>();
        background->setBackgroundColor(gfx::Color::secondarySystemBackground());
        setBackgroundView(background);
    } else if (grouped && backgroundView_) {
        setBackgroundView(nullptr);
    }
    setNeedsLayout();
}

gfx::EdgeInsets TableViewHeaderFooterView::textInsets() const {
    if (role_ == Role::Footer)
        return {8, kHorizontalMargin, 8, kHorizontalMargin};
    if (grouped_)
        return {15, kHorizontalMargin, 7, kHorizontalMargin};
    return {3, kHorizontalMargin, 3, kHorizontalMargin};
}

double TableViewHeaderFooterView::heightThatFits(double width) {
    // The new width has to be laid out before the constraints are measured; the height is kept at
    // 1 or more.
    setBounds({bounds().origin, {width, std::max(bounds().height(), 1.0)}});
    layoutIfNeeded();
    double fitted = contentView_
                        ->systemLayoutSizeFittingSize({width, 0}, LayoutPriorityRequired,
                                                      LayoutPriorityFittingSizeLevel)
                        .height;
    if (!textLabel_ || textLabel_->text().empty())
        return fitted;
    gfx::EdgeInsets in = textInsets();
    double textHeight = textLabel_->sizeThatFits({width - in.horizontal(), 1e6}).height;
    // Rounded up so the last line is not cut: text 15.6 high in a grouped header gives 15.6 + 15 +
    // 7 = 37.6, so 38.
    return std::max(fitted, std::ceil(textHeight + in.vertical()));
}

void TableViewHeaderFooterView::layoutSubviews() {
    View::layoutSubviews();
    gfx::Rect b = {0, 0, bounds().width(), bounds().height()};
    if (backgroundView_)
        backgroundView_->setFrame(b);
    contentView_->setFrame(b);
    if (!textLabel_)
        return;
    gfx::EdgeInsets in = textInsets();
    double width = std::max(0.0, b.width() - in.horizontal());
    // Text taller than the room between the margins is cut to it, and the floor of 0 keeps a tiny
    // view from giving a negative size.
    double height = std::min(textLabel_->sizeThatFits({width, 1e6}).height,
                             std::max(0.0, b.height() - in.vertical()));
    double y;
    if (role_ == Role::Footer)
        y = in.top;
    else if (grouped_)
        y = b.height() - in.bottom - height;
    else
        y = (b.height() - height) / 2;
    textLabel_->setFrame({in.left, y, width, height});
}

}  // namespace ui
