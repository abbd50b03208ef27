#pragma once
// Small pieces the onboarding pages share: their filled, rounded, multi-line
// button, the height an image takes at a given width, and the organ-donation
// pages' logo.

#include <functional>
#include <memory>
#include <string>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "ui/controls/Button.h"

namespace healthui {

// A button filled with `color`, white title wrapping onto more lines when
// needed, corners rounded; `action` runs on touch-up-inside while `owner` lives.
std::shared_ptr<ui::Button> pv_multiLineRoundRectButtonTintedWithColor(
    const gfx::Color& color,
    const std::string& title,
    std::weak_ptr<const void> owner,
    std::function<void()> action);

// The height of `image` scaled to `width` with its aspect ratio kept (0 for
// an image without size).
double pv_scaledImageViewHeightWithScaledWidth(const gfx::Image& image, double width);

// The organ-donation pages' title image: a heart in a ring.
std::shared_ptr<gfx::Image> PVOrganDonationLogoImage();

}  // namespace healthui
