/*
 * Reads, writes and resamples PNG pictures and makes variants of them. Loading goes from cairo's
 * surface through adopt into a Bitmap, which an Image then holds as const. Most variants are
 * copies of the Image object with a few fields changed, so they share the bitmap and the cached
 * opacity answer; resized draws new pixels instead. Cairo's status codes become base::Error values
 * in the readers and in writePNG.
 */
#include "gfx/Image.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <regex>

#include "base/Assert.h"

namespace gfx {

namespace {

constexpr const char* kImageErrorDomain = "gfx.image";

base::Error imageError(cairo_status_t status, const std::string& what, const std::string& path) {
    std::map<std::string, std::string> info{
        {base::Error::kDescriptionKey, what + ": " + cairo_status_to_string(status)}};
    if (!path.empty())
        info[base::Error::kFilePathKey] = path;
    return base::Error(kImageErrorDomain, static_cast<int64_t>(status), info);
}

// Cairo reads PNGs as ARGB32 or RGB24; anything else is converted.
std::shared_ptr<const Bitmap> adopt(cairo_surface_t* surface) {
    // Takes over the caller's reference to the surface: it is given up below on both routes, so
    // the caller must not use the surface afterwards.
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(converted);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        surface = converted;
    }
    auto bitmap = std::make_shared<Bitmap>(surface);
    cairo_surface_destroy(surface);
    return bitmap;
}

struct ByteReader {
    const std::vector<uint8_t>* bytes;
    size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<ByteReader*>(closure);
    // Asking for more than is left fails the read, so truncated data ends as an error from
    // decodePNG instead of a read past the vector.
    if (r->offset + length > r->bytes->size())
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->offset, length);
    r->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// A scale of zero or less becomes 1, which keeps size() from dividing by zero. The opacity cell
// sits behind a pointer so that copies of this image share it.
Image::Image(std::shared_ptr<const Bitmap> bitmap, double scale)
    : bitmap_(std::move(bitmap)),
      opaque_(std::make_shared<std::atomic<int>>(-1)),
      scale_(scale > 0 ? scale : 1) {
    BASE_ASSERT(bitmap_ != nullptr);
}

base::Result<std::shared_ptr<Image>> Image::readPNG(const std::string& path, double scale) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // Cairo answers a failed read with a surface in an error state, never null, so the status can
    // be asked and the surface must still be released.
    cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return imageError(status, "Cannot read the PNG file", path);
    }
    return std::make_shared<Image>(adopt(surface), scale);
}

base::Result<std::shared_ptr<Image>> Image::decodePNG(const std::vector<uint8_t>& bytes,
                                                      double scale) {
    ByteReader reader{&bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    cairo_status_t status = cairo_surface_status(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return imageError(status, "Cannot decode the PNG data", "");
    }
    return std::make_shared<Image>(adopt(surface), scale);
}

base::Result<std::shared_ptr<Image>> Image::named(const std::string& path) {
    static const std::regex suffix(R"(@([0-9]+)x\.png$)", std::regex::icase);
    std::smatch match;
    double scale = 1;
    if (std::regex_search(path, match, suffix))
        scale = std::stod(match[1].str());
    return readPNG(path, scale);
}

std::optional<base::Error> Image::writePNG(const std::string& path) const {
    cairo_status_t status = cairo_surface_write_to_png(bitmap_->surface(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        return imageError(status, "Cannot write the PNG file", path);
    return std::nullopt;
}

std::vector<uint8_t> Image::encodePNG() const {
    std::vector<uint8_t> out;
    cairo_surface_write_to_png_stream(bitmap_->surface(), writeBytes, &out);
    return out;
}

std::shared_ptr<Image> Image::empty() {
    auto image = std::make_shared<Image>(std::make_shared<Bitmap>(1, 1));
    image->empty_ = true;
    return image;
}

Size Image::size() const {
    if (empty_)
        return {0, 0};
    return {bitmap_->width() / scale_, bitmap_->height() / scale_};
}

bool Image::isOpaque() const {
    int known = opaque_->load();
    // The bitmap is asked while the answer is unknown, and the result goes into the cell shared by
    // the copies, so one variant's call saves the others the work.
    if (known < 0) {
        known = bitmap_->isOpaque() ? 1 : 0;
        opaque_->store(known);
    }
    return known == 1;
}

std::shared_ptr<Image> Image::withRenderingMode(ImageRenderingMode mode) const {
    auto copy = std::make_shared<Image>(*this);
    copy->renderingMode_ = mode;
    // A tint goes only with AlwaysTemplate: withTintColor sets both, and any other mode drops the
    // tint here.
    if (mode != ImageRenderingMode::AlwaysTemplate)
        copy->tint_.reset();
    return copy;
}

std::shared_ptr<Image> Image::imageFlippedForRightToLeftLayoutDirection() const {
    auto copy = std::make_shared<Image>(*this);
    copy->flipsForRightToLeft_ = true;
    return copy;
}

std::shared_ptr<Image> Image::withTintColor(const Color& tint) const {
    auto copy = std::make_shared<Image>(*this);
    copy->renderingMode_ = ImageRenderingMode::AlwaysTemplate;
    copy->tint_ = tint;
    return copy;
}

std::shared_ptr<Image> Image::resizable(const EdgeInsets& capInsets, ImageResizingMode mode) const {
    auto copy = std::make_shared<Image>(*this);
    copy->resizable_ = true;
    copy->capInsets_ = capInsets;
    copy->resizingMode_ = mode;
    return copy;
}

std::shared_ptr<Image> Image::stretchable(double leftCapWidth, double topCapHeight) const {
    // What the cap and the one-point middle leave over becomes the opposite cap: 21 points wide
    // with a left cap of 10 gives a right one of 10. A cap of 0 leaves its whole axis to stretch.
    Size s = size();
    EdgeInsets insets{topCapHeight, leftCapWidth,
                      topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0,
                      leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0};
    return resizable(insets, ImageResizingMode::Stretch);
}

std::shared_ptr<Image> Image::withScale(double scale) const {
    auto copy = std::make_shared<Image>(*this);
    copy->scale_ = scale > 0 ? scale : 1;
    if (copy->resizable_) {
        // Caps stay on the same pixels.
        double f = scale_ / copy->scale_;
        // A cap of 10 points at scale 2 covers 20 pixels; at scale 4 that is 10 * 2 / 4 = 5
        // points.
        copy->capInsets_ = {capInsets_.top * f, capInsets_.left * f, capInsets_.bottom * f,
                            capInsets_.right * f};
    }
    return copy;
}

std::shared_ptr<Image> Image::resized(Size size, double scale) const {
    if (scale <= 0)
        scale = 1;
    int w = std::max(1, static_cast<int>(std::lround(size.width * scale)));
    int h = std::max(1, static_cast<int>(std::lround(size.height * scale)));
    auto bitmap = std::make_shared<Bitmap>(w, h);
    cairo_t* cr = cairo_create(bitmap->surface());
    // The factors come from the rounded pixel size, not from size * scale, so the source reaches
    // exactly to the last row and column.
    cairo_scale(cr, static_cast<double>(w) / bitmap_->width(),
                static_cast<double>(h) / bitmap_->height());
    cairo_set_source_surface(cr, bitmap_->surface(), 0, 0);
    // Filter and extend belong to the pattern that setting the source created, so they come after
    // it. Padding repeats the border pixels; without it the edges would blend with transparency.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto out = std::make_shared<Image>(bitmap, scale);
    out->renderingMode_ = renderingMode_;
    out->tint_ = tint_;
    return out;
}

}  // namespace gfx
