/*
 * Draws a toolbar with a hairline aligned to the list's row separators, and supplies a bar button
 * that can cover itself with a spinner. The button item keeps the spinner state, since its view
 * may not exist yet; didMakeView adds the overlay and applies that state, and later changes find
 * the overlay by its tag.
 */
#include "MQPlaybackToolbar.h"

#include "base/Make.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/views/ActivityIndicatorView.h"
#include "ui/views/Screen.h"

// --- MQBarButtonSpinnerView ---------------------------------------------------------------------

MQBarButtonSpinnerView::MQBarButtonSpinnerView() = default;

void MQBarButtonSpinnerView::didCreate() {
    ui::View::didCreate();
    setTag(Tag);
    setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    // Subviews are placed by layoutSubviews, so autoresizing must not move them as well.
    setAutoresizesSubviews(false);
    background_ = base::make<ui::View>();
    background_->setBackgroundColor(gfx::Color::systemBackground());
    addSubview(background_);
    activityView_ = base::make<ui::ActivityIndicatorView>();
    activityView_->setHidesWhenStopped(true);
    addSubview(activityView_);
    ui::View::setHidden(true);
}

void MQBarButtonSpinnerView::setShown(bool shown) {
    setHidden(!shown);
    if (shown)
        activityView_->startAnimating();
    else
        activityView_->stopAnimating();
}

void MQBarButtonSpinnerView::layoutSubviews() {
    gfx::Rect b = bounds();
    // Leaves 5 points free above and below: a height of 44 gives 34, and heights under 10 give 0
    // instead of a negative size.
    gfx::Rect inner{b.minX(), b.minY() + 5, b.width(), std::max(0.0, b.height() - 10)};
    background_->setFrame(inner);
    activityView_->setFrame(inner);
}

// --- MQSpinnerBarButtonItem ---------------------------------------------------------------------

void MQSpinnerBarButtonItem::didMakeView(ui::View& view) {
    // The overlay's flexible mask takes effect only if its parent resizes subviews.
    view.setAutoresizesSubviews(true);
    auto overlay = base::make<MQBarButtonSpinnerView>();
    overlay->setFrame(view.bounds());
    view.addSubview(overlay);
    updateOverlay();
}

void MQSpinnerBarButtonItem::setIsShowingSpinner(bool showing) {
    if (showing == showingSpinner_)
        return;
    showingSpinner_ = showing;
    // The button cannot be pressed while the spinner shows, and ending the spinner enables it
    // again.
    setEnabled(!showing);
    updateOverlay();
}

void MQSpinnerBarButtonItem::updateOverlay() {
    auto button = view();
    // Without a view the stored flag waits for didMakeView.
    if (!button)
        return;
    for (const auto& subview : button->subviews()) {
        if (subview->tag() == MQBarButtonSpinnerView::Tag) {
            if (auto overlay = std::dynamic_pointer_cast<MQBarButtonSpinnerView>(subview))
                overlay->setShown(showingSpinner_);
        }
    }
}

// --- MQPlaybackToolbar --------------------------------------------------------------------------

MQPlaybackToolbar::MQPlaybackToolbar(const std::shared_ptr<ui::TableViewCell>& containingCell)
    : containingCell_(containingCell) {}

double MQPlaybackToolbar::separatorLineStart() const {
    auto cell = containingCell();
    if (!cell)
        return 0;
    // The cell's own inset wins over the table's; 16 applies when the cell is in no table, and 0
    // when the cell is gone.
    if (cell->separatorInset())
        return cell->separatorInset()->left;
    auto table = cell->tableView();
    return table ? table->separatorInset().left : 16;
}

void MQPlaybackToolbar::draw(gfx::Context& context, const gfx::Rect& rect) {
    double scale = traitCollection().displayScale();
    if (scale <= 0)
        scale = ui::Screen::main()->scale();
    context.setFillColor(gfx::Color::systemBackground());
    context.fillRect(rect);
    // One pixel, in the grey of the row separators (white level 0.784 in light).
    context.setFillColor(gfx::Color::dynamic(gfx::Color::fromWhite(0.784, 1),
                                             gfx::Color::separator().resolved(true)));
    // The centre is offset by half a pixel so that the line fills whole pixels: at scale 2, y is
    // 3.25 and the thickness 0.5, covering 3 to 3.5.
    double y = 3 + 0.5 / scale;
    double thickness = 1 / scale;
    double start = separatorLineStart();
    context.fillRect({start, y - thickness / 2, rect.width() - start, thickness});
}
