/*
 * Builds the solver's constraint data: the expression is reduced first, the priority is clamped to
 * 0 through 1000, and copies share it.
 */
#include "ui/layout/Constraint.h"

#include <algorithm>

namespace ui::layout {

Constraint::Constraint(Expression expression, Relation relation, double priority, std::string label)
    : data_(std::make_shared<Data>(Data{expression.reduced(), relation,
                                        std::clamp(priority, 0.0, kRequiredPriority),
                                        std::move(label)})) {}

}  // namespace ui::layout
