#pragma once
// An incremental linear constraint solver of the Cassowary kind: a simplex
// tableau kept in basic feasible form, with slack variables for inequalities,
// error variables for non-required constraints, dummy variables that mark
// required equalities, and an artificial variable when a new required
// constraint has no obvious subject. Priorities are strict levels: the
// objective is a symbolic weight per level, so no amount of error at a lower
// priority buys less error at a higher one; within a level errors add up.
//
// Constraints are added and removed incrementally; changing a constraint's
// constant (or suggesting a value for an edit variable) patches the tableau and
// re-optimises with the dual simplex method, without rebuilding. A required
// constraint that cannot be satisfied is refused and reported with the
// constraints it conflicts with; the solver never throws for it.
//
// Not a layout engine: it knows nothing of views (see layout::LayoutEngine).

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/layout/Constraint.h"
#include "ui/layout/ObjectiveRow.h"
#include "ui/layout/Row.h"
#include "ui/layout/Symbol.h"
#include "ui/layout/Variable.h"

namespace ui::layout {

class Solver {
  public:
    // A required constraint that could not be satisfied: first the constraint
    // being added (or changed), then the constraints the tableau shows it to
    // conflict with (those whose markers hold the failing row in place).
    struct Conflict {
        std::vector<Constraint> constraints;
    };

    Solver() = default;

    // Adds a constraint (it must not be held yet). A required constraint that
    // conflicts with the required constraints already held is not added and
    // the conflict is answered; non-required constraints always go in.
    std::optional<Conflict> addConstraint(const Constraint& constraint);
    // Removes a held constraint.
    void removeConstraint(const Constraint& constraint);
    bool hasConstraint(const Constraint& constraint) const;

    // Sets the constant of a held constraint's expression, incrementally. A
    // required constraint whose new constant cannot be satisfied keeps its old
    // constant and the conflict is answered.
    std::optional<Conflict> updateConstant(const Constraint& constraint, double constant);

    // Edit variables: a non-required "variable == value" whose value changes
    // often (dragging, animating). Adding one keeps the variable where it is.
    void addEditVariable(const Variable& variable, double priority);
    void removeEditVariable(const Variable& variable);
    bool hasEditVariable(const Variable& variable) const;
    void suggestValue(const Variable& variable, double value);

    // The variable's value in the current solution (0 when unknown).
    double value(const Variable& variable) const;
    bool hasVariable(const Variable& variable) const;

    // The variables among `variables` whose value the constraints do not pin:
    // other optimal solutions exist in which they differ. Found by perturbation
    // on a copy of the solver: each variable gets an edit below every priority,
    // nudged one unit up and then down; a variable that follows either nudge
    // is free. Variables the solver does not know are free too.
    std::vector<Variable> ambiguousVariables(const std::vector<Variable>& variables) const;

    size_t constraintCount() const { return constraints_.size(); }
    size_t rowCount() const { return rows_.size(); }
    void reset();

  private:
    struct Tag {
        Symbol marker;
        Symbol other;
        // The marker's coefficient in the constraint's equation, used to
        // translate a change of constant into a shift of the marker.
        double markerCoefficient = 1.0;
    };
    struct ConstraintInfo {
        Constraint constraint;
        Tag tag;
    };
    struct VariableInfo {
        Variable variable;
        Symbol symbol;
        int uses = 0;
    };
    struct EditInfo {
        Constraint constraint;
    };
    struct BasicRow {
        Symbol symbol;
        Row row;
    };

    Symbol newSymbol(Symbol::Kind kind) {
        columns_.emplace_back();
        return Symbol{++lastSymbolId_, kind};
    }
    Symbol retainVariable(const Variable& variable);
    void releaseVariables(const Constraint& constraint);

    Row createRow(const Constraint& constraint, Tag& tag);
    static Symbol chooseSubject(const Row& row, const Tag& tag);
    bool addWithArtificialVariable(const Row& row, Row& failingRow);
    void substitute(Symbol symbol, const Row& row);
    void pivot(Symbol leaving, Symbol entering);
    bool optimize(ObjectiveRow& objective);
    // Restores feasibility after constants changed; answers the symbol of a
    // row that cannot be made feasible, or an invalid symbol on success.
    Symbol dualOptimize();
    void applyConstantShift(const Tag& tag, double delta);
    void removeColumn(Symbol symbol);
    // The column index: for each symbol, the basic rows that may contain it
    // (a superset, pruned as it is read), so a pivot touches only those rows.
    void indexRow(uint32_t rowId, const Row& row);
    const std::vector<uint32_t>& rowsContaining(Symbol symbol);
    std::optional<Symbol> markerLeavingRow(Symbol marker);
    // The constraint, then the required constraints whose markers stand in the
    // failing row (its basic symbol too, when given).
    Conflict conflictFrom(const Constraint& constraint, const Row& row, Symbol basic = {}) const;
    SymbolicWeight errorWeight(const Constraint& constraint) const;

    std::unordered_map<const void*, ConstraintInfo> constraints_;
    std::unordered_map<const void*, VariableInfo> variables_;
    std::unordered_map<const void*, EditInfo> edits_;
    std::unordered_map<uint32_t, const void*> markerOwners_;  // marker/other id -> constraint
    std::unordered_map<uint32_t, BasicRow> rows_;
    std::vector<std::vector<uint32_t>> columns_{1};  // by symbol id
    ObjectiveRow objective_;
    ObjectiveRow artificialObjective_;
    bool artificialActive_ = false;
    std::vector<Symbol> infeasible_;
    uint32_t lastSymbolId_ = 0;
};

}  // namespace ui::layout
