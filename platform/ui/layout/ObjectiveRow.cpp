/*
 * Edits the objective in place while the solver pivots, using binary search for single symbols and
 * one linear merge for a whole row. A weight that cancels is dropped at once, so a null from
 * weightFor reads as zero weight. Substituting a symbol takes its cell out and feeds the weight
 * back through the row insert.
 */
#include "ui/layout/ObjectiveRow.h"

#include <algorithm>

namespace ui::layout {

namespace {
template <class Cells>
auto lowerBound(Cells& cells, Symbol symbol) {
    return std::lower_bound(cells.begin(), cells.end(), symbol,
                            [](const auto& c, Symbol s) { return c.symbol.id < s.id; });
}
}  // namespace

const SymbolicWeight* ObjectiveRow::weightFor(Symbol symbol) const {
    auto it = lowerBound(cells_, symbol);
    // The pointer refers into the vector, so use it before the next change to this row.
    return it != cells_.end() && it->symbol.id == symbol.id ? &it->weight : nullptr;
}

void ObjectiveRow::insert(Symbol symbol, const SymbolicWeight& weight) {
    auto it = lowerBound(cells_, symbol);
    if (it != cells_.end() && it->symbol.id == symbol.id) {
        it->weight.add(weight);
        if (it->weight.isZero())
            cells_.erase(it);
    } else if (!weight.isZero()) {
        cells_.insert(it, Cell{symbol, weight});
    }
}

void ObjectiveRow::insert(const Row& row, const SymbolicWeight& weight) {
    if (weight.isZero() || row.isEmpty())
        return;
    std::vector<Cell> merged;
    merged.reserve(cells_.size() + row.cells().size());
    auto a = cells_.begin(), ae = cells_.end();
    auto b = row.cells().begin(), be = row.cells().end();
    while (a != ae || b != be) {
        if (b == be || (a != ae && a->symbol.id < b->symbol.id)) {
            // Moving out of the old cells is fine because the merged vector replaces them all at
            // the end.
            merged.push_back(std::move(*a++));
        } else if (a == ae || b->symbol.id < a->symbol.id) {
            SymbolicWeight w = weight.scaled(b->coefficient);
            if (!w.isZero())
                merged.push_back({b->symbol, std::move(w)});
            ++b;
        } else {
            a->weight.add(weight, b->coefficient);
            if (!a->weight.isZero())
                merged.push_back(std::move(*a));
            ++a;
            ++b;
        }
    }
    cells_ = std::move(merged);
}

void ObjectiveRow::remove(Symbol symbol) {
    auto it = lowerBound(cells_, symbol);
    if (it != cells_.end() && it->symbol.id == symbol.id)
        cells_.erase(it);
}

void ObjectiveRow::substitute(Symbol symbol, const Row& definition) {
    auto it = lowerBound(cells_, symbol);
    if (it == cells_.end() || it->symbol.id != symbol.id)
        return;
    // Take the weight out before erasing, since erasing destroys the cell. With weight 2 on x and
    // x = 3y + 5, y gains 6 and the constant 5 is ignored.
    SymbolicWeight weight = std::move(it->weight);
    cells_.erase(it);
    insert(definition, weight);
}

}  // namespace ui::layout
