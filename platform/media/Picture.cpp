/*
 * Keeps one decoder frame for its whole life and frees it, with its buffer references, on
 * destruction.
 */
#include "media/Picture.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace media {

Picture::Picture(AVFrame* frame, double time) : frame_(frame), time_(time) {}

Picture::~Picture() {
    av_frame_free(&frame_);
}

int Picture::width() const {
    return frame_->width;
}

int Picture::height() const {
    return frame_->height;
}

}  // namespace media
