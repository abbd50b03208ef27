#pragma once
// One row of the tableau: constant + sum of coefficient * symbol, held as a
// vector sorted by symbol id so that adding rows is a linear merge. A basic
// symbol's row says basic = row. Internal to the solver.

#include <vector>

#include "ui/layout/Symbol.h"

namespace ui::layout {

class Row {
  public:
    struct Cell {
        Symbol symbol;
        double coefficient;
    };

    Row() = default;
    explicit Row(double constant) : constant_(constant) {}

    double constant() const { return constant_; }
    void setConstant(double c) { constant_ = c; }
    void addToConstant(double delta) { constant_ += delta; }
    const std::vector<Cell>& cells() const { return cells_; }
    bool isEmpty() const { return cells_.empty(); }

    double coefficientFor(Symbol symbol) const;
    // Adds coefficient * symbol; drops the cell when it cancels.
    void insert(Symbol symbol, double coefficient = 1.0);
    // Adds scale * other (its constant too).
    void insert(const Row& other, double scale = 1.0);
    void remove(Symbol symbol);
    void reverseSign();

    // This row reads 0 = row; rewrite it as symbol = ... (symbol must be present).
    void solveFor(Symbol symbol);
    // This row reads lhs = row; rewrite it as rhs = ... (rhs must be present).
    void solveFor(Symbol lhs, Symbol rhs);
    // Replaces symbol by its definition; answers whether the row changed.
    bool substitute(Symbol symbol, const Row& definition);

  private:
    double constant_ = 0.0;
    std::vector<Cell> cells_;
};

}  // namespace ui::layout
