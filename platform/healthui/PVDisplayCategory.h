#pragma once
// A group of display types as the Health Data tab shows it (1 vital signs,
// 2 fitness, 3 results, 4 nutrition, 5 sleep, 6 body measurements, 7 me,
// 8 reproductive health, 9 health documents, 10 mindfulness, 11 heart): its
// number, internal name, localized name, colours and icon. From the catalogue;
// immutable.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "healthui/PVFillStyle.h"

namespace healthui {

class PVDisplayCategory {
  public:
    PVDisplayCategory(int64_t categoryID,
                      std::string categoryName,
                      std::string displayNameKey,
                      gfx::Color color,
                      std::string iconName);

    int64_t categoryID() const { return categoryID_; }
    // The internal name ("VitalSigns"), for keys built from it.
    const std::string& categoryName() const { return categoryName_; }
    std::string displayName() const;
    const std::string& iconName() const { return iconName_; }

    // The category's colour and the colour of its chart series.
    gfx::Color color() const { return color_; }
    gfx::Color seriesColor() const { return color_; }
    // The paint of the category's bars.
    const std::shared_ptr<const PVFillStyle>& fillStyle() const { return fillStyle_; }

    // The card behind a value of the category: a rounded rectangle h points
    // high, its colour darkening downwards, stretchable to any width.
    std::shared_ptr<gfx::Image> roundedCornerGradientWithHeight(double height) const;

    // The small picture beside the category's name in lists (29 points
    // square, a rounded square in the category's colour with its mark), and
    // the large picture of its tile in the Health Data grid (stretchable, in
    // the category's colours). Drawn once per category and kept.
    std::shared_ptr<gfx::Image> listIcon() const;
    std::shared_ptr<gfx::Image> healthDataIcon() const;

    // The categories shown as tiles, in order.
    static const std::vector<int64_t>& topLevelCategoryIdentifiers();
    // Whether the category is one of those tiles.
    bool isTopLevelCategory() const;

    std::string description() const;

  private:
    int64_t categoryID_;
    std::string categoryName_;
    std::string displayNameKey_;
    gfx::Color color_;
    std::string iconName_;
    std::shared_ptr<const PVFillStyle> fillStyle_;
    mutable std::shared_ptr<gfx::Image> listIcon_;
    mutable std::shared_ptr<gfx::Image> healthDataIcon_;
};

// The list picture of a category in a colour (shared by the category's types).
std::shared_ptr<gfx::Image> PVDisplayCategoryListIcon(int64_t categoryID, const gfx::Color& color);
// The same picture at another size in points.
std::shared_ptr<gfx::Image> PVDisplayCategoryIcon(int64_t categoryID,
                                                  const gfx::Color& color,
                                                  double size);

using PVDisplayCategoryPtr = std::shared_ptr<const PVDisplayCategory>;

}  // namespace healthui
