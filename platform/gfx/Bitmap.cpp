/*
 * Wraps one cairo image surface, holding a reference to it for the object's lifetime, and gives
 * access to its pixels. Both constructors end in the one that takes a surface, which caches the
 * size and stride. Reads flush cairo's pending drawing first, and writes must be followed by
 * markDirty so that cairo notices them. The colour queries and the opacity test build on pixel.
 */
#include "gfx/Bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "base/Assert.h"

namespace gfx {

Bitmap::Bitmap(int width, int height)
    : Bitmap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                        std::max(width, 1),
                                        std::max(height, 1))) {
    // The constructor above took its own reference.
    cairo_surface_destroy(surface_);
}

Bitmap::Bitmap(cairo_surface_t* imageSurface) : surface_(cairo_surface_reference(imageSurface)) {
    // The pixel code relies on four bytes a pixel, which both accepted formats have.
    BASE_ASSERT(cairo_surface_get_type(surface_) == CAIRO_SURFACE_TYPE_IMAGE);
    cairo_format_t format = cairo_image_surface_get_format(surface_);
    BASE_ASSERT(format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24);
    width_ = cairo_image_surface_get_width(surface_);
    height_ = cairo_image_surface_get_height(surface_);
    stride_ = cairo_image_surface_get_stride(surface_);
}

Bitmap::~Bitmap() {
    cairo_surface_destroy(surface_);
}

uint8_t* Bitmap::data() {
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

const uint8_t* Bitmap::data() const {
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

void Bitmap::markDirty() {
    cairo_surface_mark_dirty(surface_);
}

uint32_t Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const uint8_t* row = data() + static_cast<size_t>(y) * stride_;
    uint32_t word;
    // Copies the whole word in native byte order, so the shifts used on it work on any endianness.
    std::memcpy(&word, row + static_cast<size_t>(x) * 4, 4);
    // Cairo leaves the top byte of RGB24 undefined, so alpha is set to 255 here.
    if (cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24)
        word |= 0xff000000u;
    return word;
}

void Bitmap::setPixel(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    uint8_t* row = data() + static_cast<size_t>(y) * stride_;
    std::memcpy(row + static_cast<size_t>(x) * 4, &argb, 4);
    markDirty();
}

RGBA8 Bitmap::rgba8(int x, int y) const {
    uint32_t w = pixel(x, y);
    uint8_t a = w >> 24;
    if (a == 0)
        return {};
    // Divides by alpha, with a / 2 added to round to nearest: component 64 at alpha 128 gives
    // 16384 / 128 = 128. The limit of 255 covers components larger than their alpha.
    auto un = [a](uint32_t c) {
        return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
    };
    return {un((w >> 16) & 0xff), un((w >> 8) & 0xff), un(w & 0xff), a};
}

Color Bitmap::colorAt(int x, int y) const {
    RGBA8 p = rgba8(x, y);
    return Color::fromRGBA8(p.r, p.g, p.b, p.a);
}

bool Bitmap::isOpaque() const {
    if (cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24)
        return true;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if ((pixel(x, y) >> 24) != 0xff)
                return false;
        }
    }
    return true;
}

std::shared_ptr<Bitmap> Bitmap::copy() const {
    cairo_surface_t* s =
        cairo_image_surface_create(cairo_image_surface_get_format(surface_), width_, height_);
    cairo_surface_flush(surface_);
    cairo_surface_flush(s);
    int rows = height_;
    int stride = cairo_image_surface_get_stride(s);
    const uint8_t* src = cairo_image_surface_get_data(surface_);
    uint8_t* dst = cairo_image_surface_get_data(s);
    for (int y = 0; y < rows; ++y) {
        // Each side steps by its own stride, and only the pixels are copied, not the row padding.
        std::memcpy(dst + static_cast<size_t>(y) * stride, src + static_cast<size_t>(y) * stride_,
                    static_cast<size_t>(width_) * 4);
    }
    cairo_surface_mark_dirty(s);
    auto out = std::make_shared<Bitmap>(s);
    // The new Bitmap holds its own reference, so the one from creation is released.
    cairo_surface_destroy(s);
    return out;
}

}  // namespace gfx
