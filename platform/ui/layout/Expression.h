#pragma once
// A linear expression over solver variables: sum of coefficient * variable plus
// a constant. Built with the usual arithmetic operators.

#include <vector>

#include "ui/layout/Variable.h"

namespace ui::layout {

struct Term {
    Variable variable;
    double coefficient = 1.0;
};

class Expression {
  public:
    Expression() = default;
    Expression(double constant) : constant_(constant) {}
    Expression(const Variable& variable, double coefficient = 1.0, double constant = 0.0);
    Expression(std::vector<Term> terms, double constant = 0.0);

    const std::vector<Term>& terms() const { return terms_; }
    double constant() const { return constant_; }
    void setConstant(double constant) { constant_ = constant; }

    Expression& operator+=(const Expression& other);
    Expression& operator-=(const Expression& other);
    Expression& operator*=(double factor);

    // The same expression with each variable once and no zero coefficients.
    Expression reduced() const;

  private:
    std::vector<Term> terms_;
    double constant_ = 0.0;
};

Expression operator+(Expression a, const Expression& b);
Expression operator-(Expression a, const Expression& b);
Expression operator-(Expression a);
Expression operator*(Expression a, double factor);
Expression operator*(double factor, Expression a);

}  // namespace ui::layout
