/*
 * Chooses one image for the current highlight state and draws it where the content mode puts it.
 * The choice is made in currentImage(), which sizing and drawing both ask, so the reported size
 * and the pixels agree. Setters compare, store and invalidate; the placement is worked out afresh
 * by imageRect on each draw.
 */
#include "ui/views/ImageView.h"

#include <algorithm>

namespace ui {

ImageView::ImageView() {
    commonInit();
}

ImageView::ImageView(const gfx::Rect& frame) : View(frame) {
    commonInit();
}

ImageView::ImageView(std::shared_ptr<gfx::Image> image,
                     std::shared_ptr<gfx::Image> highlightedImage)
    : image_(std::move(image)), highlightedImage_(std::move(highlightedImage)) {
    commonInit();
    // A highlighted image given alone does not size the frame.
    if (image_)
        setFrame({{0, 0}, image_->size()});
}

void ImageView::commonInit() {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void ImageView::setImage(std::shared_ptr<gfx::Image> image) {
    if (image == image_)
        return;
    // A missing image on either side counts as a size change, because the intrinsic size then
    // moves to or from NoIntrinsicMetric. Swapping two images of equal size only redraws.
    bool sizeChanged = !image || !image_ || image->size() != image_->size();
    image_ = std::move(image);
    if (sizeChanged)
        invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<gfx::Image> image) {
    if (image == highlightedImage_)
        return;
    highlightedImage_ = std::move(image);
    // While not highlighted this image is not on show, so storing it is enough; setHighlighted
    // invalidates once it comes into use.
    if (highlighted_) {
        invalidateIntrinsicContentSize();
        setNeedsDisplay();
    }
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    if (highlightedImage_) {
        invalidateIntrinsicContentSize();
        setNeedsDisplay();
    }
}

std::shared_ptr<gfx::Image> ImageView::currentImage() const {
    if (highlighted_ && highlightedImage_)
        return highlightedImage_;
    return image_;
}

gfx::Rect ImageView::imageRect(gfx::Size size, const gfx::Rect& b, ViewContentMode mode) {
    double w = size.width, h = size.height;
    switch (mode) {
        case ViewContentMode::ScaleToFill:
        case ViewContentMode::Redraw:
            return b;
        case ViewContentMode::ScaleAspectFit:
        case ViewContentMode::ScaleAspectFill: {
            if (w <= 0 || h <= 0)
                return b;
            // A 100x50 image in 200x200 bounds gives sx 2 and sy 4. Fit takes 2, so 200x100 with
            // 50 free above and below; fill takes 4, so 400x200 reaching 100 past each side.
            double sx = b.width() / w, sy = b.height() / h;
            double s =
                mode == ViewContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            w *= s;
            h *= s;
            return {b.midX() - w / 2, b.midY() - h / 2, w, h};
        }
        case ViewContentMode::Center:
            return {b.midX() - w / 2, b.midY() - h / 2, w, h};
        case ViewContentMode::Top:
            return {b.midX() - w / 2, b.minY(), w, h};
        case ViewContentMode::Bottom:
            return {b.midX() - w / 2, b.maxY() - h, w, h};
        case ViewContentMode::Left:
            return {b.minX(), b.midY() - h / 2, w, h};
        case ViewContentMode::Right:
            return {b.maxX() - w, b.midY() - h / 2, w, h};
        case ViewContentMode::TopLeft:
            return {b.minX(), b.minY(), w, h};
        case ViewContentMode::TopRight:
            return {b.maxX() - w, b.minY(), w, h};
        case ViewContentMode::BottomLeft:
            return {b.minX(), b.maxY() - h, w, h};
        case ViewContentMode::BottomRight:
            return {b.maxX() - w, b.maxY() - h, w, h};
    }
    // Reached by a mode value that no case lists; it is treated like scale to fill.
    return b;
}

gfx::Size ImageView::intrinsicContentSize() const {
    auto image = currentImage();
    if (!image)
        return {NoIntrinsicMetric, NoIntrinsicMetric};
    return image->size();
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const {
    auto image = currentImage();
    return image ? image->size() : gfx::Size{0, 0};
}

void ImageView::draw(gfx::Context& context, const gfx::Rect&) {
    auto image = currentImage();
    if (!image)
        return;
    gfx::Rect r = imageRect(image->size(), bounds(), contentMode());
    if (r.isEmpty())
        return;
    // Template images take the tint the renderer set on the context.
    if (image->flipsForRightToLeftLayoutDirection() &&
        effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft) {
        context.save();
        // Mirrors about the vertical centre line of r: x goes to 2 * midX - x, so r lands on
        // itself with left and right swapped. For r from 10 to 30, x = 10 goes to 40 - 10 = 30.
        context.translateBy(2 * r.midX(), 0);
        context.scaleBy(-1, 1);
        context.drawImage(*image, r);
        context.restore();
        return;
    }
    context.drawImage(*image, r);
}

AccessibilityTraits ImageView::accessibilityTraits() const {
    return View::accessibilityTraits() | AccessibilityTraitImage;
}

}  // namespace ui
