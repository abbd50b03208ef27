/*
 * Lays out, draws and tracks a centred row of page indicators. indicatorRects() is the one source
 * of positions: drawing, rectForPageIndicator() and, through it, the tap handling all use it, so a
 * tap is judged against what is on screen. Subclasses change the look through the image, size and
 * spacing hooks, which feed both the widths and the positions. A page set by code only redraws,
 * while one chosen by a tap also sends actions.
 */
#include "ui/controls/PageControl.h"

#include <algorithm>

#include "ui/views/Touch.h"

namespace ui {

PageControl::PageControl() {
    commonInit();
}

PageControl::PageControl(const gfx::Rect& frame) : Control(frame) {
    commonInit();
}

void PageControl::commonInit() {
    setOpaque(false);
    setIsAccessibilityElement(true);
}

void PageControl::setNumberOfPages(int pages) {
    pages = std::max(0, pages);
    if (pages == numberOfPages_)
        return;
    numberOfPages_ = pages;
    // Going from 5 pages to 3 while on page 4 moves to page 2; with no pages the current page is
    // 0. No action is sent for this.
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, pages - 1));
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    // The inner max keeps the upper bound at 0 when there are no pages; std::clamp needs it not to
    // be below the lower one.
    page = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    if (page == currentPage_)
        return;
    currentPage_ = page;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    setNeedsDisplay();
}

gfx::Color PageControl::pageIndicatorTintColor() const {
    // Without a colour of its own the control falls back to this default, so setting nullopt
    // brings it back.
    return pageTint_.value_or(gfx::Color::fromWhite(1, 0.3));
}

void PageControl::setPageIndicatorTintColor(std::optional<gfx::Color> color) {
    pageTint_ = color;
    setNeedsDisplay();
}

gfx::Color PageControl::currentPageIndicatorTintColor() const {
    return currentPageTint_.value_or(gfx::Color::white());
}

void PageControl::setCurrentPageIndicatorTintColor(std::optional<gfx::Color> color) {
    currentPageTint_ = color;
    setNeedsDisplay();
}

gfx::Size PageControl::sizeForNumberOfPages(int pages) {
    if (pages <= 0)
        return {0, DefaultHeight};
    // Three pages need 3 * 7 + 2 * 9 = 39. Being static, this counts plain dots and knows nothing
    // of a subclass's images or spacing.
    return {pages * DotDiameter + (pages - 1) * DotSpacing, DefaultHeight};
}

gfx::Rect PageControl::rectForPageIndicator(int page) const {
    auto rects = indicatorRects();
    if (page >= 0 && page < static_cast<int>(rects.size()))
        return rects[static_cast<size_t>(page)].rect;
    // Past the last indicator.
    gfx::Rect b = bounds();
    // An index outside the pages, negative ones included, gets an empty rectangle at mid height;
    // with no pages it lies in the centre.
    double end = rects.empty() ? b.midX() : rects.back().rect.maxX() + indicatorSpacing();
    return {end, b.midY(), 0, 0};
}

std::vector<PageControl::Indicator> PageControl::indicatorRects() const {
    gfx::Rect b = bounds();
    bool rtl = effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    // Half the row goes on each side of the middle: three dots (39 wide) in bounds 100 wide start
    // at 50 - 19.5 = 30.5.
    double x = b.midX() - minimumWidth() / 2;
    double spacing = indicatorSpacing();
    gfx::Rect dot = indicatorBounds();
    std::vector<Indicator> rects(static_cast<size_t>(std::max(numberOfPages_, 0)));
    // Indicators may differ in width, so each one starts where the last ended;
    // one pass asks each page for its image once.
    for (int slot = 0; slot < numberOfPages_; ++slot) {
        // Slots run from left to right while results are stored by page: with three pages right to
        // left, slot 0 holds page 2.
        int at = rtl ? numberOfPages_ - 1 - slot : slot;
        auto image = imageForPage(at, at == currentPage_);
        double w = image ? image->size().width : dot.size.width;
        double h = image ? image->size().height : dot.size.height;
        rects[static_cast<size_t>(at)] = {{x, b.midY() - h / 2, w, h}, std::move(image)};
        x += w + spacing;
    }
    return rects;
}

std::shared_ptr<gfx::Image> PageControl::imageForPage(int, bool) const {
    return nullptr;
}

double PageControl::indicatorWidth(int page) const {
    // Asks for the image with the same arguments as indicatorRects(), so the summed width matches
    // the row that is laid out.
    if (auto image = imageForPage(page, page == currentPage_))
        return image->size().width;
    return indicatorBounds().size.width;
}

double PageControl::minimumWidth() const {
    double total = 0;
    // Each indicator adds a spacing, one too many, which is taken off after the loop: two dots
    // give 2 * 16 - 9 = 23. With no pages that would be negative, hence the max.
    for (int i = 0; i < numberOfPages_; ++i)
        total += indicatorWidth(i) + indicatorSpacing();
    return std::max(total - indicatorSpacing(), 0.0);
}

gfx::Size PageControl::intrinsicContentSize() const {
    if (showsNothing())
        return {0, 0};
    return {minimumWidth(), DefaultHeight};
}

gfx::Size PageControl::sizeThatFits(gfx::Size) const {
    return intrinsicContentSize();
}

std::shared_ptr<View> PageControl::hitTest(gfx::Point point, const Event* event) {
    if (showsNothing())
        return nullptr;
    return Control::hitTest(point, event);
}

void PageControl::endTracking(const Touch* touch, const Event*) {
    if (!touch || numberOfPages_ <= 1)
        return;
    gfx::Point p = touch->locationInView(this);
    // A touch that ends outside the control changes nothing.
    if (!bounds().contains(p))
        return;
    bool rtl = effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    bool rightSide = p.x > rectForPageIndicator(currentPage_).midX();
    // A tap on the right goes forward left to right and back right to left; exactly on the current
    // indicator's middle counts as the left side.
    int step = (rightSide != rtl) ? 1 : -1;
    int page = std::clamp(currentPage_ + step, 0, numberOfPages_ - 1);
    // At either end the clamp gives the same page back, and no action is sent.
    if (page == currentPage_)
        return;
    // Stored before the actions go out, so a handler reads the new page.
    currentPage_ = page;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged | ControlEventPrimaryActionTriggered);
}

void PageControl::draw(gfx::Context& context, const gfx::Rect&) {
    if (showsNothing())
        return;
    auto rects = indicatorRects();
    for (int i = 0; i < numberOfPages_; ++i) {
        const auto& indicator = rects[static_cast<size_t>(i)];
        if (indicator.image) {
            // An image is drawn as it is; the tint colours apply to dots only.
            context.drawImage(*indicator.image, indicator.rect);
            continue;
        }
        context.setFillColor(i == currentPage_ ? currentPageIndicatorTintColor()
                                               : pageIndicatorTintColor());
        context.fillEllipse(indicator.rect);
    }
}

std::optional<std::string> PageControl::accessibilityValue() const {
    if (auto value = Control::accessibilityValue())
        return value;
    if (numberOfPages_ == 0)
        return std::nullopt;
    // Pages count from 0 but are read out from 1: page 0 of 3 gives "Page 1 of 3".
    return "Page " + std::to_string(currentPage_ + 1) + " of " + std::to_string(numberOfPages_);
}

AccessibilityTraits PageControl::accessibilityTraits() const {
    return Control::accessibilityTraits() | AccessibilityTraitAdjustable;
}

}  // namespace ui
