#include "healthui/PVFillStyle.h"

#include <gtest/gtest.h>

#include "gfx/ImageContext.h"

namespace {

// The smallest fill style there is: one colour over the whole height.
class FlatFill : public healthui::PVFillStyle {
  public:
    explicit FlatFill(gfx::Color c) : color_(c) {}
    std::shared_ptr<gfx::Image> fillImageWithHeight(double height, double scale) const override {
        if (height <= 0)
            return nullptr;
        return gfx::ImageContext::render({1, height}, scale, false, [&](gfx::Context& ctx) {
            ctx.setFillColor(color_);
            ctx.fillRect({0, 0, 1, height});
        });
    }

  private:
    gfx::Color color_;
};

TEST(PVFillStyle, AStyleIsUsedThroughTheBase) {
    std::shared_ptr<const healthui::PVFillStyle> style =
        std::make_shared<FlatFill>(gfx::Color::red());
    auto image = style->fillImageWithHeight(20, 3);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().height, 20);
    EXPECT_EQ(image->pixelHeight(), 60);
    EXPECT_EQ(image->bitmap().rgba8(0, 59), (gfx::RGBA8{255, 0, 0, 255}));
    EXPECT_FALSE(style->fillImageWithHeight(0));
}

}  // namespace
