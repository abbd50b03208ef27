/*
 * Works out the card frames in prepareLayout and answers later queries from them: the item count,
 * cell attributes, rectangle queries and footer read itemFrames_ or contentSize_, so they are as
 * fresh as the last preparation. Width comes from the collection view's frame, height from the
 * text size and the stacking flag. A new footer size invalidates the layout by itself, while a new
 * stacking flag is only stored and takes effect at the next preparation.
 */
#include "XECardLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "XEWeatherCollectionViewCell.h"
#include "gfx/Font.h"
#include "ui/app/Application.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/views/Screen.h"

namespace {

gfx::ContentSizeCategory userContentSizeCategory() {
    return ui::Screen::main()->traitCollection().effectiveContentSizeCategory();
}

}  // namespace

bool XECardLayout::shouldScale() {
    // Relies on the categories being ordered from small to large. Large itself does not scale.
    return userContentSizeCategory() > gfx::ContentSizeCategory::Large;
}

double XECardLayout::itemHeight(bool stacked) {
    if (!shouldScale())
        return kItemHeight;
    auto category = userContentSizeCategory();
    // The base values 51 and 33 add up to 84, the same as kItemHeight, so scaled heights grow from
    // the fixed one. Stacking adds 45 before scaling, and only here: at unscaled sizes the flag
    // has no effect on the height.
    double height = gfx::Font::scaledValue(gfx::TextStyle::Subheadline, 51, category) +
                    gfx::Font::scaledValue(gfx::TextStyle::Title1, 33, category);
    if (stacked)
        height += gfx::Font::scaledValue(gfx::TextStyle::Title1, 45, category);
    return height;
}

double XECardLayout::viewTextTopMargin() const {
    auto app = ui::Application::shared();
    if (!app || app->isStatusBarHidden())
        return 0;
    return app->statusBarFrame().size.height;
}

double XECardLayout::textTopMarginForItemAtIndexPath(const ui::IndexPath& indexPath) const {
    return indexPath.item() == 0 ? viewTextTopMargin() : 0;
}

gfx::Rect XECardLayout::frameForItem(int64_t item) const {
    double h = itemSize_.height, w = itemSize_.width, m = viewTextTopMargin();
    // Only the first card contains the margin; the others are pushed down by it. With h = 84 and m
    // = 20, card 0 spans 0 to 104, card 1 starts at 104 and card 2 at 188.
    if (item == 0)
        return {0, 0, w, h + m};
    return {0, static_cast<double>(item) * h + m, w, h};
}

std::shared_ptr<ui::CollectionView> XECardLayout::collectionView() const {
    if (auto view = ui::CollectionViewLayout::collectionView())
        return view;
    auto d = layoutDelegate();
    // The cast is needed because the delegate takes a mutable layout. With neither an installed
    // view nor a delegate the result is null, which prepareLayout turns into zero width and no
    // cards.
    return d ? d->collectionViewForLayout(const_cast<XECardLayout&>(*this)) : nullptr;
}

void XECardLayout::setFooterReferenceSize(gfx::Size size) {
    if (size == footerReferenceSize_)
        return;
    footerReferenceSize_ = size;
    invalidateLayout();
}

int64_t XECardLayout::targetIndexForProposedStartIndex(int64_t proposed, const gfx::Rect&) {
    return proposed;
}

void XECardLayout::prepareLayout() {
    ui::CollectionViewLayout::prepareLayout();
    cachedAttributes_.clear();
    auto view = collectionView();
    // Must be set before the frames are built, since frameForItem reads itemSize_.
    itemSize_ = {view ? view->frame().size.width : 0, itemHeight(shouldStackCityView_)};
    int64_t count = view && view->numberOfSections() > 0 ? view->numberOfItemsInSection(0) : 0;
    itemFrames_.resize(static_cast<size_t>(std::max<int64_t>(count, 0)));
    // Three cards of 84 with a margin of 20 and a footer of 40 give 252 + 20 + 40 = 312. An empty
    // list has no first card to hold the margin, so it is left out.
    contentSize_ = {itemSize_.width, static_cast<double>(count) * itemSize_.height +
                                         (count > 0 ? viewTextTopMargin() : 0) +
                                         footerReferenceSize_.height};
    for (int64_t i = 0; i < count; ++i)
        itemFrames_[static_cast<size_t>(i)] = frameForItem(i);
}

