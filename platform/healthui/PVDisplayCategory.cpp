/*
 * Holds a category's names and colour and draws its pictures. The rounded card is drawn anew for
 * each request, while the list icon and the tile picture are drawn when first asked for and then
 * kept. Both of these use drawCategoryMark(), which picks a white shape by category number; the
 * list icon reaches it through PVDisplayCategoryIcon(), which needs no category object. Whether a
 * category is a tile is answered from the shared catalogue, not from the object.
 */
#include "healthui/PVDisplayCategory.h"

#include <algorithm>
#include <utility>

#include "base/StringFormat.h"
#include "gfx/Context.h"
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

// Looks the key up on each call and keeps no copy of the text.
std::string PVDisplayCategory::displayName() const {
    return PVCorlithLocalizedString(displayNameKey_);
}

// The reference stays valid because the shared catalogue is never replaced. The constructor must
// not call this: categories are built while shared() is still being initialised.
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
    // 24 points: two corners of 10 and 4 between them, so the cap of 11 used at the end falls in
    // the straight part and the corners are not stretched.
    constexpr double kWidth = 2 * kRadius + 4;
    // Below 20 points the two 10-point corners would not fit above each other, so a request for 12
    // gives a card 20 high.
    height = std::max(height, 2 * kRadius);
    const gfx::Color top = color_.resolved(false);
    // Scales the three components and makes the result opaque: a red of 0.5 becomes 0.39 at the
    // top (0.78) and 0.28 at the bottom (0.56).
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

