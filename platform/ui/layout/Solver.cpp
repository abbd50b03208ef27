#include "ui/layout/Solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Assert.h"
#include "base/Logger.h"

namespace ui::layout {

namespace {

constexpr double kEpsilon = 1.0e-8;
// The artificial objective outranks every priority.
constexpr double kArtificialLevel = 1.0e9;
// Ambiguity probes sit below every priority a constraint can have.
constexpr double kProbePriority = -1.0;

bool nearZero(double v) {
    return std::fabs(v) < kEpsilon;
}

const base::Logger& logger() {
    static const base::Logger log("ui", "layout.solver");
    return log;
}

}  // namespace

// MARK: - Public operations

std::optional<Solver::Conflict> Solver::addConstraint(const Constraint& constraint) {
    BASE_ASSERT(constraint.isValid());
    BASE_ASSERT(!constraints_.contains(constraint.id()));

    Tag tag;
    Row row = createRow(constraint, tag);
    Symbol subject = chooseSubject(row, tag);

    bool onlyDummies = std::all_of(row.cells().begin(), row.cells().end(),
                                   [](const Row::Cell& c) { return c.symbol.isDummy(); });
    if (!subject.isValid() && onlyDummies) {
        // A required equality over other required equalities: either it is
        // implied by them (keep it, with its dummy basic, so that removing one
        // of the others leaves it in force) or it contradicts them.
        if (!nearZero(row.constant())) {
            Conflict conflict = conflictFrom(constraint, row);
            releaseVariables(constraint);
            return conflict;
        }
        subject = tag.marker;
    }

    if (subject.isValid()) {
        row.solveFor(subject);
        substitute(subject, row);
        indexRow(subject.id, row);
        rows_[subject.id] = BasicRow{subject, std::move(row)};
    } else {
        Row failingRow;
        if (!addWithArtificialVariable(row, failingRow)) {
            // Scrub what the refused constraint may have left behind.
            removeColumn(tag.marker);
            if (tag.other.isValid())
                removeColumn(tag.other);
            releaseVariables(constraint);
            optimize(objective_);
            return conflictFrom(constraint, failingRow);
        }
    }

    constraints_.emplace(constraint.id(), ConstraintInfo{constraint, tag});
    markerOwners_[tag.marker.id] = constraint.id();
    if (tag.other.isValid())
        markerOwners_[tag.other.id] = constraint.id();
    optimize(objective_);
    return std::nullopt;
}

void Solver::removeConstraint(const Constraint& constraint) {
    auto found = constraints_.find(constraint.id());
    BASE_ASSERT(found != constraints_.end());
    Tag tag = found->second.tag;
    constraints_.erase(found);
    markerOwners_.erase(tag.marker.id);
    if (tag.other.isValid())
        markerOwners_.erase(tag.other.id);

    // Take the constraint's errors out of the objective.
    SymbolicWeight weight = errorWeight(constraint);
    for (Symbol error : {tag.marker, tag.other}) {
        if (!error.isValid() || !error.isError())
            continue;
        if (auto row = rows_.find(error.id); row != rows_.end()) {
            objective_.insert(row->second.row, weight.scaled(-1.0));
        } else {
            objective_.insert(error, weight.scaled(-1.0));
        }
    }

    // Make the marker basic and drop its row: that removes the constraint's
    // equation from the system.
    if (auto row = rows_.find(tag.marker.id); row != rows_.end()) {
        rows_.erase(row);
    } else if (auto leaving = markerLeavingRow(tag.marker)) {
        auto node = rows_.extract(leaving->id);
        Row r = std::move(node.mapped().row);
        r.solveFor(*leaving, tag.marker);
        substitute(tag.marker, r);
    }
    // The other error variable only ever stood in that equation.
    if (tag.other.isValid()) {
        rows_.erase(tag.other.id);
        removeColumn(tag.other);
    }
    removeColumn(tag.marker);

    releaseVariables(constraint);
    optimize(objective_);
}

bool Solver::hasConstraint(const Constraint& constraint) const {
    return constraint.isValid() && constraints_.contains(constraint.id());
}

std::optional<Solver::Conflict> Solver::updateConstant(const Constraint& constraint,
                                                       double constant) {
    auto found = constraints_.find(constraint.id());
    BASE_ASSERT(found != constraints_.end());
    Constraint::Data& data = *found->second.constraint.data_;
    double delta = constant - data.expression.constant();
    if (delta == 0.0)
        return std::nullopt;

    const Tag tag = found->second.tag;
    data.expression.setConstant(constant);
    applyConstantShift(tag, delta);
    Symbol failing = dualOptimize();
    if (!failing.isValid())
        return std::nullopt;

    // Only a required constraint can get here. Put the old constant back: the
    // tableau is then a valid form of a feasible system again, and the dual
    // method finds its optimum from where it stopped.
    Conflict conflict = conflictFrom(constraint, rows_.at(failing.id).row, failing);
    data.expression.setConstant(constant - delta);
    applyConstantShift(tag, -delta);
    // The pivots made so far may have pushed any row out of range.
    for (const auto& [id, basic] : rows_) {
        if (basic.symbol.isRestricted())
            infeasible_.push_back(basic.symbol);
    }
    if (dualOptimize().isValid()) {
        logger().fault("tableau infeasible after restoring a constant");
    }
    return conflict;
}

void Solver::addEditVariable(const Variable& variable, double priority) {
    BASE_ASSERT(variable.isValid());
    BASE_ASSERT(priority < kRequiredPriority);
    BASE_ASSERT(!edits_.contains(variable.id()));
    Constraint edit(Expression(variable, 1.0, -value(variable)), Relation::Equal, priority,
                    "edit " + variable.name());
    addConstraint(edit);
    edits_.emplace(variable.id(), EditInfo{edit});
}

void Solver::removeEditVariable(const Variable& variable) {
    auto found = edits_.find(variable.id());
    BASE_ASSERT(found != edits_.end());
    Constraint edit = found->second.constraint;
    edits_.erase(found);
    removeConstraint(edit);
}

bool Solver::hasEditVariable(const Variable& variable) const {
    return edits_.contains(variable.id());
}

void Solver::suggestValue(const Variable& variable, double value) {
    auto found = edits_.find(variable.id());
    BASE_ASSERT(found != edits_.end());
    // Non-required, so it always succeeds.
    updateConstant(found->second.constraint, -value);
}

double Solver::value(const Variable& variable) const {
    auto found = variables_.find(variable.id());
    if (found == variables_.end())
        return 0.0;
    auto row = rows_.find(found->second.symbol.id);
    return row == rows_.end() ? 0.0 : row->second.row.constant();
}

bool Solver::hasVariable(const Variable& variable) const {
    return variables_.contains(variable.id());
}

std::vector<Variable> Solver::ambiguousVariables(const std::vector<Variable>& variables) const {
    std::vector<Variable> result;
    Solver probe(*this);
    for (const Variable& variable : variables) {
        if (!probe.hasVariable(variable)) {
            result.push_back(variable);
            continue;
        }
        bool hadEdit = probe.hasEditVariable(variable);
        if (hadEdit)
            continue;  // an edit pins it at its own level
        double start = probe.value(variable);
        probe.addEditVariable(variable, kProbePriority);
        bool moves = false;
        for (double nudge : {1.0, -1.0}) {
            probe.suggestValue(variable, start + nudge);
            if (std::fabs(probe.value(variable) - start) > 1.0e-6) {
                moves = true;
                break;
            }
        }
        probe.removeEditVariable(variable);
        if (moves)
            result.push_back(variable);
    }
    return result;
}

void Solver::reset() {
    *this = Solver();
}

// MARK: - Variables

Symbol Solver::retainVariable(const Variable& variable) {
    auto [it, inserted] = variables_.try_emplace(variable.id());
    if (inserted) {
        it->second.variable = variable;
        it->second.symbol = newSymbol(Symbol::Kind::External);
    }
    ++it->second.uses;
    return it->second.symbol;
}

void Solver::releaseVariables(const Constraint& constraint) {
    for (const Term& term : constraint.expression().terms()) {
        auto found = variables_.find(term.variable.id());
        if (found == variables_.end())
            continue;
        if (--found->second.uses > 0)
            continue;
        // No constraint mentions it any more: its row (if basic) only defines
        // it, and as a parameter it can appear nowhere but as rounding noise.
        Symbol symbol = found->second.symbol;
        variables_.erase(found);
        if (!rows_.erase(symbol.id))
            removeColumn(symbol);
    }
}

// MARK: - Tableau

Row Solver::createRow(const Constraint& constraint, Tag& tag) {
    const Expression& expression = constraint.expression();
    Row row(expression.constant());
    for (const Term& term : expression.terms()) {
        Symbol symbol = retainVariable(term.variable);
        if (auto basic = rows_.find(symbol.id); basic != rows_.end()) {
            row.insert(basic->second.row, term.coefficient);
        } else {
            row.insert(symbol, term.coefficient);
        }
    }

    switch (constraint.relation()) {
        case Relation::LessOrEqual:
        case Relation::GreaterOrEqual: {
            // expr <= 0 reads expr + s = 0; expr >= 0 reads expr - s = 0.
            double sign = constraint.relation() == Relation::LessOrEqual ? 1.0 : -1.0;
            tag.marker = newSymbol(Symbol::Kind::Slack);
            tag.markerCoefficient = sign;
            row.insert(tag.marker, sign);
            if (!constraint.isRequired()) {
                tag.other = newSymbol(Symbol::Kind::Error);
                row.insert(tag.other, -sign);
                objective_.insert(tag.other, errorWeight(constraint));
            }
            break;
        }
        case Relation::Equal:
            if (constraint.isRequired()) {
                tag.marker = newSymbol(Symbol::Kind::Dummy);
                tag.markerCoefficient = 1.0;
                row.insert(tag.marker, 1.0);
            } else {
                // expr - e+ + e- = 0; both errors are penalised.
                tag.marker = newSymbol(Symbol::Kind::Error);
                tag.other = newSymbol(Symbol::Kind::Error);
                tag.markerCoefficient = -1.0;
                row.insert(tag.marker, -1.0);
                row.insert(tag.other, 1.0);
                SymbolicWeight weight = errorWeight(constraint);
                objective_.insert(tag.marker, weight);
                objective_.insert(tag.other, weight);
            }
            break;
    }

    if (row.constant() < 0.0)
        row.reverseSign();
    return row;
}

Symbol Solver::chooseSubject(const Row& row, const Tag& tag) {
    // An unrestricted variable can take any value, so it is always a safe
    // subject; it is a parameter here, hence only in unrestricted rows.
    for (const Row::Cell& cell : row.cells()) {
        if (cell.symbol.isExternal())
            return cell.symbol;
    }
    // A new restricted symbol with a negative coefficient keeps the row's
    // constant (made >= 0 by createRow) non-negative.
    for (Symbol candidate : {tag.marker, tag.other}) {
        if (candidate.isValid() && candidate.isPivotable() && row.coefficientFor(candidate) < 0.0) {
            return candidate;
        }
    }
    return Symbol{};
}

bool Solver::addWithArtificialVariable(const Row& row, Row& failingRow) {
    // Phase one: minimise an artificial variable that stands for the row; the
    // constraint can hold exactly when the minimum is zero.
    Symbol artificial = newSymbol(Symbol::Kind::Slack);
    indexRow(artificial.id, row);
    rows_[artificial.id] = BasicRow{artificial, row};
    artificialObjective_.clear();
    artificialObjective_.insert(row, SymbolicWeight(kArtificialLevel, 1.0));
    artificialActive_ = true;
    optimize(artificialObjective_);
    artificialActive_ = false;
    artificialObjective_.clear();

    if (auto node = rows_.extract(artificial.id)) {
        Row r = std::move(node.mapped().row);
        if (!nearZero(r.constant())) {
            failingRow = std::move(r);
            removeColumn(artificial);
            return false;
        }
        if (!r.isEmpty()) {
            // Zero but basic: swap it out for any other symbol of its row.
            Symbol entering = r.cells().front().symbol;
            for (const Row::Cell& cell : r.cells()) {
                if (cell.symbol.isPivotable()) {
                    entering = cell.symbol;
                    break;
                }
            }
            r.solveFor(artificial, entering);
            substitute(entering, r);
            indexRow(entering.id, r);
            rows_[entering.id] = BasicRow{entering, std::move(r)};
        }
    }
    removeColumn(artificial);
    return true;
}

void Solver::substitute(Symbol symbol, const Row& row) {
    std::vector<uint32_t> ids = rowsContaining(symbol);
    for (uint32_t id : ids) {
        auto found = rows_.find(id);
        if (found == rows_.end())
            continue;
        BasicRow& basic = found->second;
        if (!basic.row.substitute(symbol, row))
            continue;
        if (basic.symbol.isRestricted()) {
            double c = basic.row.constant();
            if (c < -kEpsilon || (basic.symbol.isDummy() && c > kEpsilon)) {
                infeasible_.push_back(basic.symbol);
            }
        }
    }
    std::vector<uint32_t>().swap(columns_[symbol.id]);
    // Every changed row may now hold any symbol of the definition.
    if (!ids.empty()) {
        for (const Row::Cell& cell : row.cells()) {
            auto& column = columns_[cell.symbol.id];
            column.insert(column.end(), ids.begin(), ids.end());
        }
    }
    objective_.substitute(symbol, row);
    if (artificialActive_)
        artificialObjective_.substitute(symbol, row);
}

void Solver::pivot(Symbol leaving, Symbol entering) {
    auto node = rows_.extract(leaving.id);
    Row r = std::move(node.mapped().row);
    r.solveFor(leaving, entering);
    substitute(entering, r);
    indexRow(entering.id, r);
    rows_[entering.id] = BasicRow{entering, std::move(r)};
}

void Solver::indexRow(uint32_t rowId, const Row& row) {
    for (const Row::Cell& cell : row.cells()) {
        auto& column = columns_[cell.symbol.id];
        if (column.empty() || column.back() != rowId)
            column.push_back(rowId);
    }
}

const std::vector<uint32_t>& Solver::rowsContaining(Symbol symbol) {
    std::vector<uint32_t>& column = columns_[symbol.id];
    std::sort(column.begin(), column.end());
    column.erase(std::unique(column.begin(), column.end()), column.end());
    std::erase_if(column, [&](uint32_t id) {
        auto row = rows_.find(id);
        return row == rows_.end() || row->second.row.coefficientFor(symbol) == 0.0;
    });
    return column;
}

bool Solver::optimize(ObjectiveRow& objective) {
    // Primal simplex with Bland's rule (lowest id enters, lowest id wins ties
    // for leaving), which cannot cycle on the degenerate rows layouts are full of.
    for (;;) {
        Symbol entering;
        for (const ObjectiveRow::Cell& cell : objective.cells()) {
            if (cell.symbol.isPivotable() && cell.weight.isNegative()) {
                entering = cell.symbol;
                break;
            }
        }
        if (!entering.isValid())
            return true;

        Symbol leaving;
        double best = std::numeric_limits<double>::infinity();
        for (uint32_t id : rowsContaining(entering)) {
            const BasicRow& basic = rows_.at(id);
            if (!basic.symbol.isRestricted())
                continue;
            double coefficient = basic.row.coefficientFor(entering);
            // A basic dummy (an implied equality) must stay at zero, so it
            // blocks at once whichever way the entering symbol pushes it.
            if (coefficient == 0.0 || (coefficient > 0.0 && !basic.symbol.isDummy()))
                continue;
            double ratio = basic.symbol.isDummy() ? 0.0 : basic.row.constant() / -coefficient;
            if (ratio < best - kEpsilon ||
                (ratio <= best + kEpsilon && leaving.isValid() && id < leaving.id)) {
                best = std::min(best, ratio);
                leaving = basic.symbol;
            }
        }
        if (!leaving.isValid()) {
            logger().fault("objective is unbounded");
            return false;
        }
        pivot(leaving, entering);
    }
}

Symbol Solver::dualOptimize() {
    // Dual simplex: the objective stays optimal while rows whose constants went
    // out of range (negative, or a non-zero dummy) are brought back one by one.
    for (;;) {
        std::sort(infeasible_.begin(), infeasible_.end());
        infeasible_.erase(std::unique(infeasible_.begin(), infeasible_.end()), infeasible_.end());
        Symbol leaving;
        double sign = 1.0;
        for (auto it = infeasible_.begin(); it != infeasible_.end();) {
            auto row = rows_.find(it->id);
            double c = row == rows_.end() ? 0.0 : row->second.row.constant();
            bool bad = row != rows_.end() && (c < -kEpsilon || (it->isDummy() && c > kEpsilon));
            if (!bad) {
                it = infeasible_.erase(it);
                continue;
            }
            leaving = *it;
            sign = c < 0.0 ? 1.0 : -1.0;
            break;
        }
        if (!leaving.isValid())
            return Symbol{};

        const Row& row = rows_.at(leaving.id).row;
        Symbol entering;
        SymbolicWeight best;
        for (const Row::Cell& cell : row.cells()) {
            if (!cell.symbol.isPivotable() || cell.coefficient * sign <= 0.0)
                continue;
            const SymbolicWeight* w = objective_.weightFor(cell.symbol);
            SymbolicWeight ratio =
                w ? w->scaled(1.0 / std::fabs(cell.coefficient)) : SymbolicWeight();
            if (!entering.isValid() || SymbolicWeight::compare(ratio, best) < 0) {
                entering = cell.symbol;
                best = std::move(ratio);
            }
        }
        if (!entering.isValid())
            return leaving;
        pivot(leaving, entering);
    }
}

void Solver::applyConstantShift(const Tag& tag, double delta) {
    // The equation reads ... + a*marker = 0; changing its constant by delta is
    // the same as replacing the marker by marker + delta/a everywhere.
    double shift = delta / tag.markerCoefficient;
    if (auto basic = rows_.find(tag.marker.id); basic != rows_.end()) {
        basic->second.row.addToConstant(-shift);
        infeasible_.push_back(tag.marker);
        return;
    }
    for (uint32_t id : rowsContaining(tag.marker)) {
        BasicRow& basic = rows_.at(id);
        double coefficient = basic.row.coefficientFor(tag.marker);
        basic.row.addToConstant(coefficient * shift);
        if (basic.symbol.isRestricted())
            infeasible_.push_back(basic.symbol);
    }
}

void Solver::removeColumn(Symbol symbol) {
    for (uint32_t id : rowsContaining(symbol))
        rows_.at(id).row.remove(symbol);
    std::vector<uint32_t>().swap(columns_[symbol.id]);
    objective_.remove(symbol);
}

std::optional<Symbol> Solver::markerLeavingRow(Symbol marker) {
    // Prefer a basic dummy (its constant is zero, so pivoting on it moves
    // nothing), then the restricted row that first hits zero as the marker
    // grows, then the one that first hits zero as it shrinks, then any other
    // row: either way the remaining restricted rows stay feasible.
    std::optional<Symbol> dummy, first, second, third;
    double r1 = std::numeric_limits<double>::infinity();
    double r2 = r1;
    for (uint32_t id : rowsContaining(marker)) {
        const BasicRow& basic = rows_.at(id);
        double c = basic.row.coefficientFor(marker);
        if (basic.symbol.isDummy()) {
            if (!dummy || id < dummy->id)
                dummy = basic.symbol;
        } else if (basic.symbol.isExternal()) {
            if (!third || id < third->id)
                third = basic.symbol;
        } else if (c < 0.0) {
            double ratio = -basic.row.constant() / c;
            if (ratio < r1) {
                r1 = ratio;
                first = basic.symbol;
            }
        } else {
            double ratio = basic.row.constant() / c;
            if (ratio < r2) {
                r2 = ratio;
                second = basic.symbol;
            }
        }
    }
    if (dummy)
        return dummy;
    if (first)
        return first;
    if (second)
        return second;
    return third;
}

Solver::Conflict Solver::conflictFrom(const Constraint& constraint,
                                      const Row& row,
                                      Symbol basic) const {
    Conflict conflict;
    conflict.constraints.push_back(constraint);
    std::vector<Symbol> symbols{basic};
    for (const Row::Cell& cell : row.cells())
        symbols.push_back(cell.symbol);
    for (Symbol symbol : symbols) {
        if (!symbol.isValid())
            continue;
        auto owner = markerOwners_.find(symbol.id);
        if (owner == markerOwners_.end() || owner->second == constraint.id())
            continue;
        const Constraint& other = constraints_.at(owner->second).constraint;
        if (!other.isRequired())
            continue;
        if (std::find(conflict.constraints.begin(), conflict.constraints.end(), other) ==
            conflict.constraints.end()) {
            conflict.constraints.push_back(other);
        }
    }
    return conflict;
}

SymbolicWeight Solver::errorWeight(const Constraint& constraint) const {
    return SymbolicWeight(constraint.priority(), 1.0);
}

}  // namespace ui::layout
