#pragma once
// One decoded video picture as the decoder made it (planar YUV, not yet
// drawable) and its time: seconds from the start of its segment. Shared
// read-only between the decoder's queue and whoever shows it.

#include <memory>

struct AVFrame;

namespace media {

class Picture {
  public:
    // Takes ownership of the frame.
    Picture(AVFrame* frame, double time);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    double time() const { return time_; }
    int width() const;
    int height() const;
    const AVFrame& frame() const { return *frame_; }

  private:
    AVFrame* frame_;
    double time_;
};

}  // namespace media
