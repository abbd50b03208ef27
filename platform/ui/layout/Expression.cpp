/*
 * Does the arithmetic for linear expressions. The operators just append or scale terms, so a
 * variable may occur several times until reduced() merges them.
 */
#include "ui/layout/Expression.h"

#include <cmath>
#include <unordered_map>

namespace ui::layout {

Expression::Expression(const Variable& variable, double coefficient, double constant)
    : terms_{Term{variable, coefficient}}, constant_(constant) {}

Expression::Expression(std::vector<Term> terms, double constant)
    : terms_(std::move(terms)), constant_(constant) {}

Expression& Expression::operator+=(const Expression& other) {
    terms_.insert(terms_.end(), other.terms_.begin(), other.terms_.end());
    constant_ += other.constant_;
    return *this;
}

// Subtraction appends the other side's terms negated; nothing is cancelled here.
Expression& Expression::operator-=(const Expression& other) {
    terms_.reserve(terms_.size() + other.terms_.size());
    for (const auto& t : other.terms_)
        terms_.push_back({t.variable, -t.coefficient});
    constant_ -= other.constant_;
    return *this;
}

Expression& Expression::operator*=(double factor) {
    for (auto& t : terms_)
        t.coefficient *= factor;
    constant_ *= factor;
    return *this;
}

// Merges terms by variable identity, keeping the order of first appearance. For example, 2x + y -
// 2x + 3 becomes y + 3.
Expression Expression::reduced() const {
    std::vector<Term> out;
    std::unordered_map<const void*, size_t> index;
    for (const auto& t : terms_) {
        // The map holds each variable's position in out, so a repeat adds to the term already
        // there.
        auto [it, inserted] = index.try_emplace(t.variable.id(), out.size());
        if (inserted) {
            out.push_back(t);
        } else {
            out[it->second].coefficient += t.coefficient;
        }
    }
    // Done after all the merging, since coefficients may cancel only then. The tolerance also
    // drops rounding residue, as from 0.1 + 0.2 - 0.3.
    std::erase_if(out, [](const Term& t) { return std::fabs(t.coefficient) < 1.0e-9; });
    return Expression(std::move(out), constant_);
}

// The left operand is taken by value, so the compound operator changes a copy and the caller's
// expression stays as it was.
Expression operator+(Expression a, const Expression& b) {
    return a += b;
}
Expression operator-(Expression a, const Expression& b) {
    return a -= b;
}
Expression operator-(Expression a) {
    return a *= -1.0;
}
Expression operator*(Expression a, double factor) {
    return a *= factor;
}
Expression operator*(double factor, Expression a) {
    return a *= factor;
}

}  // namespace ui::layout
