/*
 * Rebuilds one label per headline when the items change and places the labels in fixed rows at
 * layout time. Font size is kept as a flag, so labels made later match existing ones.
 */
#include "NewsPlaceholderView.h"

#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/text/Label.h"

NewsPlaceholderView::NewsPlaceholderView() {
    // The front side's panels show through.
    setBackgroundColor(std::nullopt);
    setClipsToBounds(true);
}

void NewsPlaceholderView::setUseLargerFonts(bool larger) {
    if (larger == largerFonts_)
        return;
    largerFonts_ = larger;
    for (auto& line : lines_)
        line->setFont(gfx::Font::systemFont(larger ? 16 : 15));
    setNeedsLayout();
}

// No value and an empty list both leave no labels, though newsItems() still tells them apart.
void NewsPlaceholderView::setNewsItems(const std::optional<std::vector<StockNewsItem>>& items) {
    items_ = items;
    // Labels leave the view before the vector lets go of them; clearing alone would leave old
    // headlines showing.
    for (auto& line : lines_)
        line->removeFromSuperview();
    lines_.clear();
    if (items_) {
        for (size_t i = 0; i < items_->size() && i < kMaxLines; ++i) {
            auto label = base::make<ui::Label>();
            const auto& item = (*items_)[i];
            label->setText(item.source.empty() ? item.title
                                               : item.title + " \u2014 " + item.source);
            label->setTextColor(gfx::Color(1, 1, 1));
            label->setFont(gfx::Font::systemFont(largerFonts_ ? 16 : 15));
            addSubview(label);
            lines_.push_back(label);
        }
    }
    setNeedsLayout();
}

void NewsPlaceholderView::relayout() {
    ++relayoutCount_;
    setNeedsLayout();
}

void NewsPlaceholderView::layoutSubviews() {
    // Row tops are 14, 42, 70 and 98, with 16 points free at each side.
    for (size_t i = 0; i < lines_.size(); ++i)
        lines_[i]->setFrame(gfx::Rect(16, 14 + 28.0 * i, bounds().width() - 32, 22));
}
