/*
 * Checks a fill style used through its base type and the gradient style's run from its first
 * colour to its second. A minimal subclass renders a strip one point wide through an image
 * context, and the tests read pixel counts and colours back from the bitmap at scale 3. Both
 * styles answer a height of zero with no image.
 */
#include "healthui/PVFillStyle.h"

#include <gtest/gtest.h>

#include "gfx/ImageContext.h"
#include "healthui/PVGradientFillStyle.h"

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
    // 20 points at scale 3 give 60 pixel rows, so row 59 is the last one and shows the fill
    // reaching the bottom edge.
    EXPECT_EQ(image->bitmap().rgba8(0, 59), (gfx::RGBA8{255, 0, 0, 255}));
    // The scale can be left out because default arguments come from the static type, here the
    // base; the override declares none.
    EXPECT_FALSE(style->fillImageWithHeight(0));
}

}  // namespace

namespace {

TEST(PVGradientFillStyle, RunsFromTheFirstColourAtTheTopToTheSecondAtTheBottom) {
    const healthui::PVGradientFillStyle style(gfx::Color::red(), gfx::Color::blue());
    auto image = style.fillImageWithHeight(40, 3);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelHeight(), 120);
    const auto top = image->bitmap().rgba8(0, 0);
    const auto middle = image->bitmap().rgba8(0, 60);
    const auto bottom = image->bitmap().rgba8(0, 119);
    EXPECT_GT(top.r, 250);
    EXPECT_LT(top.b, 5);
    EXPECT_GT(bottom.b, 250);
    EXPECT_LT(bottom.r, 5);
    // Row 60 of 120 lies halfway, where red has fallen and blue has risen to about 127 of 255.
    EXPECT_NEAR(middle.r, 127, 6);
    EXPECT_NEAR(middle.b, 127, 6);
    EXPECT_FALSE(style.fillImageWithHeight(0, 3));
    EXPECT_FALSE(style.fillImageWithHeight(-1, 3));
}

}  // namespace
