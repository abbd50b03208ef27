/*
 * Validates layout constraints, installs them in the view tree and passes later changes on to the
 * layout engine. Activation finds the nearest view above both items and hands the constraint to
 * it; didInstall() and didUninstall() then keep the holder and the active state in step. Changes
 * to the constant or priority of an installed constraint reach the engine, if one exists, and ask
 * the holder for a new layout. Items and attributes are checked once, in the constructor.
 */
#include "ui/layout/LayoutConstraint.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "base/Assert.h"
#include "ui/layout/LayoutEngine.h"
#include "ui/views/View.h"

namespace ui {

namespace {

// Numbers start at 1 and only grow. A constraint activated again gets a new, later number.
uint64_t nextActivationOrder() {
    static uint64_t last = 0;
    return ++last;
}

bool isDirectional(LayoutAttribute a) {
    return a == LayoutAttribute::Leading || a == LayoutAttribute::Trailing;
}

bool isAbsoluteHorizontal(LayoutAttribute a) {
    return a == LayoutAttribute::Left || a == LayoutAttribute::Right;
}

// Collects a and all its superviews, then walks up from b to the first view in that set. The views
// themselves count: for a label and its own superview, the result is that superview. Views in
// separate trees give null.
std::shared_ptr<View> commonAncestor(const std::shared_ptr<View>& a,
                                     const std::shared_ptr<View>& b) {
    std::unordered_set<const View*> chain;
    for (auto v = a; v; v = v->superview())
        chain.insert(v.get());
    for (auto v = b; v; v = v->superview()) {
        if (chain.contains(v.get()))
            return v;
    }
    return nullptr;
}

}  // namespace

LayoutConstraint::LayoutConstraint(LayoutItem firstItem,
                                   LayoutAttribute firstAttribute,
                                   LayoutRelation relation,
                                   LayoutItem secondItem,
                                   LayoutAttribute secondAttribute,
                                   double multiplier,
                                   double constant)
    : firstItem_(std::move(firstItem)),
      firstAttribute_(firstAttribute),
      relation_(relation),
      secondItem_(std::move(secondItem)),
      secondAttribute_(secondAttribute),
      multiplier_(multiplier),
      constant_(constant) {
    // Infinite or NaN factors are refused here, before they can reach the solver.
    BASE_ASSERT(!firstItem_.isNull());
    BASE_ASSERT(firstAttribute_ != LayoutAttribute::NotAnAttribute);
    BASE_ASSERT(std::isfinite(multiplier_) && std::isfinite(constant_));
    // Baselines belong to views, so neither side may ask a guide for one.
    bool guideBaseline =
        (firstItem_.isGuide() && (firstAttribute_ == LayoutAttribute::FirstBaseline ||
                                  firstAttribute_ == LayoutAttribute::LastBaseline)) ||
        (secondItem_.isGuide() && (secondAttribute_ == LayoutAttribute::FirstBaseline ||
                                   secondAttribute_ == LayoutAttribute::LastBaseline));
    BASE_ASSERT(!guideBaseline);
    // A missing second item and a missing second attribute are brought to one form. A null item
    // with a real attribute has that attribute cleared, while an item without an attribute is an
    // error. Later code can then test secondAttribute_ alone.
    if (secondItem_.isNull() || secondAttribute_ == LayoutAttribute::NotAnAttribute) {
        // Only a size can equal a constant.
        bool secondItemMissing = secondItem_.isNull();
        BASE_ASSERT(secondItemMissing);
        secondAttribute_ = LayoutAttribute::NotAnAttribute;
        BASE_ASSERT(isDimension(firstAttribute_));
        return;
    }
    // Both sides must be x positions, y positions or sizes. Width against height is allowed, width
    // against left is not.
    bool sameAxis = (isHorizontal(firstAttribute_) && isHorizontal(secondAttribute_)) ||
                    (isVertical(firstAttribute_) && isVertical(secondAttribute_)) ||
                    (isDimension(firstAttribute_) && isDimension(secondAttribute_));
    BASE_ASSERT(sameAxis);
    // Leading and trailing swap sides with the layout direction and left and right don't, so a mix
    // would change its meaning. CenterX goes with either.
    bool mixesDirectionalAndAbsolute =
        (isDirectional(firstAttribute_) && isAbsoluteHorizontal(secondAttribute_)) ||
        (isAbsoluteHorizontal(firstAttribute_) && isDirectional(secondAttribute_));
    BASE_ASSERT(!mixesDirectionalAndAbsolute);
    // A zero multiplier would take the second item out of a position, leaving it tied to a bare
    // constant. For sizes that is still meaningful, so zero is allowed there.
    if (!isDimension(firstAttribute_)) {
        bool positionMultiplierNonZero = multiplier_ != 0;
        BASE_ASSERT(positionMultiplierNonZero);
    }
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::constraintWithItem(LayoutItem view1,
                                                                       LayoutAttribute attribute1,
                                                                       LayoutRelation relation,
                                                                       LayoutItem view2,
                                                                       LayoutAttribute attribute2,
                                                                       double multiplier,
                                                                       double constant) {
    return std::make_shared<LayoutConstraint>(std::move(view1), attribute1, relation,
                                              std::move(view2), attribute2, multiplier, constant);
}

// Activates one by one in list order, so activation numbers follow the list. The constraints'
// views must already be in a common tree.
void LayoutConstraint::activateConstraints(
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        c->setActive(true);
}

void LayoutConstraint::deactivateConstraints(
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        c->setActive(false);
}

// Does nothing if the state is already as asked. Activation needs the owning views of both items
// to be alive and in one tree; for a single item, its own view becomes the holder.
void LayoutConstraint::setActive(bool active) {
    if (active == isActive())
        return;
    if (!active) {
        if (auto holder = holder_.lock())
            holder->removeConstraint(shared_from_this());
        // Called whether or not a holder was found, so the state is cleared even when the holding
        // view is gone. A repeated call changes nothing.
        didUninstall();
        return;
    }
    auto first = firstItem_.owningView();
    BASE_ASSERT(first);
    std::shared_ptr<View> holder = first;
    if (!secondItem_.isNull()) {
        auto second = secondItem_.owningView();
        BASE_ASSERT(second);
        // The holder must be above both items, or be one of them, so that both lie in its subtree.
        holder = commonAncestor(first, second);
        bool itemsShareAnAncestor = holder != nullptr;
        BASE_ASSERT(itemsShareAnAncestor);
    }
    holder->addConstraint(shared_from_this());
}

// The holder is kept weakly, so a constraint doesn't keep its view alive.
void LayoutConstraint::didInstall(const std::shared_ptr<View>& holder) {
    holder_ = holder;
    active_ = true;
    activationOrder_ = nextActivationOrder();
}

void LayoutConstraint::didUninstall() {
    holder_.reset();
    active_ = false;
}

// Stores the value even when inactive, so it applies on later activation. For an installed
// constraint the engine is first offered the change along with the old value; if it can't apply it
// directly, a full sync is requested.
void LayoutConstraint::setConstant(double constant) {
    BASE_ASSERT(std::isfinite(constant));
    if (constant == constant_)
        return;
    double old = constant_;
    constant_ = constant;
    auto holder = holder_.lock();
    if (!active_ || !holder)
        return;
    // Only an engine that already exists is told; none is created for this.
    if (auto* engine = layout::LayoutEngine::existingEngineFor(*holder)) {
        if (!engine->constraintConstantDidChange(*this, old))
            engine->setNeedsSync();
    }
    holder->setNeedsLayout();
}

// Accepts values above 0 up to required. Unlike a new constant, a new priority has no direct
// update and always asks an existing engine for a full sync.
void LayoutConstraint::setPriority(LayoutPriority priority) {
    bool priorityInRange = priority > 0 && priority <= LayoutPriorityRequired;
    BASE_ASSERT(priorityInRange);
    if (priority == priority_)
        return;
    auto holder = holder_.lock();
    if (active_ && holder) {
        // The platform's rule: an installed constraint cannot switch between
        // required and optional.
        bool requirednessUnchanged =
            (priority >= LayoutPriorityRequired) == (priority_ >= LayoutPriorityRequired);
        // With required at 1000, an installed constraint may go from 250 to 750 but not from 750
        // to 1000. Deactivate it first to cross that line.
        BASE_ASSERT(requirednessUnchanged);
    }
    priority_ = priority;
    if (active_ && holder) {
        if (auto* engine = layout::LayoutEngine::existingEngineFor(*holder))
            engine->setNeedsSync();
        holder->setNeedsLayout();
    }
}

// Builds a readable form for messages, such as <LayoutConstraint 'gap' A.leading == 2*B.trailing -
// 8 @750>. A multiplier of 1, a zero constant beside a second item and a required priority are
// left out.
std::string LayoutConstraint::description() const {
    static const char* const kRelations[] = {"<=", "==", ">="};
    std::string text = "<LayoutConstraint ";
    if (!identifier_.empty())
        text += "'" + identifier_ + "' ";
    // The relation's values must run -1, 0, 1 for at most, equal and at least, as adding 1 gives
    // the index into kRelations.
    text += firstItem_.description() + "." + attributeName(firstAttribute_) + " " +
            kRelations[static_cast<int>(relation_) + 1];
    char number[48];
    bool hasSecond = secondAttribute_ != LayoutAttribute::NotAnAttribute;
    if (hasSecond) {
        text += " ";
        if (multiplier_ != 1) {
            std::snprintf(number, sizeof number, "%g*", multiplier_);
            text += number;
        }
        text += secondItem_.description() + "." + attributeName(secondAttribute_);
    }
    // Without a second item the constant is the whole right side, so it is printed even when 0.
    if (!hasSecond || constant_ != 0) {
        if (hasSecond) {
            // The sign is written apart from the absolute value, so -8 reads "- 8" rather than "+
            // -8".
            std::snprintf(number, sizeof number, " %s %g", constant_ < 0 ? "-" : "+",
                          std::fabs(constant_));
        } else {
            std::snprintf(number, sizeof number, " %g", constant_);
        }
        text += number;
    }
    if (priority_ < LayoutPriorityRequired) {
        std::snprintf(number, sizeof number, " @%g", static_cast<double>(priority_));
        text += number;
    }
    return text + ">";
}

// Returns string literals, so callers may keep the pointer. A value outside the enum also reads as
// "notAnAttribute".
const char* LayoutConstraint::attributeName(LayoutAttribute attribute) {
    switch (attribute) {
        case LayoutAttribute::Left:
            return "left";
        case LayoutAttribute::Right:
            return "right";
        case LayoutAttribute::Top:
            return "top";
        case LayoutAttribute::Bottom:
            return "bottom";
        case LayoutAttribute::Leading:
            return "leading";
        case LayoutAttribute::Trailing:
            return "trailing";
        case LayoutAttribute::Width:
            return "width";
        case LayoutAttribute::Height:
            return "height";
        case LayoutAttribute::CenterX:
            return "centerX";
        case LayoutAttribute::CenterY:
            return "centerY";
        case LayoutAttribute::LastBaseline:
            return "lastBaseline";
        case LayoutAttribute::FirstBaseline:
            return "firstBaseline";
        case LayoutAttribute::NotAnAttribute:
            break;
    }
    return "notAnAttribute";
}

// Covers x positions only; width belongs to isDimension(). The three tests don't overlap, and
// NotAnAttribute fails them all, which the constructor's axis check relies on.
bool LayoutConstraint::isHorizontal(LayoutAttribute a) {
    return a == LayoutAttribute::Left || a == LayoutAttribute::Right ||
           a == LayoutAttribute::Leading || a == LayoutAttribute::Trailing ||
           a == LayoutAttribute::CenterX;
}

bool LayoutConstraint::isVertical(LayoutAttribute a) {
    return a == LayoutAttribute::Top || a == LayoutAttribute::Bottom ||
           a == LayoutAttribute::CenterY || a == LayoutAttribute::FirstBaseline ||
           a == LayoutAttribute::LastBaseline;
}

bool LayoutConstraint::isDimension(LayoutAttribute a) {
    return a == LayoutAttribute::Width || a == LayoutAttribute::Height;
}

}  // namespace ui
