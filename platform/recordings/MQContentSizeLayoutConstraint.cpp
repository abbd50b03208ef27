#include "recordings/MQContentSizeLayoutConstraint.h"

MQContentSizeLayoutConstraint::MQContentSizeLayoutConstraint(ui::LayoutItem firstItem,
                                                             ui::LayoutAttribute firstAttribute,
                                                             ui::LayoutRelation relation,
                                                             ui::LayoutItem secondItem,
                                                             ui::LayoutAttribute secondAttribute,
                                                             double multiplier,
                                                             double defaultConstant,
                                                             gfx::TextStyle textStyle,
                                                             gfx::ContentSizeCategory category)
    : ui::LayoutConstraint(std::move(firstItem),
                           firstAttribute,
                           relation,
                           std::move(secondItem),
                           secondAttribute,
                           multiplier,
                           gfx::Font::scaledValue(textStyle, defaultConstant, category)),
      defaultConstant_(defaultConstant),
      textStyle_(textStyle),
      category_(category) {}

std::shared_ptr<MQContentSizeLayoutConstraint> MQContentSizeLayoutConstraint::constraintWithItem(
    ui::LayoutItem view1,
    ui::LayoutAttribute attribute1,
    ui::LayoutRelation relation,
    ui::LayoutItem view2,
    ui::LayoutAttribute attribute2,
    double multiplier,
    double defaultConstant,
    gfx::TextStyle textStyle,
    gfx::ContentSizeCategory category) {
    return std::make_shared<MQContentSizeLayoutConstraint>(std::move(view1), attribute1, relation,
                                                           std::move(view2), attribute2, multiplier,
                                                           defaultConstant, textStyle, category);
}

void MQContentSizeLayoutConstraint::setDefaultConstant(double constant) {
    defaultConstant_ = constant;
    setConstant(gfx::Font::scaledValue(textStyle_, defaultConstant_, category_));
}

void MQContentSizeLayoutConstraint::updateForContentSizeCategory(
    gfx::ContentSizeCategory category) {
    category_ = category;
    setConstant(gfx::Font::scaledValue(textStyle_, defaultConstant_, category_));
}
