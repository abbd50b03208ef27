/*
 * Builds layout constraints whose constant is a design size scaled for a text style and a content
 * size category. The unscaled size, the style and the category are kept beside the base class's
 * constant, and a change to the size or category recomputes that constant from them. The plain
 * factory leaves category changes to the caller. The autoitem factories start from the preferred
 * category and also register for text-size notifications, which feed the same update method.
 */
#include "recordings/MQContentSizeLayoutConstraint.h"

#include "base/NotificationCenter.h"
#include "recordings/MQViewAdditions.h"
#include "ui/views/Screen.h"

// The base class is initialised before the members, so the scaling here reads the parameters;
// defaultConstant_, textStyle_ and category_ hold no values yet at that point.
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
    // No observer is registered on this path, so the constant stays at the given category until
    // someone calls updateForContentSizeCategory.
    return std::make_shared<MQContentSizeLayoutConstraint>(std::move(view1), attribute1, relation,
                                                           std::move(view2), attribute2, multiplier,
                                                           defaultConstant, textStyle, category);
}

void MQContentSizeLayoutConstraint::setDefaultConstant(double constant) {
    // The unscaled size must be stored first, because the next line scales from the member.
    // Scaling always starts from this value, never from the current constant, so repeated changes
    // do not compound: if a category scales 20 to 30, going back to the first category gives 20
    // again.
    defaultConstant_ = constant;
    setConstant(gfx::Font::scaledValue(textStyle_, defaultConstant_, category_));
}

void MQContentSizeLayoutConstraint::updateForContentSizeCategory(
    gfx::ContentSizeCategory category) {
    category_ = category;
    setConstant(gfx::Font::scaledValue(textStyle_, defaultConstant_, category_));
}

std::shared_ptr<MQContentSizeLayoutConstraint> MQContentSizeLayoutConstraint::constraintForAutoitem(
    ui::LayoutItem item,
    ui::LayoutAttribute attribute,
    ui::LayoutRelation relation,
    ui::LayoutItem toItem,
    ui::LayoutAttribute toAttribute,
    double multiplier,
    double defaultConstant) {
    auto constraint = constraintWithItem(std::move(item), attribute, relation, std::move(toItem),
                                         toAttribute, multiplier, defaultConstant,
                                         gfx::TextStyle::Body, MQPreferredContentSizeCategory());
    // The handler holds the constraint weakly so that the registration does not keep it alive by
    // itself. Once the constraint is gone, lock() yields null and a late notification does
    // nothing.
    std::weak_ptr<MQContentSizeLayoutConstraint> weak = constraint;
    // The handler reads the preferred category again when it runs instead of using the one
    // captured at creation, so each notification applies the value current at that moment.
    base::NotificationCenter::defaultCenter().addObserver(
        constraint, ui::ContentSizeCategoryDidChangeNotification, nullptr,
        [weak](const base::Notification&) {
            if (auto self = weak.lock())
                self->updateForContentSizeCategory(MQPreferredContentSizeCategory());
        });
    return constraint;
}

std::shared_ptr<MQContentSizeLayoutConstraint>
MQContentSizeLayoutConstraint::baselineConstraintForAutoitem(ui::LayoutItem item,
                                                             ui::LayoutRelation relation,
                                                             ui::LayoutItem toItem,
                                                             ui::LayoutAttribute toAttribute,
                                                             double defaultConstant) {
    // The multiplier is fixed at 1, so the scaled constant is the whole distance between the
    // baseline and the other attribute.
    return constraintForAutoitem(std::move(item), ui::LayoutAttribute::FirstBaseline, relation,
                                 std::move(toItem), toAttribute, 1, defaultConstant);
}