namespace healthui {

namespace {

// The category's mark in white, drawn into a square.
void drawCategoryMark(gfx::Context& c, int64_t categoryID, const gfx::Rect& r) {
    // Shapes are given as fractions of a square and scaled by its width in both directions, so r
    // must be square. In the 29-point icon r starts at (6, 6) and is 17 wide, so at(0.5, 0.92) is
    // (14.5, 21.64).
    const double s = r.size.width;
    const auto at = [&](double x, double y) {
        return gfx::Point{r.origin.x + x * s, r.origin.y + y * s};
    };
    const auto box = [&](double x, double y, double w, double h) {
        return gfx::Rect{r.origin.x + x * s, r.origin.y + y * s, w * s, h * s};
    };
    c.setFillColor(gfx::Color::white());
    c.setStrokeColor(gfx::Color::white());
    // A tenth of the square, but at least one point so that small marks stay visible: 1.7 at 17
    // points, 7.4 at 74.
    c.setLineWidth(std::max(1.0, s * 0.1));
    switch (categoryID) {
        case 11: {  // heart
            gfx::Path heart;
            heart.moveTo(at(0.5, 0.92));
            // The fractions -0.05 here and 1.05 below are control points; the outline itself stays
            // inside the square.
            heart.curveTo(at(0.1, 0.62), at(-0.05, 0.32), at(0.22, 0.14));
            heart.curveTo(at(0.36, 0.05), at(0.48, 0.16), at(0.5, 0.28));
            heart.curveTo(at(0.52, 0.16), at(0.64, 0.05), at(0.78, 0.14));
            heart.curveTo(at(1.05, 0.32), at(0.9, 0.62), at(0.5, 0.92));
            c.fillPath(heart);
            break;
        }
        case 1: {  // vital signs: a pulse line
            gfx::Path pulse;
            pulse.moveTo(at(0.02, 0.55));
            pulse.lineTo(at(0.3, 0.55));
            pulse.lineTo(at(0.42, 0.15));
            pulse.lineTo(at(0.58, 0.88));
            pulse.lineTo(at(0.7, 0.55));
            pulse.lineTo(at(0.98, 0.55));
            c.strokePath(pulse);
            break;
        }
        case 2:  // fitness: rings
            c.strokeEllipse(box(0.08, 0.08, 0.84, 0.84));
            c.strokeEllipse(box(0.3, 0.3, 0.4, 0.4));
            break;
        case 4:  // nutrition: a fruit with a leaf
            c.fillEllipse(box(0.12, 0.3, 0.76, 0.64));
            c.fillEllipse(box(0.48, 0.04, 0.24, 0.22));
            break;
        case 5: {  // sleep: a crescent
            gfx::Path moon = gfx::Path::oval(box(0.1, 0.1, 0.8, 0.8));
            moon.addOval(box(0.32, 0.02, 0.7, 0.7));
            c.fillPath(moon, gfx::FillRule::EvenOdd);
            break;
        }
        case 6:  // body measurements: a figure
            c.fillEllipse(box(0.36, 0.04, 0.28, 0.28));
            c.fillPath(gfx::Path::roundedRect(box(0.26, 0.38, 0.48, 0.58), 0.12 * s));
            break;
        case 8:  // reproductive health: a flower
            // Four circles 0.4 wide whose centres lie 0.2 above, below, left and right of the
            // middle, so they overlap there.
            for (auto [x, y] : {std::pair{0.3, 0.1}, {0.3, 0.5}, {0.1, 0.3}, {0.5, 0.3}})
                c.fillEllipse(box(x, y, 0.4, 0.4));
            break;
        case 9: {  // documents: a page with lines
            c.strokeRect(box(0.2, 0.06, 0.6, 0.88));
            for (double y : {0.32, 0.5, 0.68})
                c.fillRect(box(0.32, y, 0.36, 0.06));
            break;
        }
        case 10:  // mindfulness: petals
            c.fillEllipse(box(0.34, 0.08, 0.32, 0.7));
            c.fillEllipse(box(0.04, 0.4, 0.5, 0.4));
            c.fillEllipse(box(0.46, 0.4, 0.5, 0.4));
            break;
        // Taken by categories 3 and 7, which have no shape of their own, and by unknown numbers.
        default: {  // a cross in a circle
            c.strokeEllipse(box(0.08, 0.08, 0.84, 0.84));
            c.fillRect(box(0.44, 0.25, 0.12, 0.5));
            c.fillRect(box(0.25, 0.44, 0.5, 0.12));
            break;
        }
    }
}

// Without a main screen, pictures are drawn at one pixel per point.
double mainScreenScale() {
    const auto screen = ui::Screen::main();
    return screen ? screen->scale() : 1.0;
}

// Multiplies the components, so 1 keeps the colour and smaller factors darken it; the result is
// opaque whatever the alpha of the input.
gfx::Color darkened(const gfx::Color& color, double factor) {
    const gfx::Color c = color.resolved(false);
    return gfx::Color(c.redComponent() * factor, c.greenComponent() * factor,
                      c.blueComponent() * factor, 1);
}

}  // namespace

std::shared_ptr<gfx::Image> PVDisplayCategoryListIcon(int64_t categoryID, const gfx::Color& color) {
    return PVDisplayCategoryIcon(categoryID, color, 29);
}

std::shared_ptr<gfx::Image> PVDisplayCategoryIcon(int64_t categoryID,
                                                  const gfx::Color& color,
                                                  double size) {
    // Corner and margin keep the proportions of the 29-point list picture.
    const double corner = size * 6.5 / 29, margin = size * 6 / 29;
    // The clip comes first so that the rounded corners cut the gradient. At size 58 the corner is
    // 13, the margin 12 and the mark 34 wide.
    return gfx::ImageContext::render({size, size}, mainScreenScale(), false, [&](gfx::Context& c) {
        c.clip(gfx::Path::roundedRect({0, 0, size, size}, corner));
        c.drawLinearGradient(gfx::Gradient({color.resolved(false), darkened(color, 0.8)}, {0, 1}),
                             {0, 0}, {0, size});
        drawCategoryMark(c, categoryID, {margin, margin, size - 2 * margin, size - 2 * margin});
    });
}

// Fills a mutable field from a const method without a lock, so first calls on one category must
// not overlap; the same goes for healthDataIcon(). The kept picture stays at the screen scale of
// that first call.
std::shared_ptr<gfx::Image> PVDisplayCategory::listIcon() const {
    if (!listIcon_)
        listIcon_ = PVDisplayCategoryListIcon(categoryID_, color_);
    return listIcon_;
}

std::shared_ptr<gfx::Image> PVDisplayCategory::healthDataIcon() const {
    if (healthDataIcon_)
        return healthDataIcon_;
    // The tile's picture: the category's colour darkening downwards, its mark
    // large and faint in the trailing bottom corner, clear of the name.
    constexpr double kWidth = 176, kHeight = 165;
    healthDataIcon_ = gfx::ImageContext::render(
        {kWidth, kHeight}, mainScreenScale(), false, [&](gfx::Context& c) {
            c.drawLinearGradient(
                gfx::Gradient({darkened(color_, 0.95), darkened(color_, 0.7)}, {0, 1}), {0, 0},
                {0, kHeight});
            // Set after the gradient, so the background stays opaque and just the mark is faint.
            c.setAlpha(0.3);
            // The square starts at (90, 79) and is 74 wide, which leaves 12 points to the right
            // and bottom edges.
            drawCategoryMark(c, categoryID_, {kWidth - 86, kHeight - 86, 74, 74});
        });
    return healthDataIcon_;
}

}  // namespace healthui
