#pragma once
// An offscreen drawing target of a given size in points, scale and opacity:
// draw through context(), then makeImage() answers an Image of what was drawn.

#include <functional>
#include <memory>

#include "gfx/Bitmap.h"
#include "gfx/Context.h"
#include "gfx/Image.h"

namespace gfx {

class ImageContext {
  public:
    // An opaque context starts black and has no alpha; otherwise it starts clear.
    explicit ImageContext(Size size, double scale = 1, bool opaque = false);
    ~ImageContext();
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    Context& context() { return *context_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }
    bool isOpaque() const { return opaque_; }
    // The live pixels (what has been drawn so far).
    const Bitmap& bitmap() const { return *bitmap_; }

    // A snapshot of what has been drawn.
    std::shared_ptr<Image> makeImage() const;
    // An image over the live pixels rather than a copy: what is drawn later
    // shows in it. For a target drawn again and again (a cache).
    std::shared_ptr<Image> liveImage() const;

    // Renders once: a fresh context, `draw`, and its image.
    static std::shared_ptr<Image> render(Size size,
                                         double scale,
                                         bool opaque,
                                         const std::function<void(Context&)>& draw);

  private:
    Size size_;
    double scale_;
    bool opaque_;
    std::shared_ptr<Bitmap> bitmap_;
    std::unique_ptr<Context> context_;
};

}  // namespace gfx
