#include "recordings/MQViewAdditions.h"

#include <algorithm>

void mq_layoutBelowIfNeeded(ui::View& view) {
    view.layoutIfNeeded();
    for (const auto& subview : view.subviews())
        mq_layoutBelowIfNeeded(*subview);
}

void mq_updateConstraintsAndLayoutSubtree(ui::View& view) {
    view.updateConstraintsIfNeeded();
    mq_layoutBelowIfNeeded(view);
}

gfx::Size mq_sizeFittingMinimumSize(ui::View& view) {
    return view.systemLayoutSizeFittingSize(ui::View::LayoutFittingCompressedSize);
}

bool mq_replaceConstraints(const std::vector<std::shared_ptr<ui::LayoutConstraint>>& old,
                           const std::vector<std::shared_ptr<ui::LayoutConstraint>>& replacements) {
    ui::LayoutConstraint::deactivateConstraints(old);
    ui::LayoutConstraint::activateConstraints(replacements);
    return std::all_of(replacements.begin(), replacements.end(),
                       [](const auto& constraint) { return constraint && constraint->isActive(); });
}

bool MQNamedConstraintSets::setConstraints(const std::string& name, Constraints constraints) {
    auto& set = sets_[name];
    bool success = mq_replaceConstraints(set, constraints);
    set = std::move(constraints);
    ++token_;
    return success;
}

const MQNamedConstraintSets::Constraints& MQNamedConstraintSets::constraints(
    const std::string& name) const {
    static const Constraints none;
    auto found = sets_.find(name);
    return found == sets_.end() ? none : found->second;
}

void MQNamedConstraintSets::removeConstraints(const std::string& name) {
    auto found = sets_.find(name);
    if (found == sets_.end())
        return;
    ui::LayoutConstraint::deactivateConstraints(found->second);
    sets_.erase(found);
    ++token_;
}

void MQNamedConstraintSets::removeAllConstraints() {
    for (const auto& [name, set] : sets_)
        ui::LayoutConstraint::deactivateConstraints(set);
    sets_.clear();
    ++token_;
}
