/*
 * Lays out, swaps constraints on and animates views for code that works with constraints, and
 * keeps constraint sets by name. A named set is replaced through the same deactivate-then-activate
 * swap that callers can use directly. The text size flows from the main screen's traits into the
 * digit font, and the debugging pass is state shared by the whole process.
 */
#include "recordings/MQViewAdditions.h"

#include <algorithm>

#include "recordings/MQFrameworkString.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/views/Screen.h"

void mq_layoutBelowIfNeeded(ui::View& view) {
    // The parent goes first because its layout gives the subviews the frames they then lay out
    // within.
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
    // The old constraints go off first, so the two sets are not active together and cannot
    // conflict. One that is in both lists ends up active.
    ui::LayoutConstraint::deactivateConstraints(old);
    ui::LayoutConstraint::activateConstraints(replacements);
    // An empty replacement list counts as success; a null entry makes the answer false.
    return std::all_of(replacements.begin(), replacements.end(),
                       [](const auto& constraint) { return constraint && constraint->isActive(); });
}

bool MQNamedConstraintSets::setConstraints(const std::string& name, Constraints constraints) {
    auto& set = sets_[name];
    bool success = mq_replaceConstraints(set, constraints);
    // The set is stored even when activation failed, so the next change of this name still
    // deactivates those of its constraints that did become active.
    set = std::move(constraints);
    ++token_;
    return success;
}

const MQNamedConstraintSets::Constraints& MQNamedConstraintSets::constraints(
    const std::string& name) const {
    // Static because it is returned by reference. A reference to a stored set stays valid until
    // that name is removed, and a later setConstraints changes what it shows.
    static const Constraints none;
    auto found = sets_.find(name);
    return found == sets_.end() ? none : found->second;
}

void MQNamedConstraintSets::removeConstraints(const std::string& name) {
    auto found = sets_.find(name);
    // An unknown name leaves the token alone, so nothing a caller built turns stale for no reason.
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
    // Moves on even when there was no set to remove.
    ++token_;
}

namespace {

std::function<void()>& debuggingPass() {
    static std::function<void()> pass;
    return pass;
}

}  // namespace

bool mq_canAnimate(const ui::View& view) {
    return view.window() != nullptr && ui::View::areAnimationsEnabled() &&
           !ui::View::isPerformingWithoutAnimation();
}

void mq_performAnimateableChangesWithAnimationDuration(
    double duration,
    const std::function<void()>& setup,
    const std::function<void()>& animatables,
    std::function<void(bool finished)> completion) {
    // The starting values are applied at once, so the animation below runs from them.
    ui::View::performWithoutAnimation([&] {
        if (setup)
            setup();
    });
    // A negative duration is treated like 0. The completion then runs before this function
    // returns, so callers must be ready for it that early.
    if (duration <= 0) {
        ui::View::performWithoutAnimation([&] {
            if (animatables)
                animatables();
        });
        if (completion)
            completion(true);
        return;
    }
    ui::View::animate(
        duration, 0, ui::ViewAnimationOptionNone,
        [&] {
            if (animatables)
                animatables();
        },
        [completion = std::move(completion)](bool finished) {
            if (completion)
                completion(finished);
        });
}

std::vector<std::shared_ptr<ui::LayoutConstraint>> mq_constraintsBySizingView(
    const std::shared_ptr<ui::View>& view,
    gfx::Size size) {
    return {view->widthAnchor()->constraintEqualToConstant(size.width),
            view->heightAnchor()->constraintEqualToConstant(size.height)};
}

void mq_setAccessibilityLabel(ui::View& view, std::string_view key) {
    view.setAccessibilityLabel(MQFrameworkString(key));
}

void mq_setAutolayoutDebuggingPass(std::function<void()> pass) {
    debuggingPass() = std::move(pass);
}

void mq_beginDebuggingAutolayout() {
    // This is a copy, so a pass that installs another one does not destroy the function while it
    // is running.
    if (auto pass = debuggingPass())
        pass();
}

gfx::ContentSizeCategory MQPreferredContentSizeCategory() {
    return ui::Screen::main()->traitCollection().preferredContentSizeCategory().value_or(
        gfx::ContentSizeCategory::Large);
}

gfx::Font MQMonospacedDigitSubheadlineFont() {
    // With "tnum" the digits share one width, so a running time does not shift as its digits
    // change.
    return gfx::Font::preferred(gfx::TextStyle::Subheadline, MQPreferredContentSizeCategory())
        .withFeature(gfx::FontFeature{"tnum", 1});
}
