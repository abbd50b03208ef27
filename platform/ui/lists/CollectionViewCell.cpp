/*
 * Stacks up to three views that each fill the cell: the background at index 0, the selected
 * background while the cell is selected or highlighted, and the content view made in didCreate.
 * The state setters and the selected background's setter all end in updateSelectedBackground,
 * which adds or removes that view to match the two flags. didCreate must run before
 * layoutSubviews, which dereferences contentView_.
 */
#include "ui/lists/CollectionViewCell.h"

#include <algorithm>

#include "base/Make.h"

namespace ui {

CollectionViewCell::CollectionViewCell() = default;

CollectionViewCell::CollectionViewCell(const gfx::Rect& frame) : CollectionReusableView(frame) {}

CollectionViewCell::~CollectionViewCell() = default;

void CollectionViewCell::didCreate() {
    CollectionReusableView::didCreate();
    contentView_ = base::make<View>(bounds());
    contentView_->setAutoresizingMask(ViewAutoresizingFlexibleWidth |
                                      ViewAutoresizingFlexibleHeight);
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_)
        return;
    // The old view may have been given another parent since, so it is detached only while it is
    // still a child of this cell.
    if (backgroundView_ && backgroundView_->superview().get() == this)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        insertSubview(backgroundView_, 0);
    }
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (view == selectedBackgroundView_)
        return;
    if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    updateSelectedBackground();
}

void CollectionViewCell::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    updateSelectedBackground();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    updateSelectedBackground();
}

void CollectionViewCell::updateSelectedBackground() {
    if (!selectedBackgroundView_)
        return;
    bool show = selected_ || highlighted_;
    // The superview, not a stored flag, tells whether the view is in place, so going from
    // highlighted to selected leaves it untouched.
    bool shown = selectedBackgroundView_->superview().get() == this;
    if (show == shown)
        return;
    if (!show) {
        selectedBackgroundView_->removeFromSuperview();
        return;
    }
    selectedBackgroundView_->setFrame(bounds());
    // Above the background view, below the content.
    auto it = std::find(subviews().begin(), subviews().end(), contentView_);
    // The content's index is the insertion point: with background and content at 0 and 1, the view
    // goes in at 1 and the content moves to 2.
    insertSubview(selectedBackgroundView_, static_cast<size_t>(it - subviews().begin()));
}

void CollectionViewCell::prepareForReuse() {
    CollectionReusableView::prepareForReuse();
    // Goes through the virtual setters, so subclass overrides see the reset too.
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    const gfx::Rect& all = bounds();
    if (backgroundView_)
        backgroundView_->setFrame(all);
    if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this)
        selectedBackgroundView_->setFrame(all);
    contentView_->setFrame(all);
}

}  // namespace ui
