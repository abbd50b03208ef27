#pragma once
// A page control: a row of dots, one per page, the current one brighter.
// Tapping on either side of the current dot moves one page that way and sends
// valueChanged. With hidesForSinglePage it shows nothing for one page or none.
// Dots run right to left in a right-to-left layout.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Image.h"
#include "ui/controls/Control.h"

namespace ui {

class PageControl : public Control {
  public:
    static constexpr double DotDiameter = 7;
    static constexpr double DotSpacing = 9;  // between neighbouring dots
    static constexpr double DefaultHeight = 37;

    PageControl();
    explicit PageControl(const gfx::Rect& frame);

    std::string className() const override { return "PageControl"; }

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    // Clamped to the pages; does not send valueChanged.
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);

    gfx::Color pageIndicatorTintColor() const;
    void setPageIndicatorTintColor(std::optional<gfx::Color> color);
    gfx::Color currentPageIndicatorTintColor() const;
    void setCurrentPageIndicatorTintColor(std::optional<gfx::Color> color);

    // The size the dots of `pages` pages need.
    static gfx::Size sizeForNumberOfPages(int pages);
    // Where a page's dot is, in bounds coordinates.
    gfx::Rect rectForPageIndicator(int page) const;

    // --- Hooks for custom indicators -----------------------------------------------------
    // An image drawn instead of the page's dot (null: the dot), for the current
    // page or another one.
    virtual std::shared_ptr<gfx::Image> imageForPage(int page, bool current) const;
    // The rectangle a dot takes (its origin is ignored).
    virtual gfx::Rect indicatorBounds() const { return {0, 0, DotDiameter, DotDiameter}; }
    // Room between neighbouring indicators.
    virtual double indicatorSpacing() const { return DotSpacing; }
    // The width the indicators need: their widths (an image's, else the dot's)
    // and the spacing between them; at least 0.
    virtual double minimumWidth() const;

    // --- Control -------------------------------------------------------------------
    void endTracking(const Touch* touch, const Event* event) override;

    // --- View ------------------------------------------------------------------------
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    std::shared_ptr<View> hitTest(gfx::Point point, const Event* event) override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    std::optional<std::string> accessibilityValue() const override;
    AccessibilityTraits accessibilityTraits() const override;

  private:
    struct Indicator {
        gfx::Rect rect;
        std::shared_ptr<gfx::Image> image;  // null: a dot
    };
    // Every page's indicator, indexed by page.
    std::vector<Indicator> indicatorRects() const;
    void commonInit();
    double indicatorWidth(int page) const;
    bool showsNothing() const { return hidesForSinglePage_ && numberOfPages_ <= 1; }

    int numberOfPages_ = 0;
    int currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<gfx::Color> pageTint_;
    std::optional<gfx::Color> currentPageTint_;
};

}  // namespace ui
