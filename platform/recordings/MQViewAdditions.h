#pragma once
// The recordings library's helpers for views laid out by constraints, as free
// functions: a view made for constraints, laying out a subtree now, the
// smallest size the constraints allow, swapping one set of constraints for
// another, and sets of constraints kept by name with a token that tells a
// caller when what it built from them is stale. Main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Make.h"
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
