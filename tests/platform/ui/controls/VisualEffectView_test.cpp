// Visual effect views blur what lies behind them and draw their tint; a
// vibrancy view recolours its content.
#include <gtest/gtest.h>

#include "base/Make.h"
#include "support/UiTestSupport.h"
#include "ui/text/Label.h"
#include "ui/views/VisualEffectView.h"

using namespace ui;
using ui_test::isColor;
using ui_test::makeWindow;
using ui_test::pixelAt;

namespace {

// A window, white, with a black block covering x < 100 from y 100 to 300.
struct Scene {
    std::shared_ptr<Window> window = makeWindow();
    std::shared_ptr<View> black = base::make<View>(gfx::Rect{0, 100, 100, 200});

    Scene() {
        window->setBackgroundColor(gfx::Color::white());
        black->setBackgroundColor(gfx::Color::black());
        window->addSubview(black);
    }
    std::shared_ptr<VisualEffectView> effect(BlurEffectStyle style, gfx::Rect frame) {
        auto v = base::make<VisualEffectView>(BlurEffect::effectWithStyle(style));
        v->setFrame(frame);
        window->addSubview(v);
        return v;
    }
};

int grey(gfx::RGBA8 p) {
    return p.r;
}

}  // namespace

TEST(VisualEffectView, BlursTheEdgeBehindIntoAGradient) {
    Scene scene;
    auto blur = scene.effect(BlurEffectStyle::Light, {40, 150, 120, 100});
    auto shot = scene.window->snapshot();
    const double y = 200;
    // Left to right across the edge at x = 100 the blurred backdrop brightens
    // steadily instead of jumping.
    std::vector<int> row;
    for (double x : {50.0, 80.0, 92.0, 100.0, 108.0, 120.0, 150.0})
        row.push_back(grey(pixelAt(*shot, x, y)));
    for (size_t i = 1; i < row.size(); ++i)
        EXPECT_GT(row[i], row[i - 1]) << "probe " << i;
    // Next to the edge it is neither the dark nor the light side.
    EXPECT_GT(row[3], row[0] + 20);
    EXPECT_LT(row[3], row[6] - 20);
    // Outside the effect view the edge stays sharp.
    EXPECT_TRUE(isColor(pixelAt(*shot, 98, 120), 0, 0, 0));
    EXPECT_TRUE(isColor(pixelAt(*shot, 102, 120), 255, 255, 255));
    // Far from the edge: white under the light tint stays white-ish, black is
    // lifted by the tint (60% of a near-white).
    EXPECT_GT(row[6], 240);
    EXPECT_NEAR(row[0], 0.6 * 247, 25);
}

TEST(VisualEffectView, DrawsItsTintOverTheBlur) {
    Scene scene;
    auto dark = scene.effect(BlurEffectStyle::Dark, {200, 400, 100, 100});
    auto shot = scene.window->snapshot();
    // White behind, under 73% of a dark grey.
    int expected = static_cast<int>(std::lround(255 * (0.27 + 0.73 * 0.11)));
    EXPECT_TRUE(isColor(pixelAt(*shot, 250, 450), expected, expected, expected, 4));

    // Regular follows the appearance: light in light mode, dark in dark mode.
    auto regular = scene.effect(BlurEffectStyle::Regular, {200, 600, 100, 100});
    shot = scene.window->snapshot();
    EXPECT_GT(grey(pixelAt(*shot, 250, 650)), 240);
    regular->setOverrideTraitCollection(
        TraitCollection::withUserInterfaceStyle(UserInterfaceStyle::Dark));
    shot = scene.window->snapshot();
    EXPECT_LT(grey(pixelAt(*shot, 250, 650)), 110);
}

TEST(VisualEffectView, SeesOnlyWhatIsDrawnBeforeIt) {
    Scene scene;
    auto blur = scene.effect(BlurEffectStyle::Light, {200, 100, 100, 100});
    // A red view added later, just outside the effect, must not bleed into it;
    // a red view behind it must.
    auto above = base::make<View>(gfx::Rect{305, 100, 40, 100});
    above->setBackgroundColor(gfx::Color::red());
    scene.window->addSubview(above);
    auto behind = base::make<View>(gfx::Rect{160, 100, 35, 100});
    behind->setBackgroundColor(gfx::Color::red());
    scene.window->insertSubviewBelow(behind, blur);
    auto shot = scene.window->snapshot();
    auto right = pixelAt(*shot, 297, 150);
    auto left = pixelAt(*shot, 203, 150);
    EXPECT_NEAR(right.r, right.g, 3) << "no red from the view above";
    EXPECT_GT(left.r, left.g + 20) << "red from the view behind";
}

TEST(VisualEffectView, VibrancyDrawsItsContentInTheVibrantColour) {
    Scene scene;
    auto blurView = scene.effect(BlurEffectStyle::Dark, {0, 400, 200, 100});
    auto vibrancy = base::make<VisualEffectView>(
        VibrancyEffect::effectForBlurEffect(BlurEffect::effectWithStyle(BlurEffectStyle::Dark)));
    vibrancy->setFrame({0, 0, 200, 100});
    blurView->contentView()->addSubview(vibrancy);
    auto block = base::make<View>(gfx::Rect{20, 20, 40, 40});
    block->setBackgroundColor(gfx::Color::red());
    vibrancy->contentView()->addSubview(block);
    auto shot = scene.window->snapshot();
    auto inside = pixelAt(*shot, 40, 440);
    auto outside = pixelAt(*shot, 120, 440);
    // Not red: the vibrant colour (translucent white) over the dark blur.
    EXPECT_NEAR(inside.r, inside.g, 3);
    EXPECT_GT(inside.r, outside.r + 60);
    // Content is hit-tested normally; the filter takes no touches.
    EXPECT_EQ(scene.window->hitTest({40, 440}, nullptr), block);
}

TEST(VisualEffectView, BoxBlurKeepsFlatAreasAndSpreadsAnEdge) {
    gfx::Bitmap bitmap(40, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 40; ++x)
            bitmap.setPixel(x, y, x < 20 ? 0xff000000u : 0xffffffffu);
    }
    VisualEffectView::blurBitmap(bitmap, 3);
    EXPECT_EQ(bitmap.rgba8(0, 2), (gfx::RGBA8{0, 0, 0, 255}));
    EXPECT_EQ(bitmap.rgba8(39, 2), (gfx::RGBA8{255, 255, 255, 255}));
    int mid = bitmap.rgba8(20, 2).r;
    EXPECT_GT(mid, 100);
    EXPECT_LT(mid, 160);
    EXPECT_LT(bitmap.rgba8(16, 2).r, mid);
    EXPECT_GT(bitmap.rgba8(24, 2).r, mid);
}

TEST(VisualEffectView, AChangedBackdropIsBlurredAgainAndAnUnchangedOneReused) {
    Scene scene;
    scene.effect(BlurEffectStyle::Light, {40, 150, 120, 100});
    auto first = scene.window->snapshot();
    auto again = scene.window->snapshot();
    EXPECT_EQ(grey(pixelAt(*first, 100, 200)), grey(pixelAt(*again, 100, 200)));
    // The black block leaves: the blur must not show it any more.
    scene.black->setBackgroundColor(gfx::Color::white());
    auto moved = scene.window->snapshot();
    EXPECT_GT(grey(pixelAt(*moved, 60, 200)), grey(pixelAt(*first, 60, 200)) + 50);
}