ui::CollectionViewLayoutAttributesPtr XECardLayout::layoutAttributesForItemAtIndexPath(
    const ui::IndexPath& indexPath) {
    if (indexPath.section != 0 || indexPath.item() < 0 || indexPath.item() >= numberOfItems())
        return nullptr;
    // The lookup inserts an empty entry on first use, which is then filled, so repeated queries
    // between two preparations share one attributes object.
    auto& attributes = cachedAttributes_[indexPath];
    if (!attributes)
        attributes =
            makeLayoutAttributes(ui::CollectionElementCategory::Cell, std::nullopt, indexPath);
    attributes->setFrame(itemFrames_[static_cast<size_t>(indexPath.item())]);
    return attributes;
}

ui::CollectionViewLayoutAttributesPtr XECardLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind,
    const ui::IndexPath& indexPath) {
    if (kind != ui::CollectionElementKindSectionFooter || indexPath.section != 0)
        return nullptr;
    auto attributes =
        makeLayoutAttributes(ui::CollectionElementCategory::SupplementaryView, kind, indexPath);
    gfx::Size footer = footerReferenceSize_;
    // Centred and rounded down to a whole point, at the very bottom of the content: a footer 100
    // wide in 375 starts at 137, not 137.5.
    attributes->setFrame({std::floor((contentSize_.width - footer.width) / 2),
                          contentSize_.height - footer.height, footer.width, footer.height});
    return attributes;
}

std::vector<ui::CollectionViewLayoutAttributesPtr> XECardLayout::layoutAttributesForElementsInRect(
    const gfx::Rect& rect) {
    std::vector<ui::CollectionViewLayoutAttributesPtr> found;
    int64_t count = numberOfItems();
    bool reachesLast = count == 0;
    if (count > 0) {
        int64_t first = -1, last = -1;
        for (int64_t i = 0; i < count; ++i) {
            if (itemFrames_[static_cast<size_t>(i)].intersects(rect)) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        // An override may move the start away from the first card met. The end is then kept from
        // falling before the start or past the last card.
        int64_t start = targetIndexForProposedStartIndex(std::max<int64_t>(first, 0), rect);
        int64_t end = std::min(std::max(last, start), count - 1);
        for (int64_t i = start; i <= end; ++i)
            found.push_back(layoutAttributesForItemAtIndexPath({0, i}));
        reachesLast = end == count - 1;
    }
    // The footer goes with the last card: it is added when the range ends there, or when there are
    // no cards.
    if (footerReferenceSize_.height > 0 && reachesLast)
        found.push_back(layoutAttributesForSupplementaryViewOfKind(
            ui::CollectionElementKindSectionFooter, {0, 0}));
    return found;
}

double XECardLayout::cityViewPanOffsetForCell(XEWeatherCollectionViewCell& cell,
                                              const ui::IndexPath& indexPath,
                                              gfx::Point contentOffset) {
    double m = viewTextTopMargin();
    // How far the card's own text top has scrolled above the status bar's lower edge. With a
    // margin of 20, card 1 at y = 104 and an offset of 100, this is 20 + (100 - 104) = 16. Card 0
    // already holds the margin, so for it the result is simply the offset. Values outside 0 to
    // margin plus height give 0.
    double r =
        m - textTopMarginForItemAtIndexPath(indexPath) + (contentOffset.y - cell.frame().minY());
    return r >= 0 && r <= m + cell.frame().size.height ? r : 0;
}

std::string XECardLayout::description() const {
    std::string text = fmt::format("<XECardLayout {}>", static_cast<const void*>(this));
    text += fmt::format("Number of items:{}\n", itemFrames_.size());
    for (const auto& frame : itemFrames_)
        text += fmt::format("({}, {}, {}, {})\n", frame.origin.x, frame.origin.y, frame.size.width,
                            frame.size.height);
    return text;
}
