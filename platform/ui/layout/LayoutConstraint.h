#pragma once
// A layout constraint: firstItem.firstAttribute (relation) multiplier *
// secondItem.secondAttribute + constant, at a priority (1000 is required).
// Activating one installs it on the nearest common ancestor of its items;
// the constraint engine reads it from there on the next layout pass. The
// constant may change at any time (the engine updates it incrementally); the
// priority may change unless that would move it across required/non-required
// while active. Create with constraintWithItem, the anchors or the visual
// format language; create shared (base::make or std::make_shared).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/layout/LayoutItem.h"
#include "ui/layout/LayoutPriority.h"

namespace ui {

// The numbering is the platform's: alignment options are 1 << attribute.
enum class LayoutAttribute {
    NotAnAttribute = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    Leading = 5,
    Trailing = 6,
    Width = 7,
    Height = 8,
    CenterX = 9,
    CenterY = 10,
    LastBaseline = 11,
    FirstBaseline = 12,
};

enum class LayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

// Options of the visual format language: an alignment for every view of the
// format and the direction of horizontal formats.
using LayoutFormatOptions = unsigned;
enum : LayoutFormatOptions {
    LayoutFormatAlignAllLeft = 1u << 1,
    LayoutFormatAlignAllRight = 1u << 2,
    LayoutFormatAlignAllTop = 1u << 3,
    LayoutFormatAlignAllBottom = 1u << 4,
    LayoutFormatAlignAllLeading = 1u << 5,
    LayoutFormatAlignAllTrailing = 1u << 6,
    LayoutFormatAlignAllCenterX = 1u << 9,
    LayoutFormatAlignAllCenterY = 1u << 10,
    LayoutFormatAlignAllLastBaseline = 1u << 11,
    LayoutFormatAlignAllFirstBaseline = 1u << 12,
    LayoutFormatAlignAllBaseline = LayoutFormatAlignAllLastBaseline,
    LayoutFormatAlignmentMask = 0xFFFFu,
    LayoutFormatDirectionLeadingToTrailing = 0,
    LayoutFormatDirectionLeftToRight = 1u << 16,
    LayoutFormatDirectionRightToLeft = 2u << 16,
    LayoutFormatDirectionMask = 3u << 16,
};

namespace layout {
class LayoutEngine;
}

class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
  public:
    // Without a second item the first attribute must be a width or height.
    LayoutConstraint(LayoutItem firstItem,
                     LayoutAttribute firstAttribute,
                     LayoutRelation relation,
                     LayoutItem secondItem,
                     LayoutAttribute secondAttribute,
                     double multiplier,
                     double constant);

    static std::shared_ptr<LayoutConstraint> constraintWithItem(LayoutItem view1,
                                                                LayoutAttribute attribute1,
                                                                LayoutRelation relation,
                                                                LayoutItem view2,
                                                                LayoutAttribute attribute2,
                                                                double multiplier,
                                                                double constant);

    // The constraints a visual format describes (see VisualFormat.cpp for the
    // grammar), not yet active. A malformed format is a programming error: it
    // stops in an assertion whose message marks where the format went wrong.
    static std::vector<std::shared_ptr<LayoutConstraint>> constraintsWithVisualFormat(
        const std::string& format,
        LayoutFormatOptions options,
        const std::map<std::string, double>& metrics,
        const std::map<std::string, LayoutItem>& views);

    static void activateConstraints(
        const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivateConstraints(
        const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    const LayoutItem& firstItem() const { return firstItem_; }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutRelation relation() const { return relation_; }
    const LayoutItem& secondItem() const { return secondItem_; }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    double multiplier() const { return multiplier_; }

    double constant() const { return constant_; }
    void setConstant(double constant);
    LayoutPriority priority() const { return priority_; }
    void setPriority(LayoutPriority priority);
    bool isRequired() const { return priority_ >= LayoutPriorityRequired; }

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // Active: installed on a view (the nearest common ancestor of its items,
    // or the view given to View::addConstraint). Activating items without a
    // common ancestor is a programming error.
    bool isActive() const { return active_ && !holder_.expired(); }
    void setActive(bool active);
    // The view that holds the constraint while active.
    std::shared_ptr<View> holder() const { return holder_.lock(); }

    // "<LayoutConstraint 'id' Label:0x….leading == View:0x….leading + 8 @750>".
    std::string description() const;

    // Attribute names and axes.
    static const char* attributeName(LayoutAttribute attribute);
    static bool isHorizontal(LayoutAttribute attribute);
    static bool isVertical(LayoutAttribute attribute);
    static bool isDimension(LayoutAttribute attribute);

  private:
    friend class View;
    friend class layout::LayoutEngine;

    // The order of activation, for tie-breaks when constraints conflict.
    uint64_t activationOrder() const { return activationOrder_; }
    void didInstall(const std::shared_ptr<View>& holder);
    void didUninstall();

    LayoutItem firstItem_;
    LayoutAttribute firstAttribute_;
    LayoutRelation relation_;
    LayoutItem secondItem_;
    LayoutAttribute secondAttribute_;
    double multiplier_;
    double constant_;
    LayoutPriority priority_ = LayoutPriorityRequired;
    std::string identifier_;
    bool active_ = false;
    std::weak_ptr<View> holder_;
    uint64_t activationOrder_ = 0;
};

}  // namespace ui
