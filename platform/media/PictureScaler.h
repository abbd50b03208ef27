#pragma once
// Turns decoded pictures into drawable pixels of a given size: converted
// and scaled by the system's scaler into bitmaps it keeps and reuses while
// the size stays and nobody else holds them (two, so the one on screen is
// never written while the next is made).

#include <array>
#include <memory>

struct SwsContext;

namespace gfx {
class Bitmap;
}

namespace media {

class Picture;

class PictureScaler {
  public:
    PictureScaler();
    ~PictureScaler();
    PictureScaler(const PictureScaler&) = delete;
    PictureScaler& operator=(const PictureScaler&) = delete;

    // The picture at width x height pixels (each at least 1), opaque; nullptr
    // when the scaler cannot convert it.
    std::shared_ptr<gfx::Bitmap> scale(const Picture& picture, int width, int height);

  private:
    SwsContext* context_ = nullptr;
    std::array<std::shared_ptr<gfx::Bitmap>, 2> bitmaps_;
};

}  // namespace media
