#pragma once
// The objective the solver minimises: a row whose coefficients are symbolic
// weights (one component per priority level). Only coefficients matter to the
// optimisation, so it keeps no constant. Internal to the solver.

#include <vector>

#include "ui/layout/Row.h"
#include "ui/layout/SymbolicWeight.h"

namespace ui::layout {

class ObjectiveRow {
  public:
    struct Cell {
        Symbol symbol;
        SymbolicWeight weight;
    };

    const std::vector<Cell>& cells() const { return cells_; }
    const SymbolicWeight* weightFor(Symbol symbol) const;

    void insert(Symbol symbol, const SymbolicWeight& weight);
    // Adds weight * row (coefficient by coefficient).
    void insert(const Row& row, const SymbolicWeight& weight);
    void remove(Symbol symbol);
    // Replaces symbol by its definition.
    void substitute(Symbol symbol, const Row& definition);
    void clear() { cells_.clear(); }

  private:
    std::vector<Cell> cells_;  // sorted by symbol id, no zero weights
};

}  // namespace ui::layout
