/*
 * Checks how a health source is turned into an icon, along with the drawn fallback image and the
 * rounding of rectangles to pixels. The kind of source decides first, and for applications the
 * installed app registry supplies the picture, with a generic icon when the app is unknown. Icons
 * are kept per bundle, so the order of installing, asking and removing matters in the registry
 * test.
 */
#include <gtest/gtest.h>

#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "base/AppRegistry.h"
#include "gfx/ImageContext.h"
#include "healthui/PVAppImageManager.h"
#include "support/TempDir.h"
#include "ui/views/View.h"

namespace {

TEST(VLIcons, TheFallbackImageIsAWhiteSquareWithABlueDisc) {
    auto image = VLFallbackImage({40, 40});
    ASSERT_NE(image, nullptr);
    const auto& bitmap = image->bitmap();
    // The positions below are in points but colorAt takes pixels, so they are multiplied by the
    // pixels per point.
    const double scale = bitmap.width() / 40.0;
    auto at = [&](double x, double y) {
        return bitmap.colorAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    // The corner lies about 25 points from the centre, well outside the disc's radius of 10.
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
    // No source gives no icon, not the generic one.
    EXPECT_EQ(VLIconForSource(nullptr), nullptr);
    const health::PVSource app("Steps+", "com.example.steps", health::PVSource::Kind::Application);
    // Not in the registry: the generic app icon.
    EXPECT_EQ(VLIconForSource(&app),
              healthui::PVAppImageManager::sharedImageManager()->genericAppIcon());
    const health::PVSource system("Platform", "com.quenvar.system", health::PVSource::Kind::System);
    EXPECT_EQ(VLIconForSource(&system), VLIconForBluetooth());
    const health::PVSource phone("Phone", "com.quenvar.health",
                                 health::PVSource::Kind::LocalDevice);
    EXPECT_NE(VLIconForSource(&phone), nullptr);
    EXPECT_FALSE(VLSourceIsInstalled(app));
}

TEST(VLIcons, InstalledAppsGetTheRegistrysIconOncePerBundle) {
    testing_support::TempDir dir;
    // The registry's directory is shared by the whole process, so it points into the temporary
    // directory here and is reset at the end.
    base::AppRegistry::setDirectory(dir.path() / "apps");
    const auto png = (dir.path() / "red.png").string();
    auto red = gfx::ImageContext::render({29, 29}, 1, true, [](gfx::Context& context) {
        context.setFillColor(gfx::Color(1, 0, 0, 1));
        context.fillRect({0, 0, 29, 29});
    });
    // Writing, installing and removing return an error, so false means success.
    ASSERT_FALSE(red->writePNG(png));
    const health::PVSource app("Rower", "com.example.rower", health::PVSource::Kind::Application);
    EXPECT_FALSE(VLSourceIsInstalled(app));
    ASSERT_FALSE(base::AppRegistry::install("com.example.rower", "Rower", base::Value::dictionary(),
                                            std::filesystem::path(png)));
    EXPECT_TRUE(VLSourceIsInstalled(app));
    // This first request has to come before the removal, as it is what makes the icon that is
    // kept.
    auto icon = VLIconForSource(&app);
    ASSERT_TRUE(icon);
    EXPECT_NEAR(icon->bitmap().colorAt(10, 10).redComponent(), 1, 0.01);
    EXPECT_NEAR(icon->bitmap().colorAt(10, 10).greenComponent(), 0, 0.01);
    // Kept for the bundle: removing the app leaves the made icon.
    ASSERT_FALSE(base::AppRegistry::remove("com.example.rower"));
    EXPECT_FALSE(VLSourceIsInstalled(app));
    // Pointers are compared, so this must be the very same image and not an equal one made again.
    EXPECT_EQ(VLIconForSource(&app), icon);
    base::AppRegistry::setDirectory({});
}

TEST(VLIcons, RectanglesFloorToTheViewsPixels) {
    auto view = std::make_shared<ui::View>();
    // At a scale of 2, 1.7 becomes floor(3.4) / 2 = 1.5 and 10.9 becomes 10.5, while the height of
    // 0.4 drops to 0.
    const gfx::Rect floored = VLFloorRectToViewScale(*view, gfx::Rect(1.7, 2.2, 10.9, 0.4));
    // The lower bound of 1 keeps a scale of 0 from causing a division by zero.
    const double scale = std::max(1.0, view->traitCollection().displayScale());
    EXPECT_DOUBLE_EQ(floored.origin.x, std::floor(1.7 * scale) / scale);
    EXPECT_DOUBLE_EQ(floored.size.width, std::floor(10.9 * scale) / scale);
    EXPECT_LE(floored.size.height, 0.4);
}

}  // namespace
