#pragma once
// An immutable picture: a bitmap of pixels with a scale (pixels per point), a
// rendering mode (template images draw as a mask tinted with a colour) and,
// when resizable, cap insets for nine-part drawing. Held in std::shared_ptr;
// the variants (withRenderingMode, resizable…) share the pixels.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "gfx/Bitmap.h"
#include "gfx/Geometry.h"

namespace gfx {

enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };
// How the middle parts of a resizable image fill their space.
enum class ImageResizingMode { Tile, Stretch };

class Image {
  public:
    // Wraps pixels at a scale (pixels per point).
    explicit Image(std::shared_ptr<const Bitmap> bitmap, double scale = 1);

    // PNG files and bytes. Errors carry the path in kFilePathKey.
    static base::Result<std::shared_ptr<Image>> readPNG(const std::string& path, double scale = 1);
    static base::Result<std::shared_ptr<Image>> decodePNG(const std::vector<uint8_t>& bytes,
                                                          double scale = 1);
    // A PNG read with the scale taken from an "@2x"/"@3x" suffix of the file name.
    static base::Result<std::shared_ptr<Image>> named(const std::string& path);
    [[nodiscard]] std::optional<base::Error> writePNG(const std::string& path) const;
    std::vector<uint8_t> encodePNG() const;

    // An image of zero size that draws nothing (for "no hairline" and the
    // like); it holds one transparent pixel.
    static std::shared_ptr<Image> empty();

    // Size in points (pixels / scale; zero for empty()), and in pixels.
    Size size() const;
    double scale() const { return scale_; }
    int pixelWidth() const { return bitmap_->width(); }
    int pixelHeight() const { return bitmap_->height(); }
    const Bitmap& bitmap() const { return *bitmap_; }
    std::shared_ptr<const Bitmap> sharedBitmap() const { return bitmap_; }
    bool isOpaque() const;

    ImageRenderingMode renderingMode() const { return renderingMode_; }
    // Whether drawing uses the pixels as a mask for a tint colour.
    bool isTemplate() const { return renderingMode_ == ImageRenderingMode::AlwaysTemplate; }
    std::shared_ptr<Image> withRenderingMode(ImageRenderingMode mode) const;
    // A copy that is always drawn in `tint` (the pixels' alpha as a mask).
    std::shared_ptr<Image> withTintColor(const Color& tint) const;
    const std::optional<Color>& tintColor() const { return tint_; }

    // Resizable images: the caps (points) are drawn unscaled, the middle parts
    // stretched or tiled.
    std::shared_ptr<Image> resizable(const EdgeInsets& capInsets,
                                     ImageResizingMode mode = ImageResizingMode::Tile) const;
    // The classic form: a left cap and a top cap, with a one-point middle.
    std::shared_ptr<Image> stretchable(double leftCapWidth, double topCapHeight) const;
    bool isResizable() const { return resizable_; }
    const EdgeInsets& capInsets() const { return capInsets_; }
    ImageResizingMode resizingMode() const { return resizingMode_; }

    // A copy that image views mirror sideways in right-to-left layouts.
    std::shared_ptr<Image> imageFlippedForRightToLeftLayoutDirection() const;
    bool flipsForRightToLeftLayoutDirection() const { return flipsForRightToLeft_; }

    // The same pixels read at another scale.
    std::shared_ptr<Image> withScale(double scale) const;
    // A copy resampled to `size` points at `scale`.
    std::shared_ptr<Image> resized(Size size, double scale) const;

  private:
    std::shared_ptr<const Bitmap> bitmap_;
    std::shared_ptr<std::atomic<int>> opaque_;  // -1 unknown, shared by the variants
    double scale_ = 1;
    bool empty_ = false;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
    std::optional<Color> tint_;
    bool resizable_ = false;
    EdgeInsets capInsets_;
    ImageResizingMode resizingMode_ = ImageResizingMode::Tile;
    bool flipsForRightToLeft_ = false;
};

}  // namespace gfx
