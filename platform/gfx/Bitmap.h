#pragma once
// A block of pixels in cairo's ARGB32 format (32-bit native-endian words,
// alpha in the top byte, colour premultiplied by alpha), rows `stride` bytes
// apart. What images hold and what tests probe; not itself drawable state.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gfx/Color.h"

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

// One pixel, unpremultiplied, 8 bits a component.
struct RGBA8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RGBA8&) const = default;
};

class Bitmap {
  public:
    // A cleared (transparent) bitmap; sizes below 1 become 1.
    Bitmap(int width, int height);
    // Adopts a cairo image surface of format ARGB32 or RGB24 (takes a reference).
    explicit Bitmap(cairo_surface_t* imageSurface);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    // Pixel data; call markDirty() after writing through it.
    uint8_t* data();
    const uint8_t* data() const;
    void markDirty();

    // The premultiplied ARGB32 word at (x, y); 0 outside.
    uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t argbPremultiplied);
    // The pixel unpremultiplied.
    RGBA8 rgba8(int x, int y) const;
    Color colorAt(int x, int y) const;
    // Whether every pixel has alpha 255 (or the surface has no alpha channel).
    bool isOpaque() const;

    std::shared_ptr<Bitmap> copy() const;
    cairo_surface_t* surface() const { return surface_; }

  private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

}  // namespace gfx
