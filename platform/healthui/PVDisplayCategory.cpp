#include "healthui/PVDisplayCategory.h"

#include <algorithm>

#include "base/StringFormat.h"
#include "gfx/Gradient.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "healthui/PVDisplayCatalogue.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVSolidFillStyle.h"
#include "ui/views/Screen.h"

namespace healthui {

PVDisplayCategory::PVDisplayCategory(int64_t categoryID,
                                     std::string categoryName,
                                     std::string displayNameKey,
                                     gfx::Color color,
                                     std::string iconName)
    : categoryID_(categoryID),
      categoryName_(std::move(categoryName)),
      displayNameKey_(std::move(displayNameKey)),
      color_(color),
      iconName_(std::move(iconName)),
      fillStyle_(std::make_shared<PVSolidFillStyle>(color)) {}

std::string PVDisplayCategory::displayName() const {
    return PVCorlithLocalizedString(displayNameKey_);
}

const std::vector<int64_t>& PVDisplayCategory::topLevelCategoryIdentifiers() {
    return PVDisplayCatalogue::shared().topLevelCategoryIdentifiers;
}

bool PVDisplayCategory::isTopLevelCategory() const {
    const auto& tiles = topLevelCategoryIdentifiers();
    return std::find(tiles.begin(), tiles.end(), categoryID_) != tiles.end();
}

std::string PVDisplayCategory::description() const {
    return base::format("PVDisplayCategory(%lld, %@)", static_cast<long long>(categoryID_),
                        categoryName_);
}

std::shared_ptr<gfx::Image> PVDisplayCategory::roundedCornerGradientWithHeight(
    double height) const {
    constexpr double kRadius = 10;
    constexpr double kWidth = 2 * kRadius + 4;
    height = std::max(height, 2 * kRadius);
    const gfx::Color top = color_.resolved(false);
    const auto darker = [&](double f) {
        return gfx::Color(top.redComponent() * f, top.greenComponent() * f, top.blueComponent() * f,
                          1);
    };
    const auto screen = ui::Screen::main();
    const double scale = screen ? screen->scale() : 1.0;
    auto image = gfx::ImageContext::render({kWidth, height}, scale, false, [&](gfx::Context& c) {
        c.clip(gfx::Path::roundedRect({0, 0, kWidth, height}, kRadius));
        c.drawLinearGradient(gfx::Gradient({darker(0.78), darker(0.56)}, {0, 1}), {0, 0},
                             {0, height});
    });
    // Made at the card's height, it only stretches sideways: a top cap would
    // cut the gradient into slices whose joins show as a line.
    return image->stretchable(kRadius + 1, 0);
}

}  // namespace healthui
