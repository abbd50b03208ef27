/*
 * Gives callers an offscreen bitmap to draw on in points: the constructor sizes the surface in
 * pixels and scales cairo to match. makeImage copies the pixels, while liveImage and render wrap
 * the bitmap itself; render needs no copy because its context is gone before the image is made.
 */
#include "gfx/ImageContext.h"

#include <cairo.h>

#include <cmath>

namespace gfx {

ImageContext::ImageContext(Size size, double scale, bool opaque)
    : size_(size), scale_(scale > 0 ? scale : 1), opaque_(opaque) {
    // The small subtraction absorbs rounding noise: 20.0000001 would otherwise round up to 21
    // pixels. Even an empty size gets one pixel.
    int w = std::max(1, static_cast<int>(std::ceil(size.width * scale_ - 1e-6)));
    int h = std::max(1, static_cast<int>(std::ceil(size.height * scale_ - 1e-6)));
    cairo_surface_t* surface =
        cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    bitmap_ = std::make_shared<Bitmap>(surface);
    cairo_surface_destroy(surface);
    cairo_t* cr = cairo_create(bitmap_->surface());
    cairo_scale(cr, scale_, scale_);
    context_ = std::make_unique<Context>(cr, size, scale_);
    cairo_destroy(cr);
}

ImageContext::~ImageContext() = default;

std::shared_ptr<Image> ImageContext::makeImage() const {
    cairo_surface_flush(bitmap_->surface());
    return std::make_shared<Image>(bitmap_->copy(), scale_);
}

std::shared_ptr<Image> ImageContext::liveImage() const {
    cairo_surface_flush(bitmap_->surface());
    return std::make_shared<Image>(bitmap_, scale_);
}

std::shared_ptr<Image> ImageContext::render(Size size,
                                            double scale,
                                            bool opaque,
                                            const std::function<void(Context&)>& draw) {
    ImageContext context(size, scale, opaque);
    draw(context.context());
    context.context_.reset();  // finishes open groups
    return std::make_shared<Image>(context.bitmap_, context.scale_);
}

}  // namespace gfx
