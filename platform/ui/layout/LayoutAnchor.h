#pragma once
// Anchors: one attribute of a view or layout guide, from which constraints
// are made. The anchor kind decides what it can be related to: x-axis anchors
// (leading, trailing, left, right, centre x) to x-axis anchors, y-axis
// anchors (top, bottom, centre y, baselines) to y-axis anchors, and
// dimensions (width, height) to dimensions or constants. Leading and trailing
// cannot be related to left and right. The constraints made are not active.
// A family of small classes kept together.

#include <memory>
#include <string>

#include "ui/layout/LayoutConstraint.h"

namespace ui {

class LayoutAnchor {
  public:
    LayoutAnchor(LayoutItem item, LayoutAttribute attribute);
    virtual ~LayoutAnchor() = default;

    const LayoutItem& item() const { return item_; }
    LayoutAttribute attribute() const { return attribute_; }
    // "Label:0x….leading", for messages.
    std::string description() const;

  protected:
    std::shared_ptr<LayoutConstraint> constraintTo(LayoutRelation relation,
                                                   const LayoutAnchor* other,
                                                   double multiplier,
                                                   double constant) const;

  private:
    LayoutItem item_;
    LayoutAttribute attribute_;
};

class LayoutXAxisAnchor : public LayoutAnchor {
  public:
    using LayoutAnchor::LayoutAnchor;

    std::shared_ptr<LayoutConstraint> constraintEqualToAnchor(
        const std::shared_ptr<LayoutXAxisAnchor>& anchor,
        double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToAnchor(
        const std::shared_ptr<LayoutXAxisAnchor>& anchor,
        double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToAnchor(
        const std::shared_ptr<LayoutXAxisAnchor>& anchor,
        double constant = 0) const;
};

class LayoutYAxisAnchor : public LayoutAnchor {
  public:
    using LayoutAnchor::LayoutAnchor;

    std::shared_ptr<LayoutConstraint> constraintEqualToAnchor(
        const std::shared_ptr<LayoutYAxisAnchor>& anchor,
        double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToAnchor(
        const std::shared_ptr<LayoutYAxisAnchor>& anchor,
        double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToAnchor(
        const std::shared_ptr<LayoutYAxisAnchor>& anchor,
        double constant = 0) const;
};

class LayoutDimension : public LayoutAnchor {
  public:
    using LayoutAnchor::LayoutAnchor;

    std::shared_ptr<LayoutConstraint> constraintEqualToAnchor(
        const std::shared_ptr<LayoutDimension>& anchor,
        double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToAnchor(
        const std::shared_ptr<LayoutDimension>& anchor,
        double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToAnchor(
        const std::shared_ptr<LayoutDimension>& anchor,
        double constant = 0) const;

    // this = multiplier * anchor + constant (and the inequalities).
    std::shared_ptr<LayoutConstraint> constraintEqualToAnchor(
        const std::shared_ptr<LayoutDimension>& anchor,
        double multiplier,
        double constant) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToAnchor(
        const std::shared_ptr<LayoutDimension>& anchor,
        double multiplier,
        double constant) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToAnchor(
        const std::shared_ptr<LayoutDimension>& anchor,
        double multiplier,
        double constant) const;

    std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToConstant(double constant) const;
};

}  // namespace ui
