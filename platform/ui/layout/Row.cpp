/*
 * Does the arithmetic behind a pivot: a row is solved for the entering symbol, then substituted
 * into the other rows that hold it. Inserting and merging drop coefficients smaller than 1e-9 in
 * magnitude, so cancelled symbols do not linger as rounding noise. Solving and sign reversal only
 * rescale, keeping the cells and their order.
 */
#include "ui/layout/Row.h"

#include <algorithm>
#include <cmath>

namespace ui::layout {

namespace {
constexpr double kEpsilon = 1.0e-9;
bool nearZero(double v) {
    return std::fabs(v) < kEpsilon;
}

auto lowerBound(std::vector<Row::Cell>& cells, Symbol symbol) {
    return std::lower_bound(cells.begin(), cells.end(), symbol,
                            [](const Row::Cell& c, Symbol s) { return c.symbol.id < s.id; });
}
auto lowerBound(const std::vector<Row::Cell>& cells, Symbol symbol) {
    return std::lower_bound(cells.begin(), cells.end(), symbol,
                            [](const Row::Cell& c, Symbol s) { return c.symbol.id < s.id; });
}
}  // namespace

double Row::coefficientFor(Symbol symbol) const {
    auto it = lowerBound(cells_, symbol);
    return it != cells_.end() && it->symbol.id == symbol.id ? it->coefficient : 0.0;
}

void Row::insert(Symbol symbol, double coefficient) {
    auto it = lowerBound(cells_, symbol);
    if (it != cells_.end() && it->symbol.id == symbol.id) {
        it->coefficient += coefficient;
        if (nearZero(it->coefficient))
            cells_.erase(it);
    } else if (!nearZero(coefficient)) {
        cells_.insert(it, Cell{symbol, coefficient});
    }
}

void Row::insert(const Row& other, double scale) {
    // Comes before the early return, so a row with only a constant still contributes.
    constant_ += other.constant_ * scale;
    if (other.cells_.empty())
        return;
    // A single cell is patched in place, which avoids allocating a merged vector.
    if (other.cells_.size() == 1) {
        insert(other.cells_.front().symbol, other.cells_.front().coefficient * scale);
        return;
    }
    std::vector<Cell> merged;
    merged.reserve(cells_.size() + other.cells_.size());
    auto a = cells_.begin(), ae = cells_.end();
    auto b = other.cells_.begin(), be = other.cells_.end();
    while (a != ae || b != be) {
        if (b == be || (a != ae && a->symbol.id < b->symbol.id)) {
            merged.push_back(*a++);
        } else if (a == ae || b->symbol.id < a->symbol.id) {
            double v = b->coefficient * scale;
            if (!nearZero(v))
                merged.push_back({b->symbol, v});
            ++b;
        } else {
            // For example, 2 and -4 at scale 0.5 sum to 0, so the symbol leaves the row.
            double v = a->coefficient + b->coefficient * scale;
            if (!nearZero(v))
                merged.push_back({a->symbol, v});
            ++a;
            ++b;
        }
    }
    cells_ = std::move(merged);
}

void Row::remove(Symbol symbol) {
    auto it = lowerBound(cells_, symbol);
    if (it != cells_.end() && it->symbol.id == symbol.id)
        cells_.erase(it);
}

void Row::reverseSign() {
    constant_ = -constant_;
    for (auto& c : cells_)
        c.coefficient = -c.coefficient;
}

void Row::solveFor(Symbol symbol) {
    auto it = lowerBound(cells_, symbol);
    double coefficient = it->coefficient;
    cells_.erase(it);
    // Dividing by the negated coefficient moves the symbol to the other side: 0 = 2x + 4y - 6 has
    // factor -0.5 and becomes x = 3 - 2y.
    double factor = -1.0 / coefficient;
    constant_ *= factor;
    for (auto& c : cells_)
        c.coefficient *= factor;
}

void Row::solveFor(Symbol lhs, Symbol rhs) {
    // Turns lhs = row into 0 = row - lhs, the form the other overload expects. For example, s = 10
    // - 2x becomes x = 5 - 0.5s.
    insert(lhs, -1.0);
    solveFor(rhs);
}

bool Row::substitute(Symbol symbol, const Row& definition) {
    auto it = lowerBound(cells_, symbol);
    if (it == cells_.end() || it->symbol.id != symbol.id)
        return false;
    double coefficient = it->coefficient;
    // The old cell must go before the definition is merged in, or the symbol would stay in the row
    // beside its replacement. With x = 3 - y, the row 2x + y + 1 becomes 7 - y.
    cells_.erase(it);
    insert(definition, coefficient);
    return true;
}

}  // namespace ui::layout
