/*
 * Builds one view per bar item and lays the views out in a row over a filled background. Setting
 * the items moves the observers to the new list and rebuilds the views; a change in an observed
 * item or in the display scale rebuilds them again. Rebuilding ends by asking for layout, which
 * places the views by reading items_ and itemViews_ side by side, so the two lists must stay equal
 * in length and order.
 */
#include "ui/controls/Toolbar.h"

#include <algorithm>

#include "base/SelfReference.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/views/Screen.h"

namespace ui {

namespace {

// Falls back to the main screen's scale while the traits give none (zero or less), so that the
// division in draw() has a usable divisor.
double displayScale(const View& view) {
    double scale = view.traitCollection().displayScale();
    return scale > 0 ? scale : Screen::main()->scale();
}

}  // namespace

Toolbar::Toolbar() {
    commonInit();
}

Toolbar::Toolbar(const gfx::Rect& frame) : View(frame) {
    commonInit();
}

Toolbar::~Toolbar() {
    stopObserving();
}

void Toolbar::commonInit() {
    setContentMode(ViewContentMode::Redraw);
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated) {
    (void)animated;  // the row is rebuilt at once
    items_ = std::move(items);
    // Runs after items_ is replaced, since it registers on the new list; the old registrations are
    // found through observed_, not items_.
    observeItems();
    rebuildViews();
}

std::shared_ptr<View> Toolbar::viewForItemAtIndex(size_t index) const {
    return index < itemViews_.size() ? itemViews_[index] : nullptr;
}

void Toolbar::setBarTintColor(std::optional<gfx::Color> color) {
    if (color == barTintColor_)
        return;
    barTintColor_ = color;
    setNeedsDisplay();
}

void Toolbar::stopObserving() {
    for (auto& [weakItem, id] : observed_) {
        // An item that is already gone has no observer left to remove, so its entry is just
        // dropped.
        if (auto item = weakItem.lock())
            item->removeChangeObserver(id);
    }
    observed_.clear();
}

void Toolbar::observeItems() {
    stopObserving();
    for (const auto& item : items_) {
        // An item standing in several places gets one observer, otherwise a single change would
        // rebuild the row once per place.
        bool seen = std::any_of(observed_.begin(), observed_.end(),
                                [&](const auto& entry) { return entry.first.lock() == item; });
        if (seen)
            continue;
        int id = item->addChangeObserver(
            base::weakBlock(this, [](const auto& self) { self->rebuildViews(); }));
        observed_.emplace_back(item, id);
    }
}

void Toolbar::rebuildViews() {
    for (const auto& view : itemViews_) {
        // A view that has since moved to another parent is left where it is.
        if (view && view->superview().get() == this)
            view->removeFromSuperview();
    }
    itemViews_.clear();
    double scale = displayScale(*this);
    for (const auto& item : items_) {
        auto view = item->makeView(scale);
        if (view)
            addSubview(view);
        // Null views are stored too; skipping them would shift the later entries away from their
        // items.
        itemViews_.push_back(view);
    }
    setNeedsLayout();
}

gfx::Size Toolbar::intrinsicContentSize() const {
    return {NoIntrinsicMetric, DefaultHeight};
}

gfx::Size Toolbar::sizeThatFits(gfx::Size size) const {
    return {size.width, DefaultHeight};
}

// Measures first, then places. In a bar 320 wide with two 40-point buttons and two flexible
// spaces, used is 80, free is 320 - 16 - 80 = 224, and each space gets 112.
void Toolbar::layoutSubviews() {
    gfx::Rect b = bounds();
    double used = 0;
    size_t flexible = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        if (item->systemItem() == BarButtonSystemItem::FlexibleSpace)
            ++flexible;
        else if (item->systemItem() == BarButtonSystemItem::FixedSpace)
            used += item->width();
        else if (itemViews_[i])
            used += itemViews_[i]->frame().width();
    }
    // When the items are wider than the bar, free stops at 0: flexible spaces collapse and the row
    // runs past the far edge.
    double free = std::max(0.0, b.width() - 2 * EdgePadding - used);
    double flexibleWidth = flexible > 0 ? free / static_cast<double>(flexible) : 0;
    bool rightToLeft =
        effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    double x = EdgePadding;
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        double width = 0;
        if (item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
            width = flexibleWidth;
        } else if (item->systemItem() == BarButtonSystemItem::FixedSpace) {
            width = item->width();
        } else if (const auto& view = itemViews_[i]) {
            gfx::Rect frame = view->frame();
            width = frame.width();
            // Mirrors the position, not the order of the loop: with a width of 320, x = 8 and a
            // 40-point view, left is 272, which leaves 8 points at the right edge.
            double left = rightToLeft ? b.width() - x - width : x;
            view->setFrame({b.minX() + left, b.minY() + (b.height() - frame.height()) / 2, width,
                            frame.height()});
        }
        x += width;
    }
}

void Toolbar::draw(gfx::Context& context, const gfx::Rect& dirtyRect) {
    (void)dirtyRect;
    gfx::Rect b = bounds();
    context.setFillColor(barTintColor_.value_or(gfx::Color::systemBackground()));
    context.fillRect(b);
    // One device pixel in points, for example 0.5 at scale 2.
    double hairline = 1 / displayScale(*this);
    context.setFillColor(gfx::Color::separator());
    context.fillRect({b.minX(), b.minY(), b.width(), hairline});
}

void Toolbar::traitCollectionDidChange(const std::optional<TraitCollection>& previous) {
    View::traitCollectionDidChange(previous);
    // Views are made for a given scale, so a new scale, or no earlier traits to compare with,
    // means making them again.
    if (!previous || previous->displayScale() != traitCollection().displayScale())
        rebuildViews();
}

}  // namespace ui
