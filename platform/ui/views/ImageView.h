#pragma once
// An image view: draws one image (or its highlighted image while highlighted)
// placed by the view's content mode (scale to fill, aspect fit or fill, centre,
// an edge or a corner). Template images draw in the view's tint colour. Its
// intrinsic size is the image's size. Takes no touches by default. Not an
// animation player.

#include <memory>
#include <string>

#include "gfx/Image.h"
#include "ui/views/View.h"

namespace ui {

class ImageView : public View {
  public:
    ImageView();
    explicit ImageView(const gfx::Rect& frame);
    explicit ImageView(std::shared_ptr<gfx::Image> image,
                       std::shared_ptr<gfx::Image> highlightedImage = nullptr);

    std::string className() const override { return "ImageView"; }

    const std::shared_ptr<gfx::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<gfx::Image> image);
    const std::shared_ptr<gfx::Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<gfx::Image> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // The image drawn now.
    std::shared_ptr<gfx::Image> currentImage() const;

    // Where an image of `imageSize` lands in `bounds` for a content mode.
    static gfx::Rect imageRect(gfx::Size imageSize, const gfx::Rect& bounds, ViewContentMode mode);

    // --- View ------------------------------------------------------------------------
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }
    AccessibilityTraits accessibilityTraits() const override;

  private:
    void commonInit();

    std::shared_ptr<gfx::Image> image_;
    std::shared_ptr<gfx::Image> highlightedImage_;
    bool highlighted_ = false;
};

}  // namespace ui
