/*
 * Converts a decoded frame to RGB at the requested size with libswscale and returns it in one of
 * two reusable bitmaps. One conversion context is carried from call to call, and the reference
 * counts of the bitmaps decide which of them may be written.
 */
#include "media/PictureScaler.h"

#include <algorithm>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "gfx/Bitmap.h"
#include "media/Picture.h"

namespace media {

PictureScaler::PictureScaler() = default;

PictureScaler::~PictureScaler() {
    sws_freeContext(context_);
}

std::shared_ptr<gfx::Bitmap> PictureScaler::scale(const Picture& picture, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    const AVFrame& frame = picture.frame();
    // AV_PIX_FMT_RGB32 is a native-endian ARGB word: cairo's layout, opaque.
    context_ = sws_getCachedContext(context_, frame.width, frame.height,
                                    static_cast<AVPixelFormat>(frame.format), width, height,
                                    AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // sws_getCachedContext keeps the context while sizes and formats match and otherwise frees it
    // and makes another, so the member has to take its result even when that is null.
    if (!context_)
        return nullptr;
    auto free = std::find_if(bitmaps_.begin(), bitmaps_.end(),
                             [](const auto& bitmap) { return !bitmap || bitmap.use_count() == 1; });
    // With both bitmaps still held outside, the first slot gets a new bitmap below and the old
    // pixels stay with their holder.
    if (free == bitmaps_.end())
        free = bitmaps_.begin();
    auto& bitmap = *free;
    if (!bitmap || bitmap.use_count() > 1 || bitmap->width() != width || bitmap->height() != height)
        bitmap = std::make_shared<gfx::Bitmap>(width, height);
    uint8_t* planes[4] = {bitmap->data(), nullptr, nullptr, nullptr};
    int strides[4] = {bitmap->stride(), 0, 0, 0};
    if (sws_scale(context_, frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0)
        return nullptr;
    bitmap->markDirty();
    return bitmap;
}

}  // namespace media
