// The auto layout members of View: placeholders until the constraint engine
// lands. They keep their storage consistent and lay nothing out.

#include <algorithm>

#include "ui/View.h"

namespace ui {

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    translatesAutoresizingMaskIntoConstraints_ = translates;
}

// Null and already held constraints leave before anything changes, so layout is requested only for
// a real addition. Duplicates are matched by pointer, so two separate objects describing the same
// relation both stay.
void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (!constraint) return;
    if (std::find(constraints_.begin(), constraints_.end(), constraint) != constraints_.end()) {
        return;
    }
    constraints_.push_back(constraint);
    setNeedsLayout();
}

// Each element passes through addConstraint's checks, so a list of {a, a, null} adds at most one
// entry.
void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) addConstraint(c);
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    // Erasing an absent constraint changes nothing, but layout is requested all the same.
    std::erase(constraints_, constraint);
    setNeedsLayout();
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) removeConstraint(c);
}

LayoutPriority View::contentHuggingPriority(LayoutConstraintAxis axis) const {
    // The enum's integer value is the array index and is not range-checked, so axis values must
    // stay within the array's bounds.
    return huggingPriority_[static_cast<int>(axis)];
}

void View::setContentHuggingPriority(LayoutPriority priority, LayoutConstraintAxis axis) {
    // Only stored: unlike adding a constraint, a priority change does not request layout.
    huggingPriority_[static_cast<int>(axis)] = priority;
}

LayoutPriority View::contentCompressionResistancePriority(LayoutConstraintAxis axis) const {
    return compressionResistancePriority_[static_cast<int>(axis)];
}

void View::setContentCompressionResistancePriority(LayoutPriority priority,
                                                   LayoutConstraintAxis axis) {
    compressionResistancePriority_[static_cast<int>(axis)] = priority;
}

void View::setAlignmentRectInsets(const gfx::EdgeInsets& insets) {
    alignmentRectInsets_ = insets;
}

void View::addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    // Keeps the list free of nulls and repeats, which are matched by pointer.
    if (guide && std::find(layoutGuides_.begin(), layoutGuides_.end(), guide) == layoutGuides_.end()) {
        layoutGuides_.push_back(guide);
    }
}

void View::removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    std::erase(layoutGuides_, guide);
}

// The guides and the anchors below are null for now, so callers must check them before use.
std::shared_ptr<LayoutGuide> View::layoutMarginsGuide() { return nullptr; }
std::shared_ptr<LayoutGuide> View::safeAreaLayoutGuide() { return nullptr; }
std::shared_ptr<LayoutGuide> View::readableContentGuide() { return nullptr; }

std::shared_ptr<LayoutXAxisAnchor> View::leadingAnchor() { return nullptr; }
std::shared_ptr<LayoutXAxisAnchor> View::trailingAnchor() { return nullptr; }
std::shared_ptr<LayoutXAxisAnchor> View::leftAnchor() { return nullptr; }
std::shared_ptr<LayoutXAxisAnchor> View::rightAnchor() { return nullptr; }
std::shared_ptr<LayoutXAxisAnchor> View::centerXAnchor() { return nullptr; }
std::shared_ptr<LayoutYAxisAnchor> View::topAnchor() { return nullptr; }
std::shared_ptr<LayoutYAxisAnchor> View::bottomAnchor() { return nullptr; }
std::shared_ptr<LayoutYAxisAnchor> View::centerYAnchor() { return nullptr; }
std::shared_ptr<LayoutYAxisAnchor> View::firstBaselineAnchor() { return nullptr; }
std::shared_ptr<LayoutYAxisAnchor> View::lastBaselineAnchor() { return nullptr; }
std::shared_ptr<LayoutDimension> View::widthAnchor() { return nullptr; }
std::shared_ptr<LayoutDimension> View::heightAnchor() { return nullptr; }

// Clears the view's own flag, which updateConstraintsIfNeeded tests but does not reset itself.
void View::updateConstraints() { needsUpdateConstraints_ = false; }

void View::setNeedsUpdateConstraints() {
    needsUpdateConstraints_ = true;
    // Marks the path to the root so that a pass from the top can find this view. The walk stops at
    // the first marked view, on the rule that the ancestors of a marked view are marked too. With
    // root > mid > leaf, a first call on leaf marks all three; a later call on its sibling marks
    // the sibling and stops at mid.
    for (View* v = this; v && !v->subtreeNeedsUpdateConstraints_; v = v->superview().get()) {
        v->subtreeNeedsUpdateConstraints_ = true;
    }
}

void View::updateConstraintsIfNeeded() {
    if (!subtreeNeedsUpdateConstraints_ && !needsUpdateConstraints_) return;
    // Cleared before the children run, so a request raised during the walk marks the path again
    // and survives for the next pass.
    subtreeNeedsUpdateConstraints_ = false;
    // Children first: a parent's constraints may depend on its children's.
    auto children = subviews_;
    // The loop runs over a copy, so a child's update may add or remove subviews without
    // invalidating the iteration.
    for (const auto& child : children) child->updateConstraintsIfNeeded();
    // Tested after the children, so a request they raise on this view is still met in this pass.
    if (needsUpdateConstraints_) updateConstraints();
}

gfx::Size View::systemLayoutSizeFittingSize(gfx::Size targetSize, LayoutPriority, LayoutPriority) {
    (void)targetSize;
    // Answers the current size whatever the target and the priorities.
    return bounds_.size;
}

bool View::hasAmbiguousLayout() const { return false; }

std::vector<std::shared_ptr<LayoutConstraint>> View::constraintsAffectingLayoutForAxis(
    LayoutConstraintAxis) const {
    return {};
}

void View::applyConstraintLayout() {}
void View::constraintsWillLeaveSuperview() {}
void View::constraintsDidMoveToWindow() {}
void View::intrinsicContentSizeDidChange() {}
void View::constraintGeometryDidChange() {}

}  // namespace ui
