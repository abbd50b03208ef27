#pragma once
// A solver variable: a named handle compared by identity. Its value lives in
// the solver that constrains it (Solver::value), so one variable can be probed
// in a copy of a solver without disturbing the original.

#include <memory>
#include <string>

namespace ui::layout {

class Variable {
  public:
    Variable() = default;
    explicit Variable(std::string name)
        : name_(std::make_shared<const std::string>(std::move(name))) {}

    bool isValid() const { return name_ != nullptr; }
    const std::string& name() const {
        static const std::string empty;
        return name_ ? *name_ : empty;
    }
    // Identity, for use as a key.
    const void* id() const { return name_.get(); }

    bool operator==(const Variable& other) const { return name_ == other.name_; }

  private:
    std::shared_ptr<const std::string> name_;
};

}  // namespace ui::layout
