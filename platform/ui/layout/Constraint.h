#pragma once
// A solver constraint: expression (relation) 0 at a priority from 1 to 1000,
// where 1000 is required. A handle compared by identity; the solver may change
// the constant of a constraint it holds (Solver::updateConstant). This is the
// solver's own type; views use ui::LayoutConstraint.

#include <memory>
#include <string>

#include "ui/layout/Expression.h"

namespace ui::layout {

enum class Relation { LessOrEqual, Equal, GreaterOrEqual };

inline constexpr double kRequiredPriority = 1000.0;

class Constraint {
  public:
    Constraint() = default;
    Constraint(Expression expression,
               Relation relation,
               double priority = kRequiredPriority,
               std::string label = {});

    bool isValid() const { return data_ != nullptr; }
    const Expression& expression() const { return data_->expression; }
    Relation relation() const { return data_->relation; }
    double priority() const { return data_->priority; }
    bool isRequired() const { return data_->priority >= kRequiredPriority; }
    // A free-form description for conflict reports.
    const std::string& label() const { return data_->label; }
    const void* id() const { return data_.get(); }

    bool operator==(const Constraint& other) const { return data_ == other.data_; }

  private:
    friend class Solver;
    struct Data {
        Expression expression;
        Relation relation;
        double priority;
        std::string label;
    };
    std::shared_ptr<Data> data_;
};

}  // namespace ui::layout
