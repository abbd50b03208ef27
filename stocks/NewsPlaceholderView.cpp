#include "NewsPlaceholderView.h"

#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/text/Label.h"

NewsPlaceholderView::NewsPlaceholderView() {
    setBackgroundColor(gfx::Color(0.08, 0.08, 0.08));
}

void NewsPlaceholderView::setNewsItems(const std::optional<std::vector<StockNewsItem>>& items) {
    items_ = items;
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
            label->setFont(gfx::Font::systemFont(15));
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
    for (size_t i = 0; i < lines_.size(); ++i)
        lines_[i]->setFrame(gfx::Rect(16, 10 + 26.0 * i, bounds().width() - 32, 22));
}
