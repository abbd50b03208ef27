#pragma once
// A layout constraint whose constant follows the user's text size: given at
// the default size for a text style, it grows and shrinks with that style
// (gfx::Font::scaledValue) when told the content size category. Its owner
// tells it on a text-size change, or, made by the two "autoitem" factories,
// it follows the main screen's text size by itself (body style).

#include <memory>

#include "gfx/Font.h"
#include "ui/layout/LayoutConstraint.h"

class MQContentSizeLayoutConstraint : public ui::LayoutConstraint {
  public:
    MQContentSizeLayoutConstraint(ui::LayoutItem firstItem,
                                  ui::LayoutAttribute firstAttribute,
                                  ui::LayoutRelation relation,
                                  ui::LayoutItem secondItem,
                                  ui::LayoutAttribute secondAttribute,
                                  double multiplier,
                                  double defaultConstant,
                                  gfx::TextStyle textStyle,
                                  gfx::ContentSizeCategory category);

    static std::shared_ptr<MQContentSizeLayoutConstraint> constraintWithItem(
        ui::LayoutItem view1,
        ui::LayoutAttribute attribute1,
        ui::LayoutRelation relation,
        ui::LayoutItem view2,
        ui::LayoutAttribute attribute2,
        double multiplier,
        double defaultConstant,
        gfx::TextStyle textStyle,
        gfx::ContentSizeCategory category = gfx::ContentSizeCategory::Large);

    // In the body style at the main screen's text size, following its changes.
    static std::shared_ptr<MQContentSizeLayoutConstraint> constraintForAutoitem(
        ui::LayoutItem item,
        ui::LayoutAttribute attribute,
        ui::LayoutRelation relation,
        ui::LayoutItem toItem,
        ui::LayoutAttribute toAttribute,
        double multiplier,
        double defaultConstant);
    // The item's first baseline to the other item's attribute, likewise.
    static std::shared_ptr<MQContentSizeLayoutConstraint> baselineConstraintForAutoitem(
        ui::LayoutItem item,
        ui::LayoutRelation relation,
        ui::LayoutItem toItem,
        ui::LayoutAttribute toAttribute,
        double defaultConstant);

    double defaultConstant() const { return defaultConstant_; }
    // A new default size; the constant follows at the current category.
    void setDefaultConstant(double constant);
    gfx::TextStyle textStyle() const { return textStyle_; }
    gfx::ContentSizeCategory contentSizeCategory() const { return category_; }
    void updateForContentSizeCategory(gfx::ContentSizeCategory category);

  private:
    double defaultConstant_;
    gfx::TextStyle textStyle_;
    gfx::ContentSizeCategory category_;
};
