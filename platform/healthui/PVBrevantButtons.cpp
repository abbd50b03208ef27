/*
 * Three independent helpers for page content: one builds and styles a button, one computes a
 * proportional image height, and one draws a vector logo and keeps it for later calls.
 */
#include "healthui/PVBrevantButtons.h"

#include "gfx/Context.h"
#include "gfx/Font.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/text/Label.h"

namespace healthui {

std::shared_ptr<ui::Button> pv_multiLineRoundRectButtonTintedWithColor(
    const gfx::Color& color,
    const std::string& title,
    std::weak_ptr<const void> owner,
    std::function<void()> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white().withAlpha(0.6), ui::ControlStateHighlighted);
    button->setBackgroundColor(color);
    button->setCornerRadius(10);
    button->titleLabel()->setNumberOfLines(0);
    button->titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
    button->titleLabel()->setFont(
        gfx::Font::preferred(gfx::TextStyle::Body).withWeight(gfx::FontWeight::Semibold));
    button->setContentEdgeInsets({12, 16, 12, 16});
    // An empty std::function would throw when called, so without an action no target is added and
    // a tap does nothing.
    if (action)
        button->addTarget(
            std::move(owner), [action](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    return button;
}

double pv_scaledImageViewHeightWithScaledWidth(const gfx::Image& image, double width) {
    const auto size = image.size();
    // Guards the division below against a zero width.
    if (size.width <= 0)
        return 0;
    // A 200 by 100 image at width 300 gives 100 × 300 / 200 = 150.
    return size.height * width / size.width;
}

std::shared_ptr<gfx::Image> PVOrganDonationLogoImage() {
    // The static is rendered on the first call and then shared, so a change made to the returned
    // image would reach all its users.
    static const auto logo = gfx::ImageContext::render({80, 80}, 0, false, [](gfx::Context& c) {
        const auto green = gfx::Color::fromHex(0x2E9E5B);
        c.setStrokeColor(green);
        c.setLineWidth(5);
        c.strokeEllipse({6, 6, 68, 68});
        gfx::Path heart;
        // Starts at the bottom tip, curves up the left side to the notch at (40, 30) and returns
        // down the right, with control points mirrored about x = 40.
        heart.moveTo({40, 60});
        heart.curveTo({14, 44}, {22, 18}, {40, 30});
        heart.curveTo({58, 18}, {66, 44}, {40, 60});
        c.setFillColor(green);
        c.fillPath(heart);
    });
    return logo;
}

}  // namespace healthui
