/*
 * Turns anchors into layout constraints. The public methods all end in constraintTo(), which pairs
 * this anchor's item and attribute with another's, or with none for a constant. The anchor classes
 * keep x, y and size apart at compile time, while the LayoutConstraint constructor checks the
 * rest, such as leading against left. Nothing is installed here: a caller must activate the
 * result.
 */
#include "ui/layout/LayoutAnchor.h"

#include "base/Assert.h"

namespace ui {

LayoutAnchor::LayoutAnchor(LayoutItem item, LayoutAttribute attribute)
    : item_(std::move(item)), attribute_(attribute) {}

std::string LayoutAnchor::description() const {
    return item_.description() + "." + LayoutConstraint::attributeName(attribute_);
}

// The relation reads: this attribute, relation, multiplier * other + constant. Items and
// attributes are copied into the constraint, so other is needed only during the call. A null other
// makes a constraint against a constant, which the LayoutConstraint constructor accepts only for
// width or height.
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintTo(LayoutRelation relation,
                                                             const LayoutAnchor* other,
                                                             double multiplier,
                                                             double constant) const {
    if (!other) {
        return std::make_shared<LayoutConstraint>(item_, attribute_, relation, nullptr,
                                                  LayoutAttribute::NotAnAttribute, multiplier,
                                                  constant);
    }
    return std::make_shared<LayoutConstraint>(item_, attribute_, relation, other->item_,
                                              other->attribute_, multiplier, constant);
}

// Defines the three relations with multiplier 1 for one anchor class. The parameter has the
// class's own anchor type, so an x anchor can't be passed to a y anchor. A null anchor is asserted
// against, because constraintTo() would otherwise take it to mean a constant.
#define ANCHOR_RELATIONS(Class, Anchor)                                                     \
    std::shared_ptr<LayoutConstraint> Class::constraintEqualToAnchor(                       \
        const std::shared_ptr<Anchor>& anchor, double constant) const {                     \
        BASE_ASSERT(anchor);                                                                \
        return constraintTo(LayoutRelation::Equal, anchor.get(), 1, constant);              \
    }                                                                                       \
    std::shared_ptr<LayoutConstraint> Class::constraintGreaterThanOrEqualToAnchor(          \
        const std::shared_ptr<Anchor>& anchor, double constant) const {                     \
        BASE_ASSERT(anchor);                                                                \
        return constraintTo(LayoutRelation::GreaterThanOrEqual, anchor.get(), 1, constant); \
    }                                                                                       \
    std::shared_ptr<LayoutConstraint> Class::constraintLessThanOrEqualToAnchor(             \
        const std::shared_ptr<Anchor>& anchor, double constant) const {                     \
        BASE_ASSERT(anchor);                                                                \
        return constraintTo(LayoutRelation::LessThanOrEqual, anchor.get(), 1, constant);    \
    }

ANCHOR_RELATIONS(LayoutXAxisAnchor, LayoutXAxisAnchor)
ANCHOR_RELATIONS(LayoutYAxisAnchor, LayoutYAxisAnchor)
ANCHOR_RELATIONS(LayoutDimension, LayoutDimension)

#undef ANCHOR_RELATIONS

std::shared_ptr<LayoutConstraint> LayoutDimension::constraintEqualToAnchor(
    const std::shared_ptr<LayoutDimension>& anchor,
    double multiplier,
    double constant) const {
    // The multiplier is used only when three arguments are given; with two, the number is the
    // constant. For an anchor of 100, (anchor, 0.5, 8) gives 58, while (anchor, 8) gives 108.
    BASE_ASSERT(anchor);
    return constraintTo(LayoutRelation::Equal, anchor.get(), multiplier, constant);
}

std::shared_ptr<LayoutConstraint> LayoutDimension::constraintGreaterThanOrEqualToAnchor(
    const std::shared_ptr<LayoutDimension>& anchor,
    double multiplier,
    double constant) const {
    // Sets a lower bound: with (anchor, 0.5, 8) and an anchor of 100, this size is at least 58.
    BASE_ASSERT(anchor);
    return constraintTo(LayoutRelation::GreaterThanOrEqual, anchor.get(), multiplier, constant);
}

std::shared_ptr<LayoutConstraint> LayoutDimension::constraintLessThanOrEqualToAnchor(
    const std::shared_ptr<LayoutDimension>& anchor,
    double multiplier,
    double constant) const {
    // Sets the matching upper bound, at most 58 for the same numbers.
    BASE_ASSERT(anchor);
    return constraintTo(LayoutRelation::LessThanOrEqual, anchor.get(), multiplier, constant);
}

std::shared_ptr<LayoutConstraint> LayoutDimension::constraintEqualToConstant(
    double constant) const {
    // With no second item there is nothing to multiply, so the multiplier is a neutral 1.
    return constraintTo(LayoutRelation::Equal, nullptr, 1, constant);
}

std::shared_ptr<LayoutConstraint> LayoutDimension::constraintGreaterThanOrEqualToConstant(
    double constant) const {
    return constraintTo(LayoutRelation::GreaterThanOrEqual, nullptr, 1, constant);
}

std::shared_ptr<LayoutConstraint> LayoutDimension::constraintLessThanOrEqualToConstant(
    double constant) const {
    return constraintTo(LayoutRelation::LessThanOrEqual, nullptr, 1, constant);
}

}  // namespace ui
