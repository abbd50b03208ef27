#pragma once
// The recordings library's helpers for views laid out by constraints, as free
// functions: a view made for constraints, laying out a subtree now, the
// smallest size the constraints allow, swapping one set of constraints for
// another, and sets of constraints kept by name with a token that tells a
// caller when what it built from them is stale. For the recording rows also:
// whether a view can animate now, a process-wide bracket that turns view
// animations off, a change made in two steps (set up without animation, then
// animated), sizing constraints, accessibility labels by text key, the
// slow-animation factor, the layout-debugging entry and the rows' font.
// Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Make.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/views/View.h"

// A new view that takes no constraints from its autoresizing mask.
template <class T = ui::View>
std::shared_ptr<T> mq_autolayoutView() {
    auto view = base::make<T>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

// The given view, set up for constraints.
template <class T>
std::shared_ptr<T> mq_autolayoutView(std::shared_ptr<T> view) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

// Lays out the view and everything below it now (from the view itself down).
void mq_layoutBelowIfNeeded(ui::View& view);
// Brings the constraints below the view up to date first, then lays out.
void mq_updateConstraintsAndLayoutSubtree(ui::View& view);
// The smallest size the view's constraints allow.
gfx::Size mq_sizeFittingMinimumSize(ui::View& view);

// Deactivates `old` and activates `replacements`; answers whether every
// replacement is active afterwards (items without a common view are not).
bool mq_replaceConstraints(const std::vector<std::shared_ptr<ui::LayoutConstraint>>& old,
                           const std::vector<std::shared_ptr<ui::LayoutConstraint>>& replacements);

// Constraint sets kept by name. Setting a set replaces (and deactivates) the
// one of that name and activates the new one; every change moves the token on.
class MQNamedConstraintSets {
  public:
    using Constraints = std::vector<std::shared_ptr<ui::LayoutConstraint>>;

    // Answers mq_replaceConstraints's success.
    bool setConstraints(const std::string& name, Constraints constraints);
    const Constraints& constraints(const std::string& name) const;
    void removeConstraints(const std::string& name);
    void removeAllConstraints();
    // Changes with every change of any set.
    uint64_t stalenessToken() const { return token_; }

  private:
    std::map<std::string, Constraints> sets_;
    uint64_t token_ = 0;
};

// Whether a change to the view would animate now: it is in a window and
// animations are on (not inside performWithoutAnimation either). The bracket
// that turns them off is mq_beginDisablingAnimations (MQApplicationAdditions.h).
bool mq_canAnimate(const ui::View& view);

// Runs `setup` without animation, then `animatables` inside an animation of
// `duration` seconds, then `completion` with whether the animation finished.
// A duration of 0 runs everything at once, the completion included.
void mq_performAnimateableChangesWithAnimationDuration(
    double duration,
    const std::function<void()>& setup,
    const std::function<void()>& animatables,
    std::function<void(bool finished)> completion);

// A width and a height constraint (inactive) that give the view `size`.
std::vector<std::shared_ptr<ui::LayoutConstraint>> mq_constraintsBySizingView(
    const std::shared_ptr<ui::View>& view,
    gfx::Size size);

// The view's accessibility label becomes the library text of `key`.
void mq_setAccessibilityLabel(ui::View& view, std::string_view key);

// The layout-debugging entry sent at launch: runs one pass of the debugging
// the app installed (the pass schedules the next itself); nothing without one.
void mq_setAutolayoutDebuggingPass(std::function<void()> pass);
void mq_beginDebuggingAutolayout();

// The preferred text size of the main screen.
gfx::ContentSizeCategory MQPreferredContentSizeCategory();
// The subheadline text style with tabular digits, at the preferred text size;
// labels that adjust to the text size keep following it.
gfx::Font MQMonospacedDigitSubheadlineFont();
