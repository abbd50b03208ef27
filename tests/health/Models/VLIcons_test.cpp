#include <gtest/gtest.h>

#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "ui/views/View.h"

namespace {

TEST(VLIcons, TheFallbackImageIsAWhiteSquareWithABlueDisc) {
    auto image = VLFallbackImage({40, 40});
    ASSERT_NE(image, nullptr);
    const auto& bitmap = image->bitmap();
    const double scale = bitmap.width() / 40.0;
    auto at = [&](double x, double y) {
        return bitmap.colorAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    const auto corner = at(2, 2);
    EXPECT_NEAR(corner.redComponent(), 1, 0.01);
    EXPECT_NEAR(corner.blueComponent(), 1, 0.01);
    const auto centre = at(20, 20);
    EXPECT_NEAR(centre.redComponent(), 0.11, 0.02);
    EXPECT_NEAR(centre.greenComponent(), 0.494, 0.02);
    EXPECT_NEAR(centre.blueComponent(), 0.984, 0.02);
    // The disc's radius is a quarter of the width: 15 points out is white again.
    EXPECT_NEAR(at(20, 5).redComponent(), 1, 0.01);
}

TEST(VLIcons, SourcesGetTheirKindsIcon) {
    EXPECT_EQ(VLIconForSource(nullptr), nullptr);
    const health::PVSource app("Steps+", "com.example.steps", health::PVSource::Kind::Application);
    EXPECT_EQ(VLIconForSource(&app), nullptr);  // no icon in the bundle
    const health::PVSource system("Platform", "com.quenvar.system", health::PVSource::Kind::System);
    EXPECT_EQ(VLIconForSource(&system), VLIconForBluetooth());
    const health::PVSource phone("Phone", "com.quenvar.health",
                                 health::PVSource::Kind::LocalDevice);
    EXPECT_NE(VLIconForSource(&phone), nullptr);
    EXPECT_FALSE(VLSourceIsInstalled(app));
}

TEST(VLIcons, RectanglesFloorToTheViewsPixels) {
    auto view = std::make_shared<ui::View>();
    const gfx::Rect floored = VLFloorRectToViewScale(*view, gfx::Rect(1.7, 2.2, 10.9, 0.4));
    const double scale = std::max(1.0, view->traitCollection().displayScale());
    EXPECT_DOUBLE_EQ(floored.origin.x, std::floor(1.7 * scale) / scale);
    EXPECT_DOUBLE_EQ(floored.size.width, std::floor(10.9 * scale) / scale);
    EXPECT_LE(floored.size.height, 0.4);
}

}  // namespace
