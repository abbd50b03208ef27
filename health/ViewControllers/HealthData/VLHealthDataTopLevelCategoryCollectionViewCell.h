#pragma once
// One tile of the Health Data grid: the category's picture filling a rounded
// rectangle, its name written over it in white near the top. The name's size
// comes from the grid (every tile shows the same size); a tile dims while
// highlighted or selected.

#include <memory>
#include <optional>
#include <string>

#include "gfx/Font.h"
#include "healthui/PVDisplayCategory.h"
#include "ui/lists/CollectionViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class VLHealthDataTopLevelCategoryCollectionViewCell : public ui::CollectionViewCell {
  public:
    static constexpr double InternalHorizontalPadding = 15;
    static constexpr double CornerRadius = 10;
    static constexpr double MinimumNameBaseline = 31;
    static constexpr double MinimumNameFontSize = 17;

    VLHealthDataTopLevelCategoryCollectionViewCell() = default;
    void didCreate() override;

    std::string className() const override {
        return "VLHealthDataTopLevelCategoryCollectionViewCell";
    }
    static std::string reuseIdentifier() { return "HealthDataTopLevelCategoryCellIdentifier"; }

    // A white, wrapping name label in the default name font; the text, when
    // given, hyphenates freely.
    static std::shared_ptr<ui::Label> categoryNameLabelWithText(
        const std::optional<std::string>& text);
    // 25 points grown or shrunk with the body text size.
    static double categoryNameLabelDefaultFontSize();
    static gfx::Font categoryNameLabelFont();
    static gfx::Font categoryNameLabelFontWithSize(double size);

    const healthui::PVDisplayCategoryPtr& displayCategory() const { return displayCategory_; }
    void setDisplayCategory(healthui::PVDisplayCategoryPtr category);
    // The requested name size; the label never goes below 17 points.
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);

    const std::shared_ptr<ui::ImageView>& categoryImageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& categoryLabel() const { return label_; }
    // Where the name's first baseline sits below the tile's top.
    double nameBaseline() const { return nameBaseline_; }

    // ui::CollectionViewCell:
    void setHighlighted(bool highlighted) override;
    void setSelected(bool selected) override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void updateForCurrentSizeCategory();
    void updateDimming();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> label_;
    healthui::PVDisplayCategoryPtr displayCategory_;
    double fontSize_ = 0;
    double nameBaseline_ = MinimumNameBaseline;
};
